// The Help menu's windows and Qt's translations.
#include "host/qt/Help.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTranslator>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <optional>

#include "host/Language.h"
#include "platform/SysUtils.h"

#ifndef KESTRIN_VERSION
#define KESTRIN_VERSION "0"
#endif

namespace kestrin::qt {

namespace {

// Holds the window's language, empty until ChineseMode or SetWindowLanguage fills it; the static
// is built on first call, so it exists before any other code here reads it.
std::optional<bool>& WindowChinese() {
  static std::optional<bool> chinese;
  return chinese;
}

// The few texts of Qt's file dialogs its own Chinese catalogue lacks.
class MissingTranslations : public QTranslator {
 public:
  using QTranslator::QTranslator;
  // Says the translator holds texts even though nothing is loaded into it; its texts come only
  // from translate below.
  bool isEmpty() const override { return false; }
  // Only the context and source text are matched; the disambiguation and count are ignored. A null
  // QString means "not translated", so Qt goes on to ask the other installed translators.
  QString translate(const char* context, const char* source, const char*, int) const override {
    static const std::map<std::pair<std::string, std::string>, const char*> kTexts = {
        {{"QAbstractFileIconProvider", "Folder"}, "資料夾"},
        {{"QAbstractFileIconProvider", "Drive"}, "磁碟機"},
        {{"QAbstractFileIconProvider", "File"}, "檔案"},
        {{"QAbstractFileIconProvider", "%1 File"}, "%1 檔案"},
        {{"QAbstractFileIconProvider", "Unknown"}, "未知"},
    };
    // A null context or source becomes an empty string, because std::string cannot be built from a
    // null pointer.
    auto it = kTexts.find({context ? context : "", source ? source : ""});
    return it == kTexts.end() ? QString() : QString::fromUtf8(it->second);
  }
};

// Qt's translations while the window speaks Chinese.
std::vector<QTranslator*>& Installed() {
  // The translators InstallQtTranslations put in. RemoveQtTranslations takes them out and deletes
  // them.
  static std::vector<QTranslator*> installed;
  return installed;
}

// Each translator leaves the application before it is deleted, and the list is then cleared, so no
// deleted pointer stays in it.
void RemoveQtTranslations() {
  for (QTranslator* t : Installed()) {
    QApplication::removeTranslator(t);
    delete t;
  }
  Installed().clear();
}

}  // namespace

bool ChineseMode() {
  // The first call, made before any SetWindowLanguage, caches whether the chosen language is "C".
  // Later calls return that cache until SetWindowLanguage replaces it.
  if (!WindowChinese()) WindowChinese() = ChosenLanguage() == "C";
  return *WindowChinese();
}

bool SetWindowLanguage(bool chinese) {
  // True when no language was set yet or it differs. For example, unset then false gives true;
  // false again gives false.
  const bool changed = !WindowChinese() || *WindowChinese() != chinese;
  WindowChinese() = chinese;
  SetSystemLanguage(chinese ? "C" : "E");
  // Qt's own words that come from the locale (the kinds of files a file
  // dialog lists) follow too.
  QLocale::setDefault(chinese ? QLocale(QLocale::Chinese, QLocale::Taiwan)
                              : QLocale(QLocale::English, QLocale::UnitedStates));
  // Qt's translations follow whenever they do not match the language yet.
  static std::optional<bool> translated;
  // translated records which language the translations were last installed for. Without qApp
  // nothing is installed and translated stays unchanged, so a later call made with an application
  // installs them. InstallQtTranslations reads ChineseMode, which must already hold the new value
  // set above.
  if (qApp && translated != chinese) {
    InstallQtTranslations();
    translated = chinese;
  }
  return changed;
}

QString HostText(const char* chinese, const char* english) {
  return QString::fromUtf8(ChineseMode() ? chinese : english);
}

std::vector<QTranslator*> InstallQtTranslations() {
  // The old translators go first, so repeated calls never stack duplicates; in English mode this
  // leaves none installed.
  RemoveQtTranslations();
  if (!ChineseMode()) return {};
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_zh_TW", "qt_zh_TW"}) {
    // A catalogue that fails to load or install is deleted and skipped, so a missing Qt
    // translation file only leaves Qt's words in English.
    auto* t = new QTranslator(qApp);
    if (t->load(QString::fromLatin1(name), dir) && QApplication::installTranslator(t))
      Installed().push_back(t);
    else
      delete t;
  }
  // Installed after Qt's catalogues, so Qt asks it first, and it supplies only the five words it
  // knows.
  auto* missing = new MissingTranslations(qApp);
  if (QApplication::installTranslator(missing))
    Installed().push_back(missing);
  else
    delete missing;
  // Returns a copy of the list; the list itself stays here for the next removal.
  return Installed();
}

QString AboutText(bool chinese) {
  const QString version = QString::fromLatin1(KESTRIN_VERSION);
  // qVersion gives the Qt version the program runs with, which fills %2; %1 is KESTRIN_VERSION.
  const QString qt = QString::fromLatin1(qVersion());
  if (chinese)
    return QString::fromUtf8(
               "Kestrin 投資研究查詢 %1\n\n使用的程式庫及其授權:\n"
               "  Qt %2 — GNU LGPL 第 3 版\n"
               "  SQLite — 公有領域\n"
               "  libxlsxwriter — BSD 二條款授權\n"
               "  cairo — GNU LGPL 2.1 版 / Mozilla 公眾授權 1.1 版\n"
               "  libpq (PostgreSQL) — PostgreSQL 授權\n"
               "  CUPS — Apache 授權 2.0 版\n"
               "  文泉驛正黑 (WenQuanYi Zen Hei) — GNU GPL 第 2 版，附字型嵌入例外\n")
        .arg(version, qt);
  return QString::fromUtf8(
             "Kestrin investment research, version %1\n\n"
             "Libraries used and their licences:\n"
             "  Qt %2 — GNU LGPL v3\n"
             "  SQLite — public domain\n"
             "  libxlsxwriter — BSD 2-clause\n"
             "  cairo — GNU LGPL v2.1 / Mozilla Public License 1.1\n"
             "  libpq (PostgreSQL) — PostgreSQL Licence\n"
             "  CUPS — Apache License 2.0\n"
             "  WenQuanYi Zen Hei — GNU GPL v2 with font embedding exception\n")
      .arg(version, qt);
}

// Takes the language as an argument rather than reading ChineseMode, so a caller can ask for
// either text.
QString GuideHtml(bool chinese) {
  if (chinese)
    return QString::fromUtf8(
        "<h2>Kestrin 使用說明</h2>"
        "<h3>查詢</h3><ol>"
        "<li>在第二列選一個資料群組，再選其中的項目(或在起始頁點選)。</li>"
        "<li>在選取視窗勾選公司、基金或行情序列與資料項目；按住 Shift 點選可選一整段，"
        "「全不選」清除選取。</li>"
        "<li>輸入起始與結束日期(或按日曆鈕挑選)，按 Go。</li></ol>"
        "<h3>結果表格</h3><ul>"
        "<li>"
        "拖曳選取儲存格；狀態列顯示列數×欄數、頁次，以及選取數值的計數、加總、平均、最小、最大。</"
        "li>"
        "<li>Ctrl+C 含標題複製，Ctrl+Shift+C 只複製資料，Ctrl+A 全選，Ctrl+F 搜尋，F3 下一筆。</li>"
        "<li>Ctrl+S 儲存設定，Ctrl+P 列印，Ctrl+E 貼至 Excel。</li>"
        "<li>格式、表格、工具選單可改日期格式、小數位、排序、轉置與統計分析。</li></ul>"
        "<h3>日期錯誤</h3><p>「日期輸入錯誤」下一行說明是哪個欄位、為何有誤"
        "(格式不符、晚於最後資料日、早於第一個資料日或起始晚於結束)。</p>");
  return QString::fromUtf8(
      "<h2>Kestrin user guide</h2>"
      "<h3>A query</h3><ol>"
      "<li>Choose a data group on the second row, then one of its entries (or click it on the "
      "start page).</li>"
      "<li>Pick companies, funds or price series and data items in the picker; Shift-click "
      "selects a range, \"None\" clears the list.</li>"
      "<li>Type the start and end dates (or pick them with the calendar buttons) and press "
      "Go.</li></ol>"
      "<h3>The result table</h3><ul>"
      "<li>Drag to select cells; the status bar shows rows × columns, the page, and count, sum, "
      "average, minimum and maximum of the selected numbers.</li>"
      "<li>Ctrl+C copies with titles, Ctrl+Shift+C the data only, Ctrl+A selects all, Ctrl+F "
      "searches, F3 searches on.</li>"
      "<li>Ctrl+S saves the setup, Ctrl+P prints, Ctrl+E puts the selection into a "
      "spreadsheet.</li>"
      "<li>The Format, Table and Tools menus change date formats, decimals, sorting, the "
      "layout and run statistics.</li></ul>"
      "<h3>Date errors</h3><p>Below \"Date Field Error\" a second line names the field and "
      "why it is wrong (malformed, after the last data day, before the first, or start after "
      "end).</p>");
}

// The box is not deleted on close; whoever calls this owns it.
QMessageBox* MakeAboutBox(QWidget* parent) {
  const bool chinese = ChineseMode();
  auto* box = new QMessageBox(QMessageBox::Information, HostText("關於 Kestrin", "About Kestrin"),
                              AboutText(chinese), QMessageBox::Ok, parent);
  box->setObjectName("AboutBox");
  box->button(QMessageBox::Ok)->setText(HostText("確定", "OK"));
  return box;
}

void ShowAbout(QWidget* parent) {
  // The box is modal, so exec returns only when it closes, and unique_ptr then deletes it.
  std::unique_ptr<QMessageBox> box(MakeAboutBox(parent));
  box->exec();
}

QDialog* ShowGuide(QWidget* parent) {
  const bool chinese = ChineseMode();
  auto* d = new QDialog(parent);
  d->setObjectName("UserGuide");
  // Closing through the Close button (rejected → close) deletes the dialog, so the returned
  // pointer is good only while the window is open.
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setWindowTitle(HostText("使用說明", "User guide"));
  auto* v = new QVBoxLayout(d);
  auto* text = new QTextBrowser(d);
  text->setObjectName("GuideText");
  text->setHtml(GuideHtml(chinese));
  v->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, d);
  buttons->button(QDialogButtonBox::Close)->setText(HostText("關閉", "Close"));
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::close);
  v->addWidget(buttons);
  d->resize(560, 480);
  // Shown without blocking, so the guide stays open beside the main window.
  d->show();
  return d;
}

}  // namespace kestrin::qt
