// The Help menu's windows and Qt's translations.
#include "host/qt/Help.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTranslator>
#include <QVBoxLayout>

#include "framework/StatusLine.h"

#ifndef KESTRIN_VERSION
#define KESTRIN_VERSION "0"
#endif

namespace kestrin::qt {

bool ChineseMode() {
  return ModuleLangCode() == "C";
}

std::vector<QTranslator*> InstallQtTranslations() {
  std::vector<QTranslator*> installed;
  if (!ChineseMode()) return installed;
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_zh_TW", "qt_zh_TW"}) {
    auto* t = new QTranslator(qApp);
    if (t->load(QString::fromLatin1(name), dir) && QApplication::installTranslator(t))
      installed.push_back(t);
    else
      delete t;
  }
  return installed;
}

QString AboutText(bool chinese) {
  const QString version = QString::fromLatin1(KESTRIN_VERSION);
  QString s = chinese ? QString::fromUtf8("Kestrin 投資研究查詢 %1\n\n使用的程式庫及其授權:\n")
                      : QString::fromUtf8(
                            "Kestrin investment research, version %1\n\n"
                            "Libraries used and their licences:\n");
  s = s.arg(version);
  s += QString::fromUtf8("  Qt %1 — GNU LGPL v3\n").arg(QString::fromLatin1(qVersion()));
  s += QString::fromUtf8(
      "  SQLite — public domain\n"
      "  libxlsxwriter — BSD 2-clause\n"
      "  cairo — GNU LGPL v2.1 / Mozilla Public License 1.1\n"
      "  libpq (PostgreSQL) — PostgreSQL Licence\n"
      "  CUPS — Apache License 2.0\n"
      "  WenQuanYi Zen Hei — GNU GPL v2 with font embedding exception\n");
  return s;
}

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

void ShowAbout(QWidget* parent) {
  const bool chinese = ChineseMode();
  QMessageBox box(QMessageBox::Information,
                  chinese ? QString::fromUtf8("關於 Kestrin") : QString::fromUtf8("About Kestrin"),
                  AboutText(chinese), QMessageBox::Ok, parent);
  box.setObjectName("AboutBox");
  box.exec();
}

QDialog* ShowGuide(QWidget* parent) {
  const bool chinese = ChineseMode();
  auto* d = new QDialog(parent);
  d->setObjectName("UserGuide");
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setWindowTitle(chinese ? QString::fromUtf8("使用說明") : QString::fromUtf8("User guide"));
  auto* v = new QVBoxLayout(d);
  auto* text = new QTextBrowser(d);
  text->setObjectName("GuideText");
  text->setHtml(GuideHtml(chinese));
  v->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, d);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::close);
  v->addWidget(buttons);
  d->resize(560, 480);
  d->show();
  return d;
}

}  // namespace kestrin::qt
