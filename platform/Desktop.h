// Handing a finished document to the desktop: the program the desktop opens
// it with runs on its own, detached from ours, and keeps the document.
#pragma once

#include <string>
#include <vector>

namespace kestrin {

// The program that opens a spreadsheet on this machine, as an argument vector
// without the file: LibreOffice Calc when installed, else xdg-open (the
// desktop's own choice); empty when there is neither or no display to show it
// on.
std::vector<std::string> SpreadsheetOpener();

// Starts the opener with the file as its last argument, detached (it outlives
// us and is never waited for). No shell is involved. False when there is no
// opener or it could not be started.
bool OpenWithDesktop(const std::string& path);

}  // namespace kestrin
