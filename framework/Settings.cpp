// Reading the settings when the form is created and writing them back when it
// closes: folders, local port, display settings, date ranges and grid font.
#include <algorithm>

#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

namespace {

// The shared settings file is parsed once when the form starts and once when
// it closes, and written back in one atomic replacement, so a large file costs
// one pass and a kill leaves either the old file or the new one.

int ReadInt(const TIniFile& ini, const std::string& section, const std::string& key, int def) {
  return StrToIntDef(ini.ReadString(section, key, std::to_string(def)), def);
}

// A number outside [lo, hi] gives the default: extreme values would overflow
// the pixel and period arithmetic they feed.
int ReadIntIn(const TIniFile& ini, const std::string& section, const std::string& key, int def,
              int lo, int hi) {
  int v = ReadInt(ini, section, key, def);
  return v < lo || v > hi ? def : v;
}

// Range lengths below one period already count as one; very long ones are
// capped so that doubling a length (half-years) stays a whole number.
int ReadRange(const TIniFile& ini, const char* key, int def) {
  constexpr int kLongestRange = 100000;
  return std::clamp(ReadInt(ini, "EMKCFG", key, def), 1, kLongestRange);
}

bool ReadFlag(const TIniFile& ini, const std::string& section, const std::string& key) {
  return ini.ReadString(section, key, "0") == "1";
}

void NotFound(const std::string& path) {
  ShowMessage(path + "  Not Found!");
  Application()->Terminate();
}

}  // namespace

void TModuleForm::ReadSetting() {
  // Paths from the Windows folder.
  std::string win = GetWindowsDirectory();
  sysPathini = win + "/MKCFG.INI";
  std::string programIni = win + "/Kestrin.ini";
  std::string pathFile;

  // The shared settings file.
  if (FileExists(sysPathini)) {
    const TIniFile f(sysPathini);
    pathFile = f.ReadString("MKCFG", "PATH", "") + "BBSPATH.INI";
    NENU = f.ReadString("EMKCFG", "NENU", NENU);
    Query.LangCode = "C";
    DATEFMT = f.ReadString("EMKCFG", "DATEFMT", "00");
    NA = f.ReadString("EMKCFG", "NA", "0 ");
    DEC = ReadInt(f, "EMKCFG", "DEC", -1);
    if (DEC != -1 && DEC != 0 && DEC != 2 && DEC != 4) DEC = -1;
    MenuItem("M_SUF")->Checked = DEC == -1;
    MenuItem("M_DEC0")->Checked = DEC == 0;
    MenuItem("M_DEC2")->Checked = DEC == 2;
    MenuItem("M_DEC4")->Checked = DEC == 4;
    COM = ReadInt(f, "EMKCFG", "COM", 1) == 0 ? 0 : 1;
    MenuItem("M_Comma")->Checked = COM == 1;
    GDEFW = ReadInt(f, "EMKCFG", "GDEFW", 120);
    GAUTO = ReadFlag(f, "EMKCFG", "GAUTO");
    SROW = ReadInt(f, "EMKCFG", "SROW", 1) == 0 ? 0 : 1;
    MenuItem("M_Del_R")->Checked = SROW == 1;
    MenuItem("M_KEP_R")->Checked = SROW == 0;
    SCOL = ReadInt(f, "EMKCFG", "SCOL", 1) == 0 ? 0 : 1;
    MenuItem("M_DEL_C")->Checked = SCOL == 1;
    MenuItem("M_KEP_C")->Checked = SCOL == 0;
    MenuItem("M_Auto")->Checked = ReadFlag(f, "EMKCFG", "ACHECK");
    GsDate_Rang.D = ReadRange(f, "RANG_D", 30);
    GsDate_Rang.W = ReadRange(f, "RANG_W", 24);
    GsDate_Rang.M = ReadRange(f, "RANG_M", 12);
    GsDate_Rang.Q = ReadRange(f, "RANG_Q", 8);
    GsDate_Rang.Y = ReadRange(f, "RANG_Y", 4);
    TFont& font = *GridFont;
    constexpr int kLargestFont = 1000;  // points or pixels
    font.SetCharset(ReadInt(f, "FONT", "CHARSET", 136));
    font.SetColor(ReadInt(f, "FONT", "COLOR", clWindowText));
    font.SetName(f.ReadString("FONT", "NAME", "細明體"));
    font.SetSize(ReadIntIn(f, "FONT", "SIZE", 9, 1, kLargestFont));
    font.SetHeight(ReadIntIn(f, "FONT", "HEIGHT", -12, -kLargestFont, kLargestFont));
    TFontStyles style = 0;
    if (ReadFlag(f, "FONT", "fsBold")) style |= fsBold;
    font.SetStyle(style);
    if (ReadFlag(f, "FONT", "fsItalic")) style |= fsItalic;
    font.SetStyle(style);
    if (ReadFlag(f, "FONT", "fsUnderline")) style |= fsUnderline;
    font.SetStyle(style);
    if (ReadFlag(f, "FONT", "fsStrikeOut")) style |= fsStrikeOut;
    font.SetStyle(style);
  } else {
    NotFound(sysPathini);
  }

  // The program settings file and the main program's ini.
  if (FileExists(programIni)) {
    std::string mainIni = ReadINI("INI", "FileName", programIni, "");
    LocalPort = ReadINI("Common", "LocalPort", mainIni, "600");
  } else {
    NotFound(programIni);
  }

  // Folders from the path file.
  if (!pathFile.empty()) {
    const TIniFile paths(pathFile);
    GsDbfPath = paths.ReadString("PATH", "DBF", "");
    GsSetupini = paths.ReadString("PATH", "CLIENT", "");
  } else {
    GsDbfPath.clear();
    GsSetupini.clear();
  }

  // The data folder must be named and exist.
  if (GsDbfPath.empty()) {
    ShowMessage("DataBase Path Error!");
    Application()->Terminate();
  }
  if (!DirectoryExists(GsDbfPath)) {
    ShowMessage("Server Connection Error! " + GsDbfPath);
    Application()->Terminate();
  }

  // The settings as read: what the close compares with to tell what changed.
  settingsNoted_.clear();
  settingsChanged_.clear();
  for (const TSettingText& s : SettingTexts()) settingsNoted_[s.Section + "/" + s.Key] = s.Text;
}

std::vector<TModuleForm::TSettingText> TModuleForm::SettingTexts() const {
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  const TFont& font = *GridFont;
  return {
      {"EMKCFG", "NENU", NENU},
      {"EMKCFG", "VERSION", Query.LangCode},
      {"EMKCFG", "DATEFMT", DATEFMT},
      {"EMKCFG", "NA", NA},
      {"EMKCFG", "DEC", std::to_string(DEC)},
      {"EMKCFG", "COM", std::to_string(COM)},
      {"EMKCFG", "GDEFW", std::to_string(GDEFW)},
      {"EMKCFG", "GAUTO", flag(GAUTO)},
      {"EMKCFG", "SROW", std::to_string(SROW)},
      {"EMKCFG", "SCOL", std::to_string(SCOL)},
      {"EMKCFG", "ACHECK", flag(MenuItem("M_Auto")->Checked())},
      {"EMKCFG", "RANG_D", std::to_string(GsDate_Rang.D)},
      {"EMKCFG", "RANG_W", std::to_string(GsDate_Rang.W)},
      {"EMKCFG", "RANG_M", std::to_string(GsDate_Rang.M)},
      {"EMKCFG", "RANG_Q", std::to_string(GsDate_Rang.Q)},
      {"EMKCFG", "RANG_Y", std::to_string(GsDate_Rang.Y)},
      {"FONT", "Charset", std::to_string(font.Charset() & 0xFF)},
      {"FONT", "COLOR", std::to_string(font.Color())},
      {"FONT", "NAME", font.Name()},
      {"FONT", "SIZE", std::to_string(font.Size())},
      {"FONT", "HEIGHT", std::to_string(font.Height())},
      {"FONT", "fsBold", flag(font.HasStyle(fsBold))},
      {"FONT", "fsItalic", flag(font.HasStyle(fsItalic))},
      {"FONT", "fsUnderline", flag(font.HasStyle(fsUnderline))},
      {"FONT", "fsStrikeOut", flag(font.HasStyle(fsStrikeOut))},
  };
}

void TModuleForm::NoteSettingChanges() {
  if (!GridFont || sysPathini.empty()) return;
  for (const TSettingText& s : SettingTexts()) {
    std::string& noted = settingsNoted_[s.Section + "/" + s.Key];
    if (noted == s.Text) continue;
    noted = s.Text;
    settingsChanged_[s.Section + "/" + s.Key] = NoteIniChange(sysPathini, s.Section, s.Key);
  }
}

void TModuleForm::WriteSetting() {
  // A settings file the start did not find is not created here: it would lack
  // the data folder's path, and the next start would blame the path instead
  // of the missing file.
  if (sysPathini.empty() || !FileExists(sysPathini)) return;
  NoteSettingChanges();
  // The other modules share the file and may have written their changes to
  // it since this one read it: only the keys this module changed go back,
  // onto the file as it is now, unless a module of this program changed the
  // same key later (its change wins). A key missing from the file gets this
  // module's value; every other key keeps the file's.
  TIniFile f(sysPathini);
  for (const TSettingText& s : SettingTexts()) {
    auto changed = settingsChanged_.find(s.Section + "/" + s.Key);
    const bool latest = changed != settingsChanged_.end() &&
                        changed->second == LatestIniChange(sysPathini, s.Section, s.Key);
    if (latest || !f.ValueExists(s.Section, s.Key))
      f.WriteString(s.Section, s.Key, s.Text);
    else  // the key in the writer's spelling ("Charset"), with the file's value
      f.WriteString(s.Section, s.Key, f.ReadString(s.Section, s.Key, ""));
  }
  f.UpdateFile();
}

}  // namespace kestrin
