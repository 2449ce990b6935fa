// The Help menu's windows and the language of Qt's own texts: the About box
// (version, the libraries the program uses and their licences), a short user
// guide, and Qt's translations of its standard buttons for the Chinese mode.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QWidget;
class QDialog;
class QTranslator;

namespace kestrin::qt {

// "C" (Chinese) or "E": the language the modules run in.
bool ChineseMode();
// Loads Qt's own translations (qtbase_zh_TW, qt_zh_TW from Qt's translations
// folder) into the application when the modules run in Chinese, so that Qt's
// standard buttons speak the modules' language. Returns the translators
// installed (children of the application; none in the English mode).
std::vector<QTranslator*> InstallQtTranslations();

// The About text (plain lines) and the user guide (HTML).
QString AboutText(bool chinese);
QString GuideHtml(bool chinese);
// Shown modal over parent (the About box) or as a window of its own (the guide).
void ShowAbout(QWidget* parent);
QDialog* ShowGuide(QWidget* parent);

}  // namespace kestrin::qt
