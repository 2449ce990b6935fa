// The Qt widgets of the controls.
#include "host/qt/Widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

#include "host/qt/QtPaint.h"

namespace kestrin::qt {

// Combines the key modifiers and the held mouse buttons into the model's shift-state bits.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
  // Any button other than right or middle counts as left, no button included.
  return b == Qt::RightButton    ? TMouseButton::mbRight
         : b == Qt::MiddleButton ? TMouseButton::mbMiddle
                                 : TMouseButton::mbLeft;
}

void ForwardMouse(TControl* c, QMouseEvent* e, bool press, bool dbl) {
  if (!c) return;
  QPoint at = e->position().toPoint();
  // On a release the released button is no longer in buttons(), so button() is added to keep it in
  // the state. A double click adds ssDouble.
  TShiftState shift = ShiftOf(e->modifiers(), e->buttons() | e->button()) | (dbl ? ssDouble : 0);
  // The action runs before UserAction returns, so capturing by reference is enough here.
  Renderer::Instance()->UserAction([&] {
    if (press) {
      if (c->OnMouseDown) c->OnMouseDown(c, ButtonOf(e->button()), shift, at.x(), at.y());
      // For a left double click the model gets its mouse-down first, then DblClick.
      if (dbl && e->button() == Qt::LeftButton) c->DblClick();
    } else {
      if (c->OnMouseUp) c->OnMouseUp(c, ButtonOf(e->button()), shift, at.x(), at.y());
    }
  });
}

// A click is a left press and release on the same control.
static void ClickOnRelease(BoundWidget* b, QWidget* w, QMouseEvent* e) {
  // The model is read again after the mouse-up handler, because that handler may free the control
  // and detach the widget.
  TControl* c = b->Model();
  ForwardMouse(c, e, false, false);
  c = b->Model();
  // A release outside the widget's rectangle is no click.
  if (c && e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint()))
    Renderer::Instance()->UserAction([c] { c->Click(); });
}

// Cursor values other than these two show the arrow.
Qt::CursorShape CursorShapeOf(int cursor) {
  switch (cursor) {
    case crHourGlass:
      return Qt::WaitCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

static void Fill(QWidget* w, TColor color) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  w->setPalette(pal);
  // The background is painted only with automatic fill on; setting the palette alone does not
  // paint it.
  w->setAutoFillBackground(true);
}

// ---- containers --------------------------------------------------------------

KContainer::KContainer(TControl* c) {
  Attach(c);
}

void KContainer::Sync(const std::string& property) {
  if (property.empty() || property == "Color") Fill(this, model_->Color);
}

void KContainer::mousePressEvent(QMouseEvent* e) {
  ForwardMouse(model_, e, true, false);
}
void KContainer::mouseReleaseEvent(QMouseEvent* e) {
  ClickOnRelease(this, this, e);
}
void KContainer::mouseDoubleClickEvent(QMouseEvent* e) {
  ForwardMouse(model_, e, true, true);
}

KPanel::KPanel(TControl* c) {
  Attach(c);
}

void KPanel::Sync(const std::string& property) {
  if (property.empty() || property == "Color") Fill(this, model_->Color);
  // The caption and bevel are painted in paintEvent, so they need only a repaint.
  if (property.empty() || property == "Caption" || property == "BevelOuter") update();
}

void KPanel::paintEvent(QPaintEvent*) {
  auto* panel = dynamic_cast<TPanel*>(model_);
  if (!panel) return;
  QPainter p(this);
  QRect r = rect();
  // 0 draws no bevel; 2 swaps light and dark.
  int bevel = panel->BevelOuter;  // 0 none, 1 raised, 2 lowered
  if (bevel != 0) {
    QColor light(255, 255, 255), dark(160, 160, 160);
    if (bevel == 2) std::swap(light, dark);
    // Light lines go on the top and left edges, dark ones on the bottom and right, so the panel
    // looks raised.
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
  if (!panel->Caption().empty()) {
    p.setPen(ToQColor(panel->Font.Color()));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, Q(panel->Caption()));
  }
}

void KPanel::mousePressEvent(QMouseEvent* e) {
  ForwardMouse(model_, e, true, false);
}
void KPanel::mouseReleaseEvent(QMouseEvent* e) {
  ClickOnRelease(this, this, e);
}
void KPanel::mouseDoubleClickEvent(QMouseEvent* e) {
  ForwardMouse(model_, e, true, true);
}

// Children are placed on inner_. It is not resized with the viewport, because ChildrenMoved sets
// its size.
KScrollBox::KScrollBox(TControl* c) : inner_(new QWidget) {
  Attach(c);
  setFrameShape(QFrame::NoFrame);
  setWidget(inner_);
  setWidgetResizable(false);
  inner_->setAutoFillBackground(true);
  Fill(inner_, c->Color);
}

void KScrollBox::ChildrenMoved() {
  auto* box = dynamic_cast<TWinControl*>(model_);
  if (!box) return;
  // Content is the viewport's size or the furthest visible child edge, whichever is bigger, so
  // scroll bars appear only when children reach past the view. For example, viewport 300x200 and a
  // child at left 250 with width 100 give 350x200.
  QSize need = viewport()->size();
  for (int i = 0; i < box->ControlCount(); ++i) {
    TControl* k = box->Controls(i);
    if (!k->Visible) continue;
    need = need.expandedTo(QSize(k->Left + k->Width, k->Top + k->Height));
  }
  inner_->resize(need);
}

void KScrollBox::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  // A new viewport size changes the content's lower bound.
  ChildrenMoved();
}

KPageScroller::KPageScroller(TControl* c)
    : left_(new QToolButton(this)), right_(new QToolButton(this)) {
  Attach(c);
  left_->setArrowType(Qt::LeftArrow);
  right_->setArrowType(Qt::RightArrow);
  left_->setAutoRepeat(true);
  right_->setAutoRepeat(true);
  left_->hide();
  right_->hide();
  connect(left_, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(right_, &QToolButton::clicked, this, [this] { Step(1); });
}

QPoint KPageScroller::ChildOffset(const TControl* child) const {
  auto* ps = dynamic_cast<TPageScroller*>(model_);
  // Only the scrolled control is shifted, left by Position.
  if (ps && child == ps->Control) return {-ps->Position, 0};
  return {};
}

void KPageScroller::Step(int direction) {
  auto* ps = dynamic_cast<TPageScroller*>(model_);
  if (!ps || !ps->Control) return;
  int most = std::max(0, Renderer::Instance()->ShownWidth(ps->Control) - ps->Width);
  // A step is half the scroller's width, at least 20 pixels, kept within 0 and the shown width
  // minus the scroller's width. For example, width 300, shown 800 and Position 0 give most 500 and
  // pos 150.
  int pos = std::clamp(ps->Position + direction * std::max(20, ps->Width / 2), 0, most);
  // The model's Position notice moves the control through OnChange.
  Renderer::Instance()->UserAction([ps, pos] { ps->Position = pos; });
}

void KPageScroller::ChildrenMoved() {
  // Children moving may change the shown width, so the arrows are checked again.
  Sync("Position");
}

void KPageScroller::Sync(const std::string& property) {
  auto* ps = dynamic_cast<TPageScroller*>(model_);
  if (!ps) return;
  if (property.empty() || property == "Color") Fill(this, ps->Color);
  // Each Sync, whatever the property, works out again which arrows show.
  const int shown = ps->Control ? Renderer::Instance()->ShownWidth(ps->Control) : 0;
  bool scrolls = ps->Control && shown > ps->Width;
  // Arrows are 14 pixels wide and as high as the scroller, one at each end.
  int w = 14, h = height();
  left_->setGeometry(0, 0, w, h);
  right_->setGeometry(width() - w, 0, w, h);
  left_->setVisible(scrolls && ps->Position > 0);
  // The left arrow shows once scrolled; the right one while part of the control lies beyond the
  // right edge.
  right_->setVisible(scrolls && ps->Position + ps->Width < shown);
  // Raised, so the scrolled control does not cover them.
  left_->raise();
  right_->raise();
}

KToolBar::KToolBar(TControl* c) : chevron_(new QToolButton(this)), overflowMenu_(new QMenu(this)) {
  Attach(c);
  Fill(this, c->Color);
  chevron_->setObjectName(Q(c->Name() + "More"));
  chevron_->setText(QString::fromUtf8("»"));
  chevron_->setAutoRaise(true);
  chevron_->setPopupMode(QToolButton::InstantPopup);
  chevron_->setStyleSheet(
      "QToolButton { font-weight: bold; } QToolButton::menu-indicator { image: none; }");
  chevron_->setMenu(overflowMenu_);
  chevron_->hide();
  // The overflow menu is built each time it opens, from the buttons the last fit left out.
  connect(overflowMenu_, &QMenu::aboutToShow, this, [this] { FillOverflowMenu(); });
}

QSize KToolBar::sizeHint() const {
  // The width the buttons need, at least 1, which a MayNarrow root's host asks for. The height is
  // the model's.
  return model_ ? QSize(std::max<int>(needed_, 1), model_->Height) : QFrame::sizeHint();
}

QSize KToolBar::minimumSizeHint() const {
  // A host may narrow the bar to 24 pixels or less, leaving the rest to the » button.
  return QSize(std::min(sizeHint().width(), 24), sizeHint().height());
}

void KToolBar::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  FitButtons();
}

void KToolBar::ChildrenMoved() {
  FitButtons();
}

void KToolBar::FitButtons() {
  auto* bar = dynamic_cast<TWinControl*>(model_);
  // fitting_ stops a nested call, since the geometry changes below may resize the bar again.
  if (!bar || fitting_) return;
  fitting_ = true;
  // Side by side in the model's order, each as wide as it needs.
  struct Placed {
    TControl* Control;
    QWidget* Widget;
    int Left, Width;
  };
  std::vector<Placed> placed;
  for (int i = 0; i < bar->ControlCount(); ++i) {
    TControl* c = bar->Controls(i);
    QWidget* w = Renderer::Instance()->WidgetOf(c);
    if (!w) continue;
    // A tool button with a caption is at least as wide as its text needs; other controls keep
    // their model width.
    const int need = dynamic_cast<TToolButton*>(c) && !c->Caption().empty()
                         ? std::max<int>(c->Width, w->sizeHint().width())
                         : c->Width;
    placed.push_back({c, w, c->Left, need});
  }
  // Order comes from the model's Left, and positions are packed from 0. Hidden controls keep their
  // model Left and take no room.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.Left < b.Left; });
  int x = 0;
  for (Placed& p : placed) {
    if (!p.Control->Visible) continue;
    p.Left = x;
    x += p.Width;
  }
  if (x != needed_) {
    needed_ = x;
    // A new total width makes a host layout ask the sizeHint again.
    updateGeometry();
  }
  // With a » button, what does not fit beside it goes behind it.
  const int chevronWidth = chevron_->sizeHint().width();
  // When the buttons overflow, the » button's width is reserved. For example, width 200, total 260
  // and » width 20 give room 180, so a button at 150 with width 40 goes behind the »; a control
  // that is no tool button is only hidden.
  const int room = x > width() ? width() - chevronWidth : width();
  overflow_.clear();
  for (const Placed& p : placed) {
    const bool fits = p.Left + p.Width <= room;
    p.Widget->setGeometry(p.Left, p.Control->Top, p.Width, p.Control->Height);
    p.Widget->setVisible(p.Control->Visible && fits);
    if (p.Control->Visible && !fits)
      if (auto* b = dynamic_cast<TToolButton*>(p.Control)) overflow_.push_back(b);
  }
  chevron_->setVisible(!overflow_.empty());
  if (!overflow_.empty()) {
    chevron_->setGeometry(width() - chevronWidth, 0, chevronWidth, height());
    chevron_->raise();
  }
  fitting_ = false;
}

void KToolBar::FillOverflowMenu() {
  // Sub-menus of the last build stay children of the menu after clear(), so they are deleted here.
  for (QMenu* sub : overflowMenu_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
    sub->deleteLater();
  overflowMenu_->clear();
  for (TToolButton* b : overflow_) {
    // A button that has lost its widget is left out.
    if (!Renderer::Instance()->WidgetOf(b)) continue;
    if (b->DropdownMenu) {
      QMenu* sub = overflowMenu_->addMenu(Q(b->Caption()));
      sub->setObjectName(Q(b->Name()));
      sub->setEnabled(b->Enabled);
      TPopupMenu* pm = b->DropdownMenu;
      // The sub-menu is filled only as it opens, after the menu's OnPopup has run.
      connect(sub, &QMenu::aboutToShow, sub, [sub, pm] {
        if (pm->OnPopup) Renderer::Instance()->UserAction([pm] { pm->OnPopup(pm); });
        Renderer::Instance()->FillMenu(sub, pm->Items());
      });
    } else {
      QAction* a = overflowMenu_->addAction(Q(b->Caption()));
      a->setObjectName(Q(b->Name()));
      a->setEnabled(b->Enabled);
      connect(a, &QAction::triggered, this,
              [b] { Renderer::Instance()->UserAction([b] { b->Click(); }); });
    }
  }
}

KFormArea::KFormArea(TControl* c) {
  Attach(c);
  Fill(this, c->Color);
}

// ---- tool buttons ------------------------------------------------------------

KToolButton::KToolButton(TControl* c) {
  // Text-only: the caption is all it shows.
  Attach(c);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setAutoRaise(true);
  connect(this, &QToolButton::clicked, this, [this] {
    // The model is read at click time, so a detached button does nothing.
    auto* b = dynamic_cast<TToolButton*>(model_);
    if (!b) return;
    // A drop-down button without a click handler opens its menu instead.
    if (b->DropdownMenu && !b->OnClick && menu_) {
      showMenu();
      return;
    }
    Renderer::Instance()->UserAction([b] { b->Click(); });
  });
}

void KToolButton::Sync(const std::string& property) {
  auto* b = dynamic_cast<TToolButton*>(model_);
  if (!b) return;
  if (property.empty() || property == "Caption") setText(Q(b->Caption()));
  if (property.empty() || property == "Hint" || property == "ShowHint")
    setToolTip(b->ShowHint ? Q(b->Hint()) : QString());
  if (property.empty() || property == "Style" || property == "DropdownMenu") {
    // A menu exists only while the button is a drop-down with a menu. MenuButtonPopup gives it a
    // separate arrow part.
    bool drop = b->Style == TToolButtonStyle::tbsDropDown && b->DropdownMenu;
    if (drop && !menu_) {
      menu_ = new QMenu(this);
      connect(menu_, &QMenu::aboutToShow, this, [this] {
        auto* tb = dynamic_cast<TToolButton*>(model_);
        // Rebuilt on every opening, after OnPopup has had the chance to change it.
        menu_->clear();
        if (!tb || !tb->DropdownMenu) return;
        TPopupMenu* pm = tb->DropdownMenu;  // the model keeps it for as long as the button shows it
        if (pm->OnPopup) Renderer::Instance()->UserAction([pm] { pm->OnPopup(pm); });
        // OnPopup may free the button, so the menu is filled only while it is still attached.
        if (model_) Renderer::Instance()->FillMenu(menu_, pm->Items());
      });
      setMenu(menu_);
      setPopupMode(QToolButton::MenuButtonPopup);
    } else if (!drop && menu_) {
      // The menu is taken off the button before being deleted later, since the button may still be
      // using it now.
      setMenu(nullptr);
      menu_->deleteLater();
      menu_ = nullptr;
    }
    setCheckable(b->Style == TToolButtonStyle::tbsCheck);
    // Separators are always disabled, so they cannot be clicked.
    setEnabled(b->Enabled && b->Style != TToolButtonStyle::tbsSeparator);
  }
}

void KToolButton::paintEvent(QPaintEvent* e) {
  auto* b = dynamic_cast<TToolButton*>(model_);
  if (b && b->Style == TToolButtonStyle::tbsSeparator) {
    QPainter p(this);
    p.setPen(QColor(160, 160, 160));
    // A separator is a grey vertical line in the middle, 2 pixels clear of the top and bottom.
    p.drawLine(width() / 2, 2, width() / 2, height() - 3);
    return;
  }
  QToolButton::paintEvent(e);
}

// ---- buttons -----------------------------------------------------------------

KButton::KButton(TControl* c) {
  Attach(c);
  // Not auto-default, so Enter in a dialog does not press this button.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    // The model is copied, since the click may detach this widget while it runs.
    if (TControl* m = model_) Renderer::Instance()->UserAction([m] { m->Click(); });
  });
}

void KButton::Sync(const std::string& property) {
  auto* b = dynamic_cast<TButton*>(model_);
  if (!b) return;
  if (property.empty() || property == "Caption") setText(Q(b->Caption()));
  if (property.empty() || property == "Glyph") setIcon(GlyphIcon(b->Glyph()));
  // A button coloured by its owner (a calendar's chosen day) shows its colour
  // and its font's colour; others keep the style's look.
  if (property.empty() || property == "Color" || property == "Font") {
    QString style;
    if (b->Color != clBtnFace) style += "background: " + ToQColor(b->Color).name() + ";";
    if (b->Font.Color() != clWindowText)
      style += "color: " + ToQColor(b->Font.Color()).name() + ";";
    // An empty style sheet gives the button back the style's own look.
    setStyleSheet(style.isEmpty() ? QString() : "QPushButton { " + style + " }");
  }
}

KCheckBox::KCheckBox(TControl* c) {
  Attach(c);
  connect(this, &QCheckBox::clicked, this, [this] {
    if (TControl* m = model_) Renderer::Instance()->UserAction([m] { m->Click(); });
    // The box then shows the model's Checked, not Qt's own toggle, for example when the click
    // handler kept the old value.
    if (model_) Sync("Checked");
  });
}

void KCheckBox::Sync(const std::string& property) {
  auto* b = dynamic_cast<TCheckBox*>(model_);
  if (!b) return;
  if (property.empty() || property == "Caption") setText(Q(b->Caption()));
  if (property.empty() || property == "Checked") {
    // Keeps setChecked from emitting signals while the model's value is shown.
    QSignalBlocker block(this);
    setChecked(b->Checked);
  }
}

// ---- line editors ------------------------------------------------------------

namespace {

// Points into an edit's or combo box's text and selection. All are null for other kinds, and
// callers test Text.
struct TextTarget {
  Prop<std::string>* Text = nullptr;
  Prop<int>* SelStart = nullptr;
  Prop<int>* SelLength = nullptr;
};

TextTarget TargetOf(TWinControl* w) {
  if (auto* e = dynamic_cast<TEdit*>(w)) return {&e->Text, &e->SelStart, &e->SelLength};
  if (auto* c = dynamic_cast<TComboBox*>(w)) return {&c->Text, &c->SelStart, &c->SelLength};
  return {};
}

// Positions: the model counts UTF-8 bytes, Qt counts UTF-16 units.
int QtPos(const std::string& text, int bytes) {
  // For example, in "aé" (3 bytes), 3 bytes give "aé", which is 2 UTF-16 units. Out-of-range
  // counts are clamped first.
  bytes = std::clamp(bytes, 0, static_cast<int>(text.size()));
  return static_cast<int>(Q(text.substr(0, static_cast<size_t>(bytes))).size());
}

int BytePos(const QString& text, int pos) {
  // For example, in "aé", position 2 gives 3 bytes.
  return static_cast<int>(text.left(pos).toUtf8().size());
}

}  // namespace

// routing_ is set while the widget shows the model or hands it keys. Then the widget's own
// selection and edit signals are not sent back to the model.
KLineEdit::KLineEdit(TWinControl* target, QWidget* parent) : QLineEdit(parent), target_(target) {
  connect(this, &QLineEdit::selectionChanged, this, [this] {
    if (!routing_) PushSelection();
  });
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
    if (!routing_) PushSelection();
  });
  // Changes that come by other ways than keys (pasting with the mouse, undo).
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (routing_ || !target_) return;
    TWinControl* w = target_;
    std::string s = S(t);
    Renderer::Instance()->UserAction([w, s] {
      if (auto* e = dynamic_cast<TEdit*>(w)) {
        e->SetText(s);
      } else if (auto* c = dynamic_cast<TComboBox*>(w)) {
        // A combo box gets its text directly, and its OnChange is called here.
        c->Text = s;
        if (c->OnChange) c->OnChange(c);
      }
    });
  });
}

// Writes the widget's selection into the model in bytes. For example, in "aéb" with 'é' selected,
// start 1 and length 1 give SelStart 1 and SelLength 2.
void KLineEdit::PushSelection() {
  TextTarget t = TargetOf(target_);
  if (!t.Text) return;
  // The earlier routing_ value is put back, so a nested call leaves the caller's state as it was.
  bool saved = routing_;
  routing_ = true;
  QString q = text();
  int start = hasSelectedText() ? selectionStart() : cursorPosition();
  int len = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
  int b0 = BytePos(q, start), b1 = BytePos(q, start + len);
  *t.SelStart = b0;
  *t.SelLength = b1 - b0;
  routing_ = saved;
}

void KLineEdit::ShowModel() {
  TextTarget t = TargetOf(target_);
  if (!t.Text) return;
  bool saved = routing_;
  routing_ = true;
  const std::string& s = *t.Text;
  // The text is set only when it differs, then the caret or selection is put back from the model's
  // byte positions.
  if (S(text()) != s) setText(Q(s));
  int start = QtPos(s, *t.SelStart);
  int end = QtPos(s, *t.SelStart + *t.SelLength);
  if (end > start)
    setSelection(start, end - start);
  else
    setCursorPosition(start);
  routing_ = saved;
}

void KLineEdit::Key(char k) {
  TWinControl* w = target_;
  routing_ = true;
  // The model, not Qt, edits the text. The widget then shows the result, if it is still attached.
  Renderer::Instance()->UserAction([w, k] { w->KeyPress(k); });
  routing_ = false;
  if (target_) ShowModel();
}

// Each UTF-8 byte goes to the model as its own KeyPress, so 'é' makes two calls. Typing stops if
// the widget is detached part way through.
void KLineEdit::Type(const std::string& bytes) {
  TWinControl* w = target_;
  routing_ = true;
  Renderer::Instance()->UserAction([this, w, bytes] {
    for (char ch : bytes)
      if (target_) w->KeyPress(ch);
  });
  routing_ = false;
  if (target_) ShowModel();
}

void KLineEdit::keyPressEvent(QKeyEvent* e) {
  // A detached editor behaves as a plain line edit.
  if (!target_) return QLineEdit::keyPressEvent(e);
  if (e->matches(QKeySequence::Paste)) {
    PushSelection();
    // Only the first line of the clipboard is typed, without carriage returns.
    QString t = QApplication::clipboard()->text().section('\n', 0, 0).remove('\r');
    Type(S(t));
    return;
  }
  if (e->matches(QKeySequence::Cut)) {
    // The selected text is copied, then deleted by the model as a Backspace over the selection.
    if (hasSelectedText()) {
      QApplication::clipboard()->setText(selectedText());
      PushSelection();
      Key(VK_BACK);
    }
    return;
  }
  switch (e->key()) {
    case Qt::Key_Backspace:
      // The model deletes the selection, or the character before the caret, so it must know the
      // current selection.
      PushSelection();
      Key(VK_BACK);
      return;
    case Qt::Key_Delete: {
      PushSelection();
      TextTarget t = TargetOf(target_);
      if (!hasSelectedText()) {
        int p = cursorPosition();
        // Delete at the end of the text does nothing.
        if (p >= text().size()) return;
        // The character after the caret, as a one-character selection.
        int next = p + (text().at(p).isHighSurrogate() ? 2 : 1);
        *t.SelLength = BytePos(text(), next) - BytePos(text(), p);
      }
      Key(VK_BACK);
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      PushSelection();
      Key(VK_RETURN);
      return;
    case Qt::Key_Escape:
      Key(27);
      e->ignore();  // a dialog may close on Escape
      return;
    default:
      break;
  }
  QString t = e->text();
  bool printable = !t.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
  // Text containing control characters, or typed with Ctrl or Meta, is not typed into the model.
  for (QChar ch : t) printable = printable && ch.unicode() >= 0x20 && ch.unicode() != 0x7F;
  if (printable) {
    PushSelection();
    Type(S(t));
    return;
  }
  // Other keys, such as arrows and Home, are left to Qt. Selection changes then reach the model
  // through the signals.
  QLineEdit::keyPressEvent(e);
}

void KLineEdit::inputMethodEvent(QInputMethodEvent* e) {
  // Only committed text goes to the model. The preedit text is passed on without it, so composing
  // goes on showing.
  if (!target_ || e->commitString().isEmpty()) return QLineEdit::inputMethodEvent(e);
  PushSelection();
  Type(S(e->commitString()));
  QInputMethodEvent rest(e->preeditString(), e->attributes());
  QLineEdit::inputMethodEvent(&rest);
}

// The editor's target is the control itself.
KEdit::KEdit(TControl* c) : KLineEdit(dynamic_cast<TWinControl*>(c)) {
  Attach(c);
}

void KEdit::Detach() {
  // The editor is cut off too, so its handlers stop reaching the model.
  DetachTarget();
  BoundWidget::Detach();
}

void KEdit::Sync(const std::string& property) {
  auto* e = dynamic_cast<TEdit*>(model_);
  if (!e) return;
  if (property.empty() || property == "Text" || property == "SelStart" || property == "SelLength")
    ShowModel();
  if (property.empty() || property == "ReadOnly") setReadOnly(e->ReadOnly);
  if (property.empty() || property == "Color") {
    QPalette pal = palette();
    // Color is the text area's background, the Base role.
    pal.setColor(QPalette::Base, ToQColor(e->Color));
    setPalette(pal);
  }
}

// ---- combo box ---------------------------------------------------------------

KComboBox::KComboBox(TControl* c) {
  Attach(c);
  // Typed text is never added to the list.
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(20);
  connect(this, &QComboBox::activated, this, [this](int i) {
    // Activations caused by Sync are ignored.
    if (syncing_) return;
    if (auto* cb = dynamic_cast<TComboBox*>(model_))
      Renderer::Instance()->UserAction([cb, i] { cb->Choose(i); });
    // Shows the index the model chose, which may differ from the clicked one.
    if (model_) Sync("ItemIndex");
  });
}

void KComboBox::Detach() {
  if (edit_) edit_->DetachTarget();
  BoundWidget::Detach();
}

void KComboBox::Sync(const std::string& property) {
  auto* cb = dynamic_cast<TComboBox*>(model_);
  if (!cb) return;
  syncing_ = true;
  QSignalBlocker block(this);
  bool editable = cb->Style == TComboBoxStyle::csDropDown;
  if (property.empty() || property == "Style") {
    if (editable && !edit_) {
      // An editable combo box edits through a KLineEdit aimed at the combo box. The completer is
      // removed, so Qt completes no text behind the model.
      setEditable(true);
      edit_ = new KLineEdit(cb, this);
      setLineEdit(edit_);
      setCompleter(nullptr);
    } else if (!editable && edit_) {
      // Clearing edit_ first means later Syncs no longer use it once setEditable(false) drops the
      // line edit.
      edit_ = nullptr;
      setEditable(false);
    }
  }
  if (property.empty() || property == "Items" || property == "Style") {
    clear();
    // The list is rebuilt whenever the items or the style change.
    for (int i = 0; i < cb->Items.Count(); ++i) addItem(Q(cb->Items[i]));
  }
  if (property.empty() || property == "Items" || property == "Style" || property == "ItemIndex")
    setCurrentIndex(cb->ItemIndex);
  // The editable text and selection are shown again on every Sync.
  if (edit_) edit_->ShowModel();
  syncing_ = false;
}

void KComboBox::keyPressEvent(QKeyEvent* e) {
  auto* cb = dynamic_cast<TComboBox*>(model_);
  QString t = e->text();
  // A list combo box hears typed characters too (its key filter may act).
  if (cb && !edit_ && t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() < 0x7F &&
      !(e->modifiers() & Qt::ControlModifier)) {
    char k = static_cast<char>(t[0].unicode());
    char left = 0;
    Renderer::Instance()->UserAction([&] { left = cb->KeyPress(k); });
    // A result of 0 means the model used the key, so Qt does not see it. A detached widget also
    // stops here.
    if (!model_ || left == 0) return;
  }
  QComboBox::keyPressEvent(e);
}

// ---- list box ----------------------------------------------------------------

KListBox::KListBox(TControl* c) {
  Attach(c);
  // Changes made by Sync are not sent back to the model.
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (!syncing_) PushSelection();
  });
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
    if (TControl* m = model_) Renderer::Instance()->UserAction([m] { m->DblClick(); });
  });
}

void KListBox::PushSelection() {
  auto* lb = dynamic_cast<TListBox*>(model_);
  if (!lb) return;
  // Read every row first: the model's notices re-show the selection.
  std::vector<bool> sel;
  for (int i = 0; i < count(); ++i) sel.push_back(item(i)->isSelected());
  int current = currentRow();
  Renderer::Instance()->UserAction([lb, sel, current] {
    if (lb->MultiSelect) {
      // Multi-select sets every row; single-select takes the current row if it is selected, else
      // -1.
      for (size_t i = 0; i < sel.size(); ++i) lb->SetSelected(static_cast<int>(i), sel[i]);
    } else {
      lb->ItemIndex = current >= 0 && current < static_cast<int>(sel.size()) &&
                              sel[static_cast<size_t>(current)]
                          ? current
                          : -1;
    }
    if (lb->OnClick) lb->OnClick(lb);
  });
  // The widget then shows the selection the model kept.
  if (model_) Sync("Selected");
}

void KListBox::mousePressEvent(QMouseEvent* e) {
  auto* lb = dynamic_cast<TListBox*>(model_);
  const int row = indexAt(e->position().toPoint()).row();
  // Plain clicks, and clicks in single-select lists, get Qt's handling.
  if (!lb || !lb->MultiSelect || row < 0 || e->button() != Qt::LeftButton) {
    QListWidget::mousePressEvent(e);
    return;
  }
  if (!(e->modifiers() & Qt::ShiftModifier) || anchor_ < 0 || anchor_ >= count()) {
    // A click without Shift sets the anchor for later Shift ranges.
    anchor_ = row;
    QListWidget::mousePressEvent(e);
    return;
  }
  // The range takes the state of the row it starts from.
  const bool on = item(anchor_)->isSelected();
  syncing_ = true;
  // For example, with anchor row 2 selected, a Shift-click on row 5 selects rows 2 to 5. syncing_
  // keeps these changes from being sent one by one; one PushSelection sends them all.
  for (int i = std::min(anchor_, row); i <= std::max(anchor_, row); ++i) item(i)->setSelected(on);
  // Moves the current row without changing the selection.
  setCurrentRow(row, QItemSelectionModel::NoUpdate);
  syncing_ = false;
  PushSelection();
}

void KListBox::Sync(const std::string& property) {
  auto* lb = dynamic_cast<TListBox*>(model_);
  if (!lb) return;
  syncing_ = true;
  QSignalBlocker block(this);
  if (property.empty() || property == "MultiSelect")
    setSelectionMode(lb->MultiSelect ? QAbstractItemView::MultiSelection
                                     : QAbstractItemView::SingleSelection);
  if (property.empty() || property == "Items") {
    clear();
    for (int i = 0; i < lb->Items.Count(); ++i) addItem(Q(lb->Items[i]));
  }
  // Every row's selection and the current row are shown again on each Sync, whatever the property.
  for (int i = 0; i < count(); ++i) item(i)->setSelected(lb->Selected(i));
  if (lb->ItemIndex >= 0 && lb->ItemIndex < count())
    setCurrentRow(lb->ItemIndex, QItemSelectionModel::NoUpdate);
  if ((property.empty() || property == "Items" || property == "TopIndex") && lb->TopIndex >= 0 &&
      lb->TopIndex < count())
    scrollToItem(item(lb->TopIndex), QAbstractItemView::PositionAtTop);
  syncing_ = false;
}

// ---- radio group -------------------------------------------------------------

KRadioGroup::KRadioGroup(TControl* c) : group_(new QButtonGroup(this)) {
  Attach(c);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(3, 0, 3, 0);
  grid->setSpacing(0);
  grid->setHorizontalSpacing(2);
  // The query panel's boxes are one button row high under their title: keep
  // the title in the top margin and the buttons tight below it.
  setStyleSheet(
      "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 12px; "
      "padding: 2px 2px 1px 2px; }"
      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; "
      "padding: 0px 2px; }"
      "QRadioButton { spacing: 2px; }");
  // Button ids are item indexes, so the id is the new ItemIndex. The model's result is shown
  // afterwards.
  connect(group_, &QButtonGroup::idClicked, this, [this](int i) {
    if (auto* rg = dynamic_cast<TRadioGroup*>(model_))
      Renderer::Instance()->UserAction([rg, i] { rg->SetItemIndex(i); });
    if (model_) Sync("ItemIndex");
  });
}

void KRadioGroup::Rebuild() {
  auto* rg = dynamic_cast<TRadioGroup*>(model_);
  for (QAbstractButton* b : group_->buttons()) {
    group_->removeButton(b);
    // The old buttons are deleted before the new ones are laid out.
    delete b;
  }
  auto* grid = static_cast<QGridLayout*>(layout());
  int n = rg->Items.Count();
  int cols = std::max(1, static_cast<int>(rg->Columns));
  // For example, 5 items in 2 columns give 3 per column: items 0 to 2 in column 0 and items 3 and
  // 4 in column 1.
  int perColumn = std::max(1, (n + cols - 1) / cols);  // items fill the columns top to bottom
  for (int i = 0; i < n; ++i) {
    auto* b = new QRadioButton(Q(rg->Items[i]), this);
    group_->addButton(b, i);
    grid->addWidget(b, i % perColumn, i / perColumn);
  }
  // Sync compares this count with the model's, so a change in the number of items rebuilds the
  // buttons even without an "Items" notice.
  builtCount_ = n;
}

void KRadioGroup::Sync(const std::string& property) {
  auto* rg = dynamic_cast<TRadioGroup*>(model_);
  if (!rg) return;
  if (property.empty() || property == "Caption") setTitle(Q(rg->Caption()));
  // Rebuilds when the items or the column count change.
  if (property.empty() || property == "Items" || property == "Columns" ||
      builtCount_ != rg->Items.Count())
    Rebuild();
  QSignalBlocker block(group_);
  // An exclusive group will not uncheck its checked button, so exclusivity is off while the
  // buttons take the model's index. An index that matches no button, such as -1, leaves all of
  // them unchecked.
  group_->setExclusive(false);
  for (QAbstractButton* b : group_->buttons()) b->setChecked(group_->id(b) == rg->ItemIndex());
  group_->setExclusive(true);
}

// ---- memo --------------------------------------------------------------------

KMemo::KMemo(TControl* c) {
  Attach(c);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    auto* m = dynamic_cast<TMemo*>(model_);
    if (syncing_ || !m) return;
    std::string text = S(toPlainText());
    // While the model takes the text, its own Lines notice back is ignored by Sync.
    syncing_ = true;
    Renderer::Instance()->UserAction([m, text] { m->Lines.SetText(text); });
    syncing_ = false;
  });
}

void KMemo::Sync(const std::string& property) {
  auto* m = dynamic_cast<TMemo*>(model_);
  if (!m || syncing_) return;
  syncing_ = true;
  if (property.empty() || property == "Lines") {
    QString text;
    // The lines are joined with \n. The text is set only if it differs, so the caret stays where
    // it is.
    for (int i = 0; i < m->Lines.Count(); ++i) text += (i ? "\n" : "") + Q(m->Lines[i]);
    if (text != toPlainText()) setPlainText(text);
  }
  if (property.empty() || property == "ReadOnly") setReadOnly(m->ReadOnly);
  if (property.empty() || property == "WordWrap")
    setLineWrapMode(m->WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  if (property.empty() || property == "ScrollBars") {
    int sb = m->ScrollBars;
    // Bit 1 keeps the horizontal bar always on, bit 2 the vertical one; 3 keeps both on.
    setHorizontalScrollBarPolicy(sb & 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(sb & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  }
  syncing_ = false;
}

// ---- label, gauge, image -----------------------------------------------------

KLabel::KLabel(TControl* c) {
  Attach(c);
  // Plain text, so markup in a caption shows literally.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void KLabel::Sync(const std::string& property) {
  if (property.empty() || property == "Caption") setText(Q(model_->Caption()));
  if (property.empty() || property == "Font") {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ToQColor(model_->Font.Color()));
    setPalette(pal);
  }
  if (auto* l = dynamic_cast<TLabel*>(model_); l && (property.empty() || property == "Alignment")) {
    setAlignment((l->Alignment == taCenter         ? Qt::AlignHCenter
                  : l->Alignment == taRightJustify ? Qt::AlignRight
                                                   : Qt::AlignLeft) |
                 Qt::AlignVCenter);
    // Right-aligned text keeps clear of its edge.
    setIndent(l->Alignment == taRightJustify ? 6 : -1);
  }
}

void KLabel::mousePressEvent(QMouseEvent* e) {
  ForwardMouse(model_, e, true, false);
}
void KLabel::mouseReleaseEvent(QMouseEvent* e) {
  ClickOnRelease(this, this, e);
}
void KLabel::mouseDoubleClickEvent(QMouseEvent* e) {
  ForwardMouse(model_, e, true, true);
}

KGauge::KGauge(TControl* c) {
  Attach(c);
  setTextVisible(true);
  setFormat("%p%");
  setAlignment(Qt::AlignCenter);
  // Times the repaints made for Progress in Sync.
  lastPaint_.start();
}

void KGauge::Sync(const std::string& property) {
  auto* g = dynamic_cast<TGauge*>(model_);
  if (!g) return;
  // The maximum is never below the minimum, and the value is kept inside the range. For example,
  // min 0 and max -5 give the range 0 to 0.
  setRange(g->MinValue, std::max<int>(g->MinValue, g->MaxValue));
  setValue(std::clamp<int>(g->Progress, g->MinValue, std::max<int>(g->MinValue, g->MaxValue)));
  // A Progress change repaints a shown gauge at once, at most once every 30 ms, so progress shows
  // while the model works without returning to the event loop.
  if (property == "Progress" && isVisible() && lastPaint_.elapsed() >= 30) {
    repaint();
    lastPaint_.restart();
  }
}

KImage::KImage(TControl* c) {
  Attach(c);
  setAlignment(Qt::AlignCenter);
}

void KImage::Sync(const std::string& property) {
  auto* im = dynamic_cast<TImage*>(model_);
  if (!im) return;
  // Picture is loaded as a file into a pixmap.
  if (property.empty() || property == "Picture") setPixmap(QPixmap(Q(im->Picture())));
  if (property.empty() || property == "Stretch") setScaledContents(im->Stretch);
}

// ---- splitter ----------------------------------------------------------------

KSplitter::KSplitter(TControl* c) {
  Attach(c);
}

void KSplitter::Sync(const std::string& property) {
  if (!model_) return;
  TAlign a = model_->Align;
  // A top- or bottom-aligned splitter drags vertically; every other splitter drags horizontally.
  setCursor(a == TAlign::alTop || a == TAlign::alBottom ? Qt::SplitVCursor : Qt::SplitHCursor);
}

// Finds the visible sibling with the same Align that touches the splitter on the side it follows.
// For example, an alLeft splitter takes the control whose right edge is its left edge. The first
// match wins, and other aligns find none.
TControl* KSplitter::Neighbour() const {
  TControl* s = model_;
  TWinControl* p = s ? s->Parent() : nullptr;
  if (!p) return nullptr;
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == s || !c->Visible || c->Align != s->Align) continue;
    switch (s->Align()) {
      case TAlign::alLeft:
        if (c->Left + c->Width == s->Left) return c;
        break;
      case TAlign::alRight:
        if (c->Left == s->Left + s->Width) return c;
        break;
      case TAlign::alTop:
        if (c->Top + c->Height == s->Top) return c;
        break;
      case TAlign::alBottom:
        if (c->Top == s->Top + s->Height) return c;
        break;
      default:
        break;
    }
  }
  return nullptr;
}

void KSplitter::mousePressEvent(QMouseEvent* e) {
  TControl* n = Neighbour();
  // Without a neighbour, or with a button other than left, no drag starts.
  if (!n || e->button() != Qt::LeftButton) return;
  bool vertical = model_->Align == TAlign::alTop || model_->Align == TAlign::alBottom;
  // Records the press position along the drag axis and the neighbour's size at that moment.
  pressAt_ = vertical ? e->globalPosition().toPoint().y() : e->globalPosition().toPoint().x();
  startSize_ = vertical ? n->Height : n->Width;
}

void KSplitter::mouseMoveEvent(QMouseEvent* e) {
  TControl* n = pressAt_ >= 0 ? Neighbour() : nullptr;
  if (!n) return;
  TAlign a = model_->Align;
  bool vertical = a == TAlign::alTop || a == TAlign::alBottom;
  int at = vertical ? e->globalPosition().toPoint().y() : e->globalPosition().toPoint().x();
  int delta = at - pressAt_;
  // For right and bottom splitters the neighbour grows as the splitter moves back. For example,
  // alRight with width 200, pressed at x 500 and moved to 480, gives width 220.
  if (a == TAlign::alRight || a == TAlign::alBottom) delta = -delta;
  // Never below 1 pixel.
  int size = std::max(1, startSize_ + delta);
  // The model takes the new size and lays out the parent again.
  Renderer::Instance()->UserAction([n, vertical, size] {
    if (vertical)
      n->Height = size;
    else
      n->Width = size;
  });
}

void KSplitter::mouseReleaseEvent(QMouseEvent*) {
  // Mouse moves stop dragging once pressAt_ is -1.
  pressAt_ = -1;
}

void KSplitter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A detached splitter paints clBtnFace.
  p.fillRect(rect(), ToQColor(model_ ? model_->Color() : clBtnFace));
}

}  // namespace kestrin::qt
