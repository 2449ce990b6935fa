// The language choice of the hosts.
#include "host/Language.h"

#include "framework/ModuleFormView.h"
#include "platform/Controls.h"
#include "platform/IniFile.h"
#include "platform/SysUtils.h"

namespace kestrin {

namespace {

constexpr const char* kSection = "Common";
constexpr const char* kKey = "Language";

// The main program's settings file, as the program settings file names it;
// empty when it names none.
std::string MainProgramIni() {
  // The program settings file in the Windows folder names the main program's own settings file
  // under key FileName of section INI.
  const std::string program = GetWindowsDirectory() + "/Kestrin.ini";
  if (!FileExists(program)) return "";
  return TIniFile(program).ReadString("INI", "FileName", "");
}

}  // namespace

std::string ChosenLanguage() {
  // Without the shared settings file the modules run in English; with it but no existing main
  // settings file, they run in Chinese.
  if (!FileExists(GetWindowsDirectory() + "/MKCFG.INI")) return "E";
  const std::string ini = MainProgramIni();
  if (ini.empty() || !FileExists(ini)) return "C";
  // Any stored value other than "E" reads as Chinese.
  return TIniFile(ini).ReadString(kSection, kKey, "C") == "E" ? "E" : "C";
}

bool KeepLanguage(const std::string& langCode, std::string& error) {
  const std::string ini = MainProgramIni();
  if (ini.empty()) {
    error = GetWindowsDirectory() + "/Kestrin.ini names no settings file of the program";
    return false;
  }
  try {
    TIniFile f(ini);
    // Any code but "C" is stored as "E", so only those two values are written.
    f.WriteString(kSection, kKey, langCode == "C" ? "C" : "E");
    f.UpdateFile();
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

void ApplyChosenLanguage(TCustomForm& form) {
  auto* view = dynamic_cast<TModuleFormView*>(&form);
  if (!view) return;
  const std::string chosen = ChosenLanguage();
  // Compares Chinese-or-not rather than the codes, so a form with any non-"C" code already counts
  // as English when "E" is chosen.
  if ((view->LanguageCode() == "C") != (chosen == "C")) view->SetLanguage(chosen);
}

std::string FormLanguage(const TCustomForm& form) {
  auto* view = dynamic_cast<const TModuleFormView*>(&form);
  return view ? view->LanguageCode() : "";
}

std::string ModuleTitle(const TCustomForm& form) {
  // Only the three module forms have English names here; any other form falls back to its caption.
  if (FormLanguage(form) == "C") return form.Caption();
  const std::string& name = form.Name();
  if (name == "frmSgp") return "Listed Companies (China)";
  if (name == "frmsFu") return "Funds (China)";
  if (name == "frmCei") return "Price Quotes (China)";
  return form.Caption();
}

}  // namespace kestrin
