// Reading the settings when the form is created and writing them back when it
// closes: folders, local port, display settings, date ranges and grid font.
#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

namespace {

int ReadInt(const std::string& section, const std::string& key, const std::string& file, int def) {
  return StrToIntDef(ReadINI(section, key, file, std::to_string(def)), def);
}

bool ReadFlag(const std::string& section, const std::string& key, const std::string& file) {
  return ReadINI(section, key, file, "0") == "1";
}

void NotFound(const std::string& path) {
  ShowMessage(path + "  Not Found!");
  Application()->Terminate();
}

}  // namespace

void TModuleForm::ReadSetting() {
  // 1. Paths from the Windows folder.
  std::string win = GetWindowsDirectory();
  sysPathini = win + "/MKCFG.INI";
  std::string programIni = win + "/Kestrin.ini";
  std::string pathFile;

  // 2. The shared settings file.
  if (FileExists(sysPathini)) {
    const std::string& f = sysPathini;
    pathFile = ReadINI("MKCFG", "PATH", f, "") + "BBSPATH.INI";
    NENU = ReadINI("EMKCFG", "NENU", f, NENU);
    Query.LangCode = "C";
    DATEFMT = ReadINI("EMKCFG", "DATEFMT", f, "00");
    NA = ReadINI("EMKCFG", "NA", f, "0 ");
    DEC = ReadInt("EMKCFG", "DEC", f, -1);
    if (DEC != -1 && DEC != 0 && DEC != 2 && DEC != 4) DEC = -1;
    MenuItem("M_SUF")->Checked = DEC == -1;
    MenuItem("M_DEC0")->Checked = DEC == 0;
    MenuItem("M_DEC2")->Checked = DEC == 2;
    MenuItem("M_DEC4")->Checked = DEC == 4;
    COM = ReadInt("EMKCFG", "COM", f, 1) == 0 ? 0 : 1;
    MenuItem("M_Comma")->Checked = COM == 1;
    GDEFW = ReadInt("EMKCFG", "GDEFW", f, 120);
    GAUTO = ReadFlag("EMKCFG", "GAUTO", f);
    SROW = ReadInt("EMKCFG", "SROW", f, 1) == 0 ? 0 : 1;
    MenuItem("M_Del_R")->Checked = SROW == 1;
    MenuItem("M_KEP_R")->Checked = SROW == 0;
    SCOL = ReadInt("EMKCFG", "SCOL", f, 1) == 0 ? 0 : 1;
    MenuItem("M_DEL_C")->Checked = SCOL == 1;
    MenuItem("M_KEP_C")->Checked = SCOL == 0;
    MenuItem("M_Auto")->Checked = ReadFlag("EMKCFG", "ACHECK", f);
    GsDate_Rang.D = ReadInt("EMKCFG", "RANG_D", f, 30);
    GsDate_Rang.W = ReadInt("EMKCFG", "RANG_W", f, 24);
    GsDate_Rang.M = ReadInt("EMKCFG", "RANG_M", f, 12);
    GsDate_Rang.Q = ReadInt("EMKCFG", "RANG_Q", f, 8);
    GsDate_Rang.Y = ReadInt("EMKCFG", "RANG_Y", f, 4);
    TFont& font = *GridFont;
    font.SetCharset(ReadInt("FONT", "CHARSET", f, 136));
    font.SetColor(ReadInt("FONT", "COLOR", f, clWindowText));
    font.SetName(ReadINI("FONT", "NAME", f, "細明體"));
    font.SetSize(ReadInt("FONT", "SIZE", f, 9));
    font.SetHeight(ReadInt("FONT", "HEIGHT", f, -12));
    TFontStyles style = 0;
    if (ReadFlag("FONT", "fsBold", f)) style |= fsBold;
    font.SetStyle(style);
    if (ReadFlag("FONT", "fsItalic", f)) style |= fsItalic;
    font.SetStyle(style);
    if (ReadFlag("FONT", "fsUnderline", f)) style |= fsUnderline;
    font.SetStyle(style);
    if (ReadFlag("FONT", "fsStrikeOut", f)) style |= fsStrikeOut;
    font.SetStyle(style);
  } else {
    NotFound(sysPathini);
  }

  // 3. The program settings file and the main program's ini.
  if (FileExists(programIni)) {
    std::string mainIni = ReadINI("INI", "FileName", programIni, "");
    LocalPort = ReadINI("Common", "LocalPort", mainIni, "600");
  } else {
    NotFound(programIni);
  }

  // 4. Folders from the path file.
  GsDbfPath = pathFile.empty() ? std::string() : ReadINI("PATH", "DBF", pathFile, "");
  GsSetupini = pathFile.empty() ? std::string() : ReadINI("PATH", "CLIENT", pathFile, "");

  // 5.-6. The data folder must be named and exist.
  if (GsDbfPath.empty()) {
    ShowMessage("DataBase Path Error!");
    Application()->Terminate();
  }
  if (!DirectoryExists(GsDbfPath)) {
    ShowMessage("Server Connection Error! " + GsDbfPath);
    Application()->Terminate();
  }
}

void TModuleForm::WriteSetting() {
  const std::string& f = sysPathini;
  if (f.empty()) return;
  WriteINI("EMKCFG", "NENU", f, NENU);
  WriteINI("EMKCFG", "VERSION", f, Query.LangCode);
  WriteINI("EMKCFG", "DATEFMT", f, DATEFMT);
  WriteINI("EMKCFG", "NA", f, NA);
  WriteINIint("EMKCFG", "DEC", f, DEC);
  WriteINIint("EMKCFG", "COM", f, COM);
  WriteINIint("EMKCFG", "GDEFW", f, GDEFW);
  WriteINIBoolean("EMKCFG", "GAUTO", f, GAUTO);
  WriteINIint("EMKCFG", "SROW", f, SROW);
  WriteINIint("EMKCFG", "SCOL", f, SCOL);
  WriteINIBoolean("EMKCFG", "ACHECK", f, MenuItem("M_Auto")->Checked);
  WriteINIint("EMKCFG", "RANG_D", f, GsDate_Rang.D);
  WriteINIint("EMKCFG", "RANG_W", f, GsDate_Rang.W);
  WriteINIint("EMKCFG", "RANG_M", f, GsDate_Rang.M);
  WriteINIint("EMKCFG", "RANG_Q", f, GsDate_Rang.Q);
  WriteINIint("EMKCFG", "RANG_Y", f, GsDate_Rang.Y);
  const TFont& font = *GridFont;
  WriteINIint("FONT", "Charset", f, font.Charset() & 0xFF);
  WriteINIint("FONT", "COLOR", f, font.Color());
  WriteINI("FONT", "NAME", f, font.Name());
  WriteINIint("FONT", "SIZE", f, font.Size());
  WriteINIint("FONT", "HEIGHT", f, font.Height());
  WriteINIBoolean("FONT", "fsBold", f, font.HasStyle(fsBold));
  WriteINIBoolean("FONT", "fsItalic", f, font.HasStyle(fsItalic));
  WriteINIBoolean("FONT", "fsUnderline", f, font.HasStyle(fsUnderline));
  WriteINIBoolean("FONT", "fsStrikeOut", f, font.HasStyle(fsStrikeOut));
}

}  // namespace kestrin
