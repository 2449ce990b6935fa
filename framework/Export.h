// Helpers of the module form's exports (Export.cpp) that need no form: the
// text file's name and writing a whole file in one step.
#pragma once

#include <string>

#include "framework/table/ResultTable.h"  // TextFileField

namespace kestrin {

// The name the text export writes: the chosen name, with ".txt" added when
// the first filter was active or ".prn" with the second, unless the file name
// (its folders do not count) already has a full stop.
std::string TextFileName(const std::string& chosen, int filterIndex);

// Writes text to path: beside it first, then renamed into place, so the name
// never holds half a file. Throws EInOutError with the system's message.
void WriteWholeFile(const std::string& path, const std::string& text);

}  // namespace kestrin
