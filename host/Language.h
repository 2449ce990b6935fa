// The language the hosts run the modules in, as the user chose it. The
// modules start in Chinese whenever the shared settings file is there; the
// user's choice (the Help menu of the desktop) is kept in the main program's
// own settings, and a host puts each module it loads into that language.
#pragma once

#include <string>

namespace kestrin {

class TCustomForm;

// "E" when the shared settings file MKCFG.INI is missing from the Windows
// folder (the modules then run in English); otherwise the language kept
// under "Language" in section "Common" of the main program's settings file
// (the file Kestrin.ini names), "C" unless it says "E".
std::string ChosenLanguage();

// Keeps the choice ("C" or "E") in the main program's settings file. False,
// with why, when the program settings name no such file or it cannot be written.
bool KeepLanguage(const std::string& langCode, std::string& error);

// Puts a module form that runs in the other language into the chosen one.
void ApplyChosenLanguage(TCustomForm& form);

// The language code of a module form ("C", or anything else for English);
// "" for a form that is no module form.
std::string FormLanguage(const TCustomForm& form);

// The title a host shows for a module form in the form's language: the
// module title (Chinese only) for a Chinese form, else the module's English
// name.
std::string ModuleTitle(const TCustomForm& form);

}  // namespace kestrin
