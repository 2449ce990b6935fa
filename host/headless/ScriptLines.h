// How the headless host reads a script's text: one command a line, ${NAME}
// replaced by the environment variable NAME, then the line cut into words.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace kestrin {

// The next line of a script without its line end (LF, or CR LF); false at the
// end of the text.
bool ReadScriptLine(std::istream& in, std::string& line);

// The line with every ${NAME} replaced by value(NAME), or by nothing when
// value gives a null pointer. A "${" without a closing "}" stays as it is.
std::string ExpandVariables(const std::string& line,
                            const std::function<const char*(const std::string&)>& value);

// Splits a command line into words; "double quotes" group words, \t and \n
// inside quotes stand for tab and line feed, and a backslash before any other
// character inside quotes stands for that character.
std::vector<std::string> SplitCommand(const std::string& line);

}  // namespace kestrin
