// The start page.
#include "host/qt/StartPage.h"

#include <QUrl>

#include "host/Language.h"
#include "host/qt/QtPaint.h"
#include "host/qt/Renderer.h"

namespace kestrin::qt {

namespace {

QString Escaped(const std::string& s) {
  return Q(s).toHtmlEscaped();
}

// A link that clicks the form's menu item of that name.
QString Link(const TMenuItem* item) {
  return QString("<a href=\"item:%1\">%2</a>").arg(Q(item->Name()), Escaped(item->Caption()));
}

}  // namespace

StartPage::StartPage(TCustomForm* form, QWidget* parent) : QTextBrowser(parent), form_(form) {
  setObjectName(Q("StartPage" + form->Name()));
  setOpenLinks(false);
  setFrameShape(QFrame::NoFrame);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { Open(link); });
  Refresh();
}

QString StartPage::Html() const {
  const bool chinese = FormLanguage(*form_) == "C";
  QString h = "<h2>" + Escaped(ModuleTitle(*form_)) + "</h2>";
  h += "<p>" +
       (chinese ? QString::fromUtf8("查詢步驟：點選下列項目 → 在選取視窗勾選代碼與資料項目 → "
                                    "輸入起訖日期 → 按 Go。")
                : QString::fromUtf8("A query: click an entry below → pick codes and items in "
                                    "the picker → set the dates → press Go.")) +
       "</p>";
  // The function menu holds one item per shown group with its entries.
  if (auto* groups = dynamic_cast<TPopupMenu*>(form_->FindComponent("PopM1"))) {
    TMenuItem* root = groups->Items();
    for (int g = 0; g < root->Count(); ++g) {
      TMenuItem* group = root->Items(g);
      if (!group->Visible || group->Count() == 0) continue;
      h += "<h3>" + Escaped(group->Caption()) + "</h3><p>";
      QStringList links;
      // An entry that leads to no table is shown, greyed, but is no link.
      for (int e = 0; e < group->Count(); ++e)
        if (TMenuItem* entry = group->Items(e); entry->Visible)
          links << (entry->Enabled
                        ? Link(entry)
                        : "<span style=\"color:gray\">" + Escaped(entry->Caption()) + "</span>");
      h += links.join(QString::fromUtf8(" &nbsp;·&nbsp; ")) + "</p>";
    }
  }
  // The recent setups are the File menu's entries F01 to F05 while shown.
  QStringList recent;
  for (const char* name : {"F01", "F02", "F03", "F04", "F05"})
    if (auto* item = dynamic_cast<TMenuItem*>(form_->FindComponent(name));
        item && item->Visible && !item->Caption().empty())
      recent << "<li>" + Link(item) + "</li>";
  h += "<h3>" + (chinese ? QString::fromUtf8("最近的設定") : QString("Recent setups")) + "</h3>";
  h += recent.isEmpty()
           ? "<p>" +
                 (chinese ? QString::fromUtf8("尚無儲存的設定") : QString("No setups saved yet")) +
                 "</p>"
           : "<ul>" + recent.join("") + "</ul>";
  return h;
}

void StartPage::Refresh() {
  const QString html = Html();
  if (html != property("kestrinHtml").toString()) {
    setProperty("kestrinHtml", html);
    setHtml(html);
  }
}

bool StartPage::QueryStarted() const {
  for (const char* name : {"Panel1", "FdGRID"})
    if (auto* c = dynamic_cast<TControl*>(form_->FindComponent(name)); c && c->Visible) return true;
  return false;
}

void StartPage::Open(const QUrl& link) {
  const QString s = link.toString();
  if (!s.startsWith("item:")) return;
  auto* item = dynamic_cast<TMenuItem*>(form_->FindComponent(S(s.mid(5))));
  if (!item || !item->Enabled) return;
  Renderer::Instance()->UserAction([item] { item->Click(); });
}

}  // namespace kestrin::qt
