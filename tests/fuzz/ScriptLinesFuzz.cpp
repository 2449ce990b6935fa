// Script text: any text reads as lines without line ends; variables expand
// without harm; and the words a line splits into, written back quoted, split
// into the same words again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/ScriptLines.h"

namespace {

// A word as a script writes it so that it splits back into itself.
std::string Quoted(const std::string& word) {
  std::string q = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

const char* Value(const std::string& name) {
  if (name == "DATA") return "/tmp/data folder";
  if (name == "Q") return "\"";
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (kestrin::ReadScriptLine(in, line)) {
    if (line.find('\n') != std::string::npos) std::abort();
    const std::string expanded = kestrin::ExpandVariables(line, Value);
    if (line.find("${") == std::string::npos && expanded != line) std::abort();
    const std::vector<std::string> words = kestrin::SplitCommand(expanded);
    std::string again;
    for (const std::string& w : words) again += (again.empty() ? "" : " ") + Quoted(w);
    if (kestrin::SplitCommand(again) != words) std::abort();
  }
  return 0;
}
