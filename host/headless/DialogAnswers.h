// The headless host's answers to modal windows: "answer dialog WORDS…",
// "answer picker …" and "answer cancel" in a script, and the tests that answer
// a window the same way. For each window class there is one answerer: it reads
// the words and does with the window's controls what a user would — choose an
// item, type a text, press a key, click a button — found by their component
// names, so an answer goes through the same checks as a user's. The windows
// themselves carry no script code.
//
// Adding a dialog's answers: write `bool AnswerMyDialog(TCustomForm& form,
// const TAnswerWords& words)` in DialogAnswers.cpp, driving the dialog's named
// controls, and add the row {"TMyDialog", AnswerMyDialog} to the table in
// Answerers() (the name is what the dialog's ClassName() returns). A dialog on
// the frame with OK and Cancel (services/dialogkit) answers through
// AnswerFrame with two small functions: the words after "ok", and its own
// other words. Document the words in the dialog's docs/ page.
#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"

namespace kestrin {

using TAnswerWords = std::vector<std::string>;
// Answers form with words; false when the words make no sense for it (or
// its OK was refused, so it stays open).
using TDialogAnswerer = bool (*)(TCustomForm& form, const TAnswerWords& words);

// Answers form with words through the answerer of its class; false when its
// class has none (a plain form's class, "TForm", takes "ok" and "cancel").
bool AnswerDialog(TCustomForm& form, const TAnswerWords& words);

// The answerer of a window class, or null.
TDialogAnswerer FindAnswerer(const std::string& className);

}  // namespace kestrin
