// Helpers of the module form's exports (Export.cpp) that need no form: the
// text file's name and writing a whole file in one step.
#pragma once

#include <string>

namespace kestrin {

// The name the text export writes: the chosen name, with ".txt" added when
// the first filter was active or ".prn" with the second, unless the file name
// (its folders do not count) already has a full stop.
std::string TextFileName(const std::string& chosen, int filterIndex);

// Writes text to path: beside it first, then renamed into place, so the name
// never holds half a file. Throws EInOutError with the system's message.
void WriteWholeFile(const std::string& path, const std::string& text);

// One field of the text file in the form a spreadsheet's import reads back
// as the same text and never as a formula: a text that begins with "=", "+",
// "-" or "@" and does not read as a number gets an apostrophe in front; a
// field that holds a tab, a carriage return or a line feed, or begins with a
// double quote, is written between double quotes with each double quote in it
// doubled. Everything else (numbers such as -0.73 among it) stays as it is.
std::string TextFileField(const std::string& text);

}  // namespace kestrin
