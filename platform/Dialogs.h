// Message boxes and the input dialog. They go through the presenter the front
// end installed (the scripted one by default), so tests can answer them.
#pragma once

#include <string>

#include "platform/Types.h"

namespace kestrin {

// A message box with the given icon and buttons; returns the modal result of
// the button pressed.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
               const std::string& caption = "");
// A plain box with one OK button.
void ShowMessage(const std::string& text);
// The input dialog: true and the new value when confirmed.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

}  // namespace kestrin
