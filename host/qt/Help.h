// The Help menu's windows and the language the window speaks: the About box
// (version, the libraries the program uses and their licences), a short user
// guide, and Qt's translations of its standard buttons and dialogs for the
// Chinese mode.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QWidget;
class QDialog;
class QTranslator;
class QMessageBox;

namespace kestrin::qt {

// Whether the window speaks Chinese now: the language of the module on
// screen, or before one is, the language the user chose.
bool ChineseMode();
// The window speaks a language from now on (the module on screen's): Qt's
// own translations of its standard dialogs are put in (Chinese) or taken out,
// and the system's own texts follow. Returns whether the language changed.
bool SetWindowLanguage(bool chinese);
// The text of the window's language.
QString HostText(const char* chinese, const char* english);
// Loads Qt's own translations (qtbase_zh_TW, qt_zh_TW from Qt's translations
// folder) into the application when the window speaks Chinese, so that Qt's
// standard buttons and dialogs speak the modules' language. Returns the
// translators installed (kept by the window until its language changes; none
// in the English mode).
std::vector<QTranslator*> InstallQtTranslations();

// The About text (plain lines) and the user guide (HTML).
QString AboutText(bool chinese);
QString GuideHtml(bool chinese);
// The About box, not yet shown.
QMessageBox* MakeAboutBox(QWidget* parent);
// Shown modal over parent (the About box) or as a window of its own (the guide).
void ShowAbout(QWidget* parent);
QDialog* ShowGuide(QWidget* parent);

}  // namespace kestrin::qt
