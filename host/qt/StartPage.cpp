// The start page.
#include "host/qt/StartPage.h"

#include <QUrl>
#include <algorithm>

#include "framework/ModuleFormView.h"
#include "host/Language.h"
#include "host/qt/QtPaint.h"
#include "host/qt/Renderer.h"

namespace kestrin::qt {

namespace {

// Escapes HTML special characters, so a caption shows literally.
QString Escaped(const std::string& s) {
  return Q(s).toHtmlEscaped();
}

// A link that clicks a menu item of the form: "entry:I" the item of menu
// entry I, "recent:I" the I-th recent setup.
QString Link(const char* kind, size_t index, const TMenuItem* item) {
  // For example, kind "entry" and index 3 give href "entry:3", showing the escaped caption. Open
  // parses it back.
  return QString("<a href=\"%1:%2\">%3</a>")
      .arg(QString::fromLatin1(kind))
      .arg(index)
      .arg(Escaped(item->Caption()));
}

// The module form's controls; none for a form that is no module form.
TModuleFormControls ControlsOf(const TCustomForm* form) {
  // For any other form the lists are empty and the pointers null, so the page shows only its
  // opening line and an empty recent list.
  auto* view = dynamic_cast<const TModuleFormView*>(form);
  return view ? view->Controls() : TModuleFormControls{};
}

}  // namespace

// Links are not followed as documents: each click goes to Open. Refresh fills the first content.
StartPage::StartPage(TCustomForm* form, QWidget* parent) : QTextBrowser(parent), form_(form) {
  setObjectName(Q("StartPage" + form->Name()));
  setOpenLinks(false);
  setFrameShape(QFrame::NoFrame);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { Open(link); });
  Refresh();
}

QString StartPage::Html() const {
  // The "C" language picks the first text of each pair below.
  const bool chinese = FormLanguage(*form_) == "C";
  QString h = "<h2>" + Escaped(ModuleTitle(*form_)) + "</h2>";
  h += "<p>" +
       (chinese ? QString::fromUtf8("查詢步驟：點選下列項目 → 在選取視窗勾選代碼與資料項目 → "
                                    "輸入起訖日期 → 按 Go。")
                : QString::fromUtf8("A query: click an entry below → pick codes and items in "
                                    "the picker → set the dates → press Go.")) +
       "</p>";
  const TModuleFormControls controls = ControlsOf(form_);
  // The function menu holds one item per shown group with its entries.
  if (TPopupMenu* groups = controls.EntryMenu) {
    auto entryOf = [&](const TMenuItem* item) {
      // The item's position in EntryItems, or EntryItems.size() when it is not there. That value
      // is the test for "no link" below.
      return static_cast<size_t>(
          std::find(controls.EntryItems.begin(), controls.EntryItems.end(), item) -
          controls.EntryItems.begin());
    };
    TMenuItem* root = groups->Items();
    for (int g = 0; g < root->Count(); ++g) {
      TMenuItem* group = root->Items(g);
      // Hidden groups and empty groups get no heading.
      if (!group->Visible || group->Count() == 0) continue;
      h += "<h3>" + Escaped(group->Caption()) + "</h3><p>";
      QStringList links;
      // An entry that leads to no table is shown, greyed, but is no link.
      for (int e = 0; e < group->Count(); ++e)
        if (TMenuItem* entry = group->Items(e); entry->Visible)
          links << (entry->Enabled && entryOf(entry) < controls.EntryItems.size()
                        ? Link("entry", entryOf(entry), entry)
                        : "<span style=\"color:gray\">" + Escaped(entry->Caption()) + "</span>");
      h += links.join(QString::fromUtf8(" &nbsp;·&nbsp; ")) + "</p>";
    }
  }
  // The recent setups are the File menu's entries while shown.
  QStringList recent;
  // i is the position in RecentSetups even when earlier items are skipped, so a link's index
  // matches the list that Open reads.
  for (size_t i = 0; i < controls.RecentSetups.size(); ++i)
    if (const TMenuItem* item = controls.RecentSetups[i]; item->Visible && !item->Caption().empty())
      recent << "<li>" + Link("recent", i, item) + "</li>";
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
  // The last HTML is kept as a dynamic property. The document is rebuilt only when the HTML
  // changed.
  if (html != property("kestrinHtml").toString()) {
    setProperty("kestrinHtml", html);
    setHtml(html);
  }
}

bool StartPage::QueryStarted() const {
  const TModuleFormControls controls = ControlsOf(form_);
  // Either the query panel or the result table being visible counts as started.
  for (const TControl* c : {controls.QueryPanel, static_cast<TControl*>(controls.ViewGrid)})
    if (c && c->Visible) return true;
  return false;
}

void StartPage::Open(const QUrl& link) {
  // For example, "recent:2" gives kind "recent" and index 2.
  const QString s = link.toString();
  const QString kind = s.section(':', 0, 0);
  bool number = false;
  const size_t index = s.section(':', 1).toULongLong(&number);
  // A missing or non-numeric index, or an unknown kind, is ignored.
  if (!number || (kind != "entry" && kind != "recent")) return;
  const TModuleFormControls controls = ControlsOf(form_);
  const std::vector<TMenuItem*>& items =
      kind == "entry" ? controls.EntryItems : controls.RecentSetups;
  TMenuItem* item = index < items.size() ? items[index] : nullptr;
  // An index out of range or a disabled item does nothing.
  if (!item || !item->Enabled) return;
  Renderer::Instance()->UserAction([item] { item->Click(); });
}

}  // namespace kestrin::qt
