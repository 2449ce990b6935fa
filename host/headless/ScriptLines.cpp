// How the headless host reads a script's text.
#include "host/headless/ScriptLines.h"

namespace kestrin {

// A last line without any line end is still returned, and stripping one trailing CR makes CR LF
// and LF text read the same.
bool ReadScriptLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// With HOME set to /h, "a${HOME}b" gives "a/hb"; the name runs to the first '}', and the inserted
// value goes only into the result, so it is never expanded again.
std::string ExpandVariables(const std::string& line,
                            const std::function<const char*(const std::string&)>& value) {
  std::string r;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '$' && i + 1 < line.size() && line[i + 1] == '{') {
      size_t end = line.find('}', i + 2);
      if (end != std::string::npos) {
        const char* v = value(line.substr(i + 2, end - i - 2));
        r += v ? v : "";
        i = end;
        continue;
      }
    }
    r += line[i];
  }
  return r;
}

std::vector<std::string> SplitCommand(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < line.size()) {
        char n = line[++i];
        cur += n == 't' ? '\t' : n == 'n' ? '\n' : n;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      // Setting inWord here makes "" an empty word, and a quote inside a word continues it: ab"c
      // d" gives the single word "abc d".
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(cur), cur.clear(), inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  // A quote left open runs to the line's end, and a line of only blanks gives no words.
  if (inWord) words.push_back(cur);
  return words;
}

}  // namespace kestrin
