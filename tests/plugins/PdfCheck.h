// Reads what the tests need from a PDF file without outside tools: that it is
// a complete PDF, how many pages it has, their media boxes and the names of
// the embedded fonts. Dictionaries are read as the text cairo writes them.
#pragma once

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kestrin::testing {

struct PdfFacts {
  bool complete = false;  // starts with %PDF- and ends with %%EOF
  int pageObjects = 0;    // objects of /Type /Page
  int pageCount = -1;     // /Count of the page tree (/Type /Pages)
  std::vector<std::string> mediaBoxes;
  std::vector<std::string> fonts;  // /FontName entries
};

namespace pdf_detail {
inline size_t SkipBlanks(const std::string& s, size_t p) {
  while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
  return p;
}
// The name after "/Key" at p ("/Type /Page" gives "Page").
inline std::string NameAfter(const std::string& s, size_t p) {
  p = SkipBlanks(s, p);
  if (p >= s.size() || s[p] != '/') return "";
  size_t e = p + 1;
  while (e < s.size() && !std::isspace(static_cast<unsigned char>(s[e])) &&
         std::string("/[]<>()").find(s[e]) == std::string::npos)
    ++e;
  return s.substr(p + 1, e - p - 1);
}
}  // namespace pdf_detail

inline PdfFacts ReadPdf(const std::string& path) {
  using namespace pdf_detail;
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string pdf = ss.str();
  PdfFacts f;
  std::string tail = pdf.size() > 32 ? pdf.substr(pdf.size() - 32) : pdf;
  f.complete = pdf.rfind("%PDF-", 0) == 0 && tail.find("%%EOF") != std::string::npos;
  for (size_t p = pdf.find("/Type"); p != std::string::npos; p = pdf.find("/Type", p + 5)) {
    std::string type = NameAfter(pdf, p + 5);
    if (type == "Page") ++f.pageObjects;
    if (type == "Pages") {
      // The /Count of the same dictionary.
      size_t open = pdf.rfind("<<", p), close = pdf.find(">>", p);
      size_t c = pdf.find("/Count", open);
      if (c != std::string::npos && c < close)
        f.pageCount = std::stoi(pdf.substr(SkipBlanks(pdf, c + 6)));
    }
  }
  for (size_t p = pdf.find("/MediaBox"); p != std::string::npos; p = pdf.find("/MediaBox", p + 9)) {
    size_t open = pdf.find('[', p), close = pdf.find(']', p);
    if (open != std::string::npos && close != std::string::npos && open < close)
      f.mediaBoxes.push_back(
          pdf.substr(SkipBlanks(pdf, open + 1), close - SkipBlanks(pdf, open + 1)));
  }
  for (size_t p = pdf.find("/FontName"); p != std::string::npos; p = pdf.find("/FontName", p + 9))
    f.fonts.push_back(NameAfter(pdf, p + 9));
  return f;
}

}  // namespace kestrin::testing
