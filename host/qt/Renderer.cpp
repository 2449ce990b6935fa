// The renderer: widgets made, kept in step and taken down through the
// model's change hook.
#include "host/qt/Renderer.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "host/qt/GridView.h"
#include "host/qt/QtPaint.h"
#include "host/qt/Shortcuts.h"
#include "host/qt/Widgets.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

namespace kestrin::qt {

namespace {

// The renderer that Instance returns. The constructor sets it, and the destructor clears it only
// while it still points at that renderer, so destroying an older renderer leaves a newer one
// registered.
Renderer* g_renderer = nullptr;

// A form shown as a window of its own (not modally): closing the window runs
// the form's close event, and the model decides whether it goes.
class KTopWindow : public QWidget {
 public:
  // The renderer deletes this window itself through topForms_, so Qt must not delete it on close.
  // The window takes the form's caption and its model size once, when it is made.
  explicit KTopWindow(TCustomForm* form) : form_(form) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(Q(form->Caption()));
    resize(form->Width, form->Height);
  }
  // Called before the window is hidden and deleted later, so a close request that arrives after
  // the form is gone no longer reaches it.
  void Detach() { form_ = nullptr; }

 protected:
  // The window itself never closes here. The form's Close runs as a user action, and if the model
  // then hides the form, the Visible notice reaches ShowTopForm(false), which removes this window.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    // The form pointer is copied into the action, so the call does not need this window to outlive
    // it.
    if (TCustomForm* f = form_) Renderer::Instance()->UserAction([f] { f->Close(); });
  }

 private:
  TCustomForm* form_;
};

}  // namespace

// Every model change from now on is routed to OnChange, one notice per property name, or "Destroy"
// when a component goes.
Renderer::Renderer() {
  g_renderer = this;
  SetChangeHook([this](TComponent* c, const char* property) { OnChange(c, property); });
}

// The hook goes first, so tearing down widgets cannot call back into this renderer.
Renderer::~Renderer() {
  SetChangeHook(nullptr);
  // Roots are collected before any are unrealized, because Unrealize erases from bindings_ and
  // would break the loop over it. Each root's children go with it.
  std::vector<TControl*> roots;
  for (auto& [c, b] : bindings_)
    if (b.Root) roots.push_back(b.Control);
  for (TControl* r : roots) Unrealize(r);
  // A window that Qt has already deleted gives a null QPointer here, and deleting null does
  // nothing.
  for (auto& [f, w] : topForms_) delete w.data();
  if (g_renderer == this) g_renderer = nullptr;
}

Renderer* Renderer::Instance() {
  return g_renderer;
}

// A control that is already shown is taken down first, so it is built again from scratch.
QWidget* Renderer::AddRoot(TControl* c, QWidget* host, RootFit fit) {
  if (bindings_.count(c)) Unrealize(c);
  // Realize sees no bound parent, so the binding's Parent stays null.
  QWidget* w = Realize(c, host, nullptr);
  Binding& b = bindings_[c];
  b.Root = true;
  b.Fit = fit;
  // During Realize the binding was not yet a root, so it was placed at the model's Left and Top.
  // Once it is marked Root, SyncGeometry applies the fit instead.
  SyncGeometry(b);
  // eventFilter watches this widget's resizes to write the host's size back into the model.
  w->installEventFilter(this);
  return w;
}

void Renderer::RemoveRoot(TControl* c) {
  Unrealize(c);
}

QWidget* Renderer::WidgetOf(const TComponent* c) const {
  auto it = bindings_.find(c);
  // QPointer also gives null for a widget that Qt has already deleted.
  return it == bindings_.end() ? nullptr : it->second.Widget.data();
}

// The first kind that matches decides, so a control that is more than one of these kinds gets the
// widget listed earlier. A control of any other kind gets a plain KContainer.
QWidget* CreateWidgetFor(TControl* c) {
  if (auto* g = dynamic_cast<TStringGrid*>(c)) return new KGridView(g);
  if (dynamic_cast<TCustomForm*>(c)) return new KFormArea(c);
  if (dynamic_cast<TScrollBox*>(c)) return new KScrollBox(c);
  if (dynamic_cast<TPageScroller*>(c)) return new KPageScroller(c);
  if (dynamic_cast<TToolBar*>(c)) return new KToolBar(c);
  if (dynamic_cast<TPanel*>(c)) return new KPanel(c);
  if (dynamic_cast<TButton*>(c)) return new KButton(c);
  if (dynamic_cast<TCheckBox*>(c)) return new KCheckBox(c);
  if (dynamic_cast<TEdit*>(c)) return new KEdit(c);
  if (dynamic_cast<TComboBox*>(c)) return new KComboBox(c);
  if (dynamic_cast<TListBox*>(c)) return new KListBox(c);
  if (dynamic_cast<TRadioGroup*>(c)) return new KRadioGroup(c);
  if (dynamic_cast<TMemo*>(c)) return new KMemo(c);
  if (dynamic_cast<TToolButton*>(c)) return new KToolButton(c);
  if (dynamic_cast<TLabel*>(c)) return new KLabel(c);
  if (dynamic_cast<TGauge*>(c)) return new KGauge(c);
  if (dynamic_cast<TImage*>(c)) return new KImage(c);
  if (dynamic_cast<TSplitter*>(c)) return new KSplitter(c);
  return new KContainer(c);
}

// Builds the widget for c and, recursively, for every child of a TWinControl. The widget first
// takes the model's common properties and then its own Sync(""), then it places its children in
// its ChildArea.
QWidget* Renderer::Realize(TControl* c, QWidget* parent, TControl* boundParent) {
  QWidget* w = CreateWidgetFor(c);
  w->setObjectName(Q(c->Name()));
  w->setParent(parent);
  Binding& b = bindings_[c];
  // Clears anything left in an old entry for this control before the fields are filled.
  b = Binding{};
  b.Control = c;
  b.Widget = w;
  b.Parent = boundParent;
  // The parent's Children list is what lets Unrealize take the children down with it.
  if (boundParent) bindings_[boundParent].Children.push_back(c);
  // syncing_ counts Realize calls in progress, nested ones included.
  ++syncing_;
  // An empty property name means every property: geometry, enabled state, font, cursor and
  // tooltip.
  SyncCommon(b, "");
  auto* bound = dynamic_cast<BoundWidget*>(w);
  bound->Sync("");
  // Sized by the caption it shows now.
  if (boundParent && IsRowStrip(boundParent)) LayoutRow(boundParent);
  if (dynamic_cast<TLabel*>(c)) SyncGeometry(b);  // sized to the text just set
  if (auto* wc = dynamic_cast<TWinControl*>(c)) {
    QWidget* area = bound->ChildArea();
    for (int i = 0; i < wc->ControlCount(); ++i) Realize(wc->Controls(i), area, c);
    // Called once after all children exist, so a scroll box or tool bar measures them together.
    bound->ChildrenMoved();
  }
  --syncing_;
  // Visibility comes last, after the children are built. SyncCommon leaves Visible alone on a full
  // sync.
  w->setVisible(c->Visible);
  return w;
}

// Does nothing for a control that has no widget.
void Renderer::Unrealize(TControl* c) {
  auto it = bindings_.find(c);
  if (it == bindings_.end()) return;
  // The binding is moved out and erased before the recursion starts. When a child then looks up c
  // to drop itself from c's Children, the lookup fails, so the list being walked here is not
  // changed under the loop.
  Binding b = std::move(it->second);
  bindings_.erase(it);
  for (TControl* k : b.Children) Unrealize(k);
  if (b.Parent) {
    auto pit = bindings_.find(b.Parent);
    if (pit != bindings_.end()) std::erase(pit->second.Children, c);
  }
  if (QWidget* w = b.Widget) {
    // The widget is cut off from its control first, so no later event reaches the control. It is
    // hidden now and deleted later, so a control may free itself from inside its own event.
    if (auto* bound = dynamic_cast<BoundWidget*>(w)) bound->Detach();
    w->removeEventFilter(this);
    w->hide();
    w->deleteLater();
  }
}

namespace {

// What a control of a row strip needs: buttons, frames and labels their size
// hint; an edit room for as many digits as it takes; others their model size.
QSize NeededSize(QWidget* w, const TControl* c, QSize model) {
  // The result is the model size grown in each direction to the hint, never smaller. For example,
  // a model size of 40x17 with a hint of 55x21 gives 55x21, and a hint of 30x25 gives 40x25.
  QSize hint = model;
  if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) ||
      qobject_cast<QLabel*>(w)) {
    hint = w->sizeHint();
  } else if (auto* edit = dynamic_cast<const TEdit*>(c);
             edit && edit->MaxLength > 0 && edit->MaxLength <= 32) {
    // An edit with a MaxLength from 1 to 32 is made wide enough for that many '0' digits, plus 4
    // pixels, inside the style's line-edit frame. An edit with any other MaxLength keeps its model
    // width.
    QStyleOptionFrame opt;
    opt.initFrom(w);
    const int text = w->fontMetrics().horizontalAdvance(QString(edit->MaxLength, QChar('0')));
    hint = w->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(text + 4, 0), w);
    hint.setHeight(w->sizeHint().height());
  } else if (qobject_cast<QComboBox*>(w)) {
    // A combo box keeps its model width and takes only the height it needs.
    hint.setHeight(w->sizeHint().height());
  }
  return model.expandedTo(hint);
}

}  // namespace

bool Renderer::IsRowStrip(const TControl* c) const {
  // A control is a row strip only if it is the Control that its parent page scroller scrolls. A
  // null control is not one.
  auto* ps = c ? dynamic_cast<const TPageScroller*>(c->Parent()) : nullptr;
  return ps && ps->Control == c;
}

void Renderer::LayoutRow(TControl* strip) {
  auto sit = bindings_.find(strip);
  // Does nothing for a strip that is not shown.
  if (sit == bindings_.end() || !sit->second.Widget) return;
  struct Item {
    QWidget* Widget;
    QRect Model;
    QRect Placed;
  };
  std::vector<Item> items;
  for (TControl* k : sit->second.Children) {
    auto kit = bindings_.find(k);
    // Controls that are hidden or have no widget take no room in the row.
    if (kit == bindings_.end() || !kit->second.Widget || !k->Visible) continue;
    items.push_back({kit->second.Widget, QRect(k->Left, k->Top, k->Width, k->Height), {}});
    // Each item starts at the size its contents need. Its position is found below.
    items.back().Placed.setSize(NeededSize(kit->second.Widget, k, items.back().Model.size()));
  }
  // Items are sorted by their model left edge. The sort is stable, so items with equal left edges
  // keep their order in Children.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.Model.left() < b.Model.left(); });
  // h never exceeds this height, so the clamp's upper bound, height - h, is never negative.
  const int height = std::max(strip->Height(), 1);
  int right = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    Item& it = items[i];
    int left = it.Model.left();
    // Pushed on by every control on its left in the same band, keeping the
    // designed gap (at least 2 pixels).
    for (size_t j = 0; j < i; ++j) {
      const Item& p = items[j];
      // An earlier item counts only if it ends at or before this one's model left edge (2 pixels
      // of overlap allowed) and overlaps it vertically.
      const bool before = p.Model.left() + p.Model.width() <= it.Model.left() + 2;
      const bool band = p.Model.top() < it.Model.bottom() && it.Model.top() < p.Model.bottom();
      if (!before || !band) continue;
      const int gap = std::max(2, it.Model.left() - (p.Model.left() + p.Model.width()));
      // For example, p has model left 10 and width 50, so it ends at 60, and this item has model
      // left 64, so gap = 4. If p was placed at 10 and grew to width 70, left = max(64, 10 + 70 +
      // 4) = 84.
      left = std::max(left, p.Placed.left() + p.Placed.width() + gap);
    }
    const int h = std::min(it.Placed.height(), height);
    // The item is centred on its model box and kept inside the strip. For example, model top 3,
    // model height 17 and h 21 give top 1.
    int top = std::clamp(it.Model.top() - (h - it.Model.height()) / 2, 0, height - h);
    it.Placed = QRect(left, top, it.Placed.width(), h);
    it.Widget->setGeometry(it.Placed);
    right = std::max(right, it.Placed.left() + it.Placed.width());
  }
  // The laid-out width, with a 4-pixel margin. The strip's own SyncGeometry reads it to widen the
  // strip.
  rowWidths_[strip] = right + 4;
  SyncGeometry(sit->second);
}

void Renderer::SyncGeometry(Binding& b) {
  QWidget* w = b.Widget;
  TControl* c = b.Control;
  if (!w) return;
  // A child of a row strip never gets its model rectangle: the whole row is laid out again.
  if (!b.Root && IsRowStrip(b.Parent)) {
    LayoutRow(b.Parent);
    return;
  }
  // A tool bar places its buttons itself.
  if (!b.Root && dynamic_cast<TToolBar*>(b.Parent)) {
    if (auto* bar = dynamic_cast<BoundWidget*>(WidgetOf(b.Parent))) bar->ChildrenMoved();
    return;
  }
  if (b.Root) {
    // With MayNarrow the host's layout asks the widget's sizeHint again. KToolBar reports the
    // width its buttons need, and the host may give it less.
    if (!b.Fit.WidthFromHost && b.Fit.MayNarrow) {
      w->updateGeometry();  // it asks for its width (sizeHint) and may be given less
    } else if (!b.Fit.WidthFromHost) {
      w->setFixedWidth(c->Width);
    }
    // A dimension that comes from the host is left to the host's layout. eventFilter writes it
    // into the model.
    if (!b.Fit.HeightFromHost) w->setFixedHeight(c->Height);
    return;
  }
  QPoint offset;
  if (b.Parent)
    if (auto* pw = dynamic_cast<BoundWidget*>(WidgetOf(b.Parent))) offset = pw->ChildOffset(c);
  QRect r(c->Left + offset.x(), c->Top + offset.y(), c->Width, c->Height);
  // A label that sizes itself to its text.
  if (auto* label = dynamic_cast<TLabel*>(c); label && label->AutoSize) r.setSize(w->sizeHint());
  if (IsRowStrip(c)) {
    const QWidget* scroller = WidgetOf(c->Parent());
    // The strip is as wide as the largest of its model width, its laid-out width and its
    // scroller's width. operator[] gives 0 for a strip that has not been laid out yet.
    r.setWidth(std::max({r.width(), rowWidths_[c], scroller ? scroller->width() : 0}));
  }
  w->setGeometry(r);
}

// The page scroller uses this for its scroll range, because a row strip may be shown wider than
// its model.
int Renderer::ShownWidth(const TControl* c) const {
  const QWidget* w = WidgetOf(c);
  return w ? w->width() : (c ? c->Width() : 0);
}

void Renderer::SyncCommon(Binding& b, const std::string& p) {
  QWidget* w = b.Widget;
  TControl* c = b.Control;
  bool all = p.empty();
  bool geometry = p == "Left" || p == "Top" || p == "Width" || p == "Height";
  // An empty property name means a full sync.
  if (all || geometry || p == "Caption") SyncGeometry(b);
  // A full sync leaves visibility to Realize, which sets it after the children exist.
  if (!all && p == "Visible") w->setVisible(c->Visible);
  // The parent is told about moves and visibility changes, so a scroll box resizes its content and
  // a tool bar fits its buttons again.
  if ((geometry || p == "Visible") && b.Parent)
    if (auto* pw = dynamic_cast<BoundWidget*>(WidgetOf(b.Parent))) pw->ChildrenMoved();
  // Showing, hiding or refonting a control of a row changes the room it needs.
  if ((p == "Visible" || p == "Font") && IsRowStrip(b.Parent)) LayoutRow(b.Parent);
  // A scroller that changed size gives its strip the new width.
  if (geometry)
    if (auto* ps = dynamic_cast<TPageScroller*>(c); ps && ps->Control) LayoutRow(ps->Control);
  if (all || p == "Enabled") w->setEnabled(c->Enabled);
  if (all || p == "Font") w->setFont(ToQFont(c->Font));
  // A string grid's cursor is left to its own widget.
  if ((all || p == "Cursor") && !dynamic_cast<TStringGrid*>(c)) {
    if (c->Cursor == crDefault)
      w->unsetCursor();
    else
      w->setCursor(CursorShapeOf(c->Cursor));
  }
  // A tool button's tooltip is set by KToolButton::Sync.
  if ((all || p == "Hint" || p == "ShowHint") && !dynamic_cast<TToolButton*>(c))
    w->setToolTip(c->ShowHint ? Q(c->Hint()) : QString());
  // "Focus" is a notice rather than a stored property, so it is acted on only when it arrives by
  // name.
  if (p == "Focus") w->setFocus(Qt::OtherFocusReason);
}

void Renderer::OnChange(TComponent* c, const char* property) {
  std::string p = property;
  // Everything this renderer holds for the component is dropped. excluded_ is cleared too, so a
  // later component at the same address is not taken as excluded.
  if (p == "Destroy") {
    live_.erase(c);
    if (auto it = bindings_.find(c); it != bindings_.end()) Unrealize(it->second.Control);
    if (auto t = topForms_.find(c); t != topForms_.end()) {
      if (auto* win = static_cast<KTopWindow*>(t->second.data())) {
        win->Detach();
        win->hide();
        win->deleteLater();
      }
      topForms_.erase(t);
    }
    excluded_.erase(c);
    return;
  }
  // A reparented control is rebuilt under its new parent's widget. If the new parent has no
  // widget, the control gets none either.
  if (p == "Parent") {
    auto* ctl = dynamic_cast<TControl*>(c);
    if (!ctl) return;
    auto it = bindings_.find(c);
    if (it != bindings_.end()) {
      if (it->second.Root) return;  // a root stays where its host put it
      Unrealize(ctl);
    }
    TWinControl* np = ctl->Parent();
    auto pit = np ? bindings_.find(np) : bindings_.end();
    if (pit != bindings_.end() && pit->second.Widget) {
      auto* pb = dynamic_cast<BoundWidget*>(pit->second.Widget.data());
      Realize(ctl, pb->ChildArea(), np);
      pb->ChildrenMoved();
    }
    return;
  }
  if (p == "ModalResult") {
    auto* f = dynamic_cast<TCustomForm*>(c);
    // Only a modal form with a result other than mrNone is reported. The notice still goes on to
    // the widget sync below.
    if (f && f->Modal() && f->ModalResult != mrNone && OnModalResult) OnModalResult(f);
  }
  if (p == "Visible")
    if (auto t = topForms_.find(c); t != topForms_.end() && !dynamic_cast<TControl*>(c)->Visible) {
      ShowTopForm(dynamic_cast<TCustomForm*>(c), false);
      return;
    }
  auto it = bindings_.find(c);
  if (it == bindings_.end()) {
    // For a control with no widget, only a Visible notice on a form with no parent that is neither
    // modal nor excluded matters. It opens a window for the form, or does nothing when the form is
    // hidden.
    if (p == "Visible")
      if (auto* f = dynamic_cast<TCustomForm*>(c);
          f && !f->Parent() && !f->Modal() && !excluded_.count(f))
        ShowTopForm(f, f->Visible);
    return;
  }
  Binding& b = it->second;
  if (!b.Widget) return;
  // The common properties come first, then the widget's own.
  SyncCommon(b, p);
  if (auto* bound = dynamic_cast<BoundWidget*>(b.Widget.data())) bound->Sync(p);
  // A control of a row strip is sized by its contents: lay the row out again
  // once the widget shows its new caption or picture.
  if (auto* ctl = dynamic_cast<TControl*>(c);
      ctl && (p == "Caption" || p == "Glyph") && bindings_.count(c) && ctl->Parent()) {
    // A child of a row strip relays the row, and a tool bar button makes its bar fit its buttons
    // again.
    if (IsRowStrip(ctl->Parent()))
      LayoutRow(ctl->Parent());
    else if (dynamic_cast<TToolBar*>(ctl->Parent()))
      if (auto* bar = dynamic_cast<BoundWidget*>(WidgetOf(ctl->Parent()))) bar->ChildrenMoved();
  }
  // A label that sizes itself takes the size of the text it now shows.
  if ((p == "Caption" || p == "Font") && dynamic_cast<TLabel*>(c)) SyncGeometry(b);
  // A new Position moves the scrolled control through the scroller's ChildOffset.
  if (p == "Position")
    if (auto* ps = dynamic_cast<TPageScroller*>(c); ps && ps->Control) {
      auto cit = bindings_.find(ps->Control);
      if (cit != bindings_.end()) SyncGeometry(cit->second);
    }
}

// Showing a form that is already shown, or hiding one that is not, does nothing.
void Renderer::ShowTopForm(TCustomForm* form, bool show) {
  auto it = topForms_.find(form);
  if (show && it == topForms_.end()) {
    auto* win = new KTopWindow(form);
    topForms_[form] = win;
    auto* layout = new QVBoxLayout(win);
    layout->setContentsMargins(0, 0, 0, 0);
    // The form fills its window with no margins. Its width and height both come from the window,
    // with MayNarrow left off.
    layout->addWidget(AddRoot(form, win, {true, true}));
    win->show();
  } else if (!show && it != topForms_.end()) {
    // RemoveRoot takes the form's widget tree down before its window goes.
    RemoveRoot(form);
    if (auto* win = static_cast<KTopWindow*>(it->second.data())) {
      win->Detach();
      win->hide();
      win->deleteLater();
    }
    topForms_.erase(it);
  }
}

bool Renderer::eventFilter(QObject* watched, QEvent* event) {
  // Only resizes are handled, and the event always goes on to Qt, because this returns false.
  if (event->type() != QEvent::Resize) return false;
  // Finds the root whose widget was resized.
  for (auto& [c, b] : bindings_) {
    if (!b.Root || b.Widget != watched) continue;
    QSize size = b.Widget->size();
    TControl* ctl = b.Control;
    // A size is written only for a dimension that comes from the host, and only when it differs,
    // so the model's notices do not write it again.
    if (b.Fit.WidthFromHost && ctl->Width != size.width()) ctl->Width = size.width();
    if (b.Fit.HeightFromHost && ctl->Height != size.height()) ctl->Height = size.height();
    break;
  }
  return false;
}

void Renderer::FillMenu(QMenu* menu, TMenuItem* root) {
  // The menu is rebuilt from scratch. clear() removes the actions, but the old sub-menus stay
  // children of the menu, so they are deleted here.
  for (QMenu* sub : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
    sub->deleteLater();
  menu->clear();
  // Radio items share one action group per GroupIndex within this menu level.
  std::map<int, QActionGroup*> groups;
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* it = root->Items(i);
    if (!it->Visible) continue;
    // live_ records the items that Qt menus refer to. Alive checks it before using an item, and a
    // Destroy notice removes an item from it.
    live_.insert(it);
    if (it->IsLine()) {
      menu->addSeparator();
      continue;
    }
    if (it->Count() > 0) {
      QMenu* sub = menu->addMenu(Q(it->Caption()));
      sub->setObjectName(Q(it->Name()));
      sub->setEnabled(it->Enabled);
      FillMenu(sub, it);
      // A parent item's click runs as its sub-menu opens (it may set marks).
      connect(sub, &QMenu::aboutToShow, sub, [this, sub, it] {
        if (!Alive(it) || !it->OnClick) return;
        UserAction([it] { it->Click(); });
        // The click may change marks or items, so the sub-menu is filled again if the item still
        // exists.
        if (Alive(it)) FillMenu(sub, it);
      });
      continue;
    }
    QAction* a = menu->addAction(Q(it->Caption()));
    a->setObjectName(Q(it->Name()));
    a->setEnabled(it->Enabled);
    if (!it->Hint().empty()) a->setToolTip(Q(it->Hint()));
    // The key is shown beside the item; the main window's shortcut runs it.
    if (QKeySequence key = ShortcutOf(*it); !key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetShortcut);
    }
    if (it->RadioItem) {
      QActionGroup*& g = groups[it->GroupIndex];
      if (!g) g = new QActionGroup(menu);
      a->setActionGroup(g);
    }
    // A radio item is always checkable; any other item only when it is checked now. A refill picks
    // up later changes.
    if (it->Checked || it->RadioItem) {
      a->setCheckable(true);
      a->setChecked(it->Checked);
    }
    connect(a, &QAction::triggered, this, [this, it] {
      // Run only if the item still exists when chosen.
      if (Alive(it)) UserAction([it] { it->Click(); });
    });
  }
}

void Renderer::UserAction(const std::function<void()>& action) {
  try {
    // Any exception derived from std::exception becomes a warning box with its message; other
    // exceptions are not caught here.
    action();
  } catch (const std::exception& e) {
    MessageDlg(e.what(), TMsgDlgType::mtWarning, mbOK);
  }
  // Posted messages are delivered before AfterUserAction runs.
  Application()->ProcessMessages();
  if (AfterUserAction) AfterUserAction();
}

}  // namespace kestrin::qt
