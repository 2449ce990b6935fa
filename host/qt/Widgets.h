// The Qt widget of each kind of control: panels, scroll boxes, page
// scrollers, tool bars and tool buttons with drop-down menus, buttons with
// pictures, check boxes, edits, combo boxes, list boxes, radio groups, memos,
// labels, gauges, images and splitters. Each shows its control's properties
// and hands the user's actions back to the control.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <vector>

#include "host/qt/Renderer.h"

class QButtonGroup;

namespace kestrin::qt {

// A plain area for controls (windowed controls without a kind of their own).
class KContainer : public QWidget, public BoundWidget {
 public:
  explicit KContainer(TControl* c);
  void Sync(const std::string& property) override;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// A panel: its colour, its bevel and its caption in the middle.
class KPanel : public QFrame, public BoundWidget {
 public:
  explicit KPanel(TControl* c);
  void Sync(const std::string& property) override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// A scroll box: scrolls its children when they reach past its edges.
class KScrollBox : public QScrollArea, public BoundWidget {
 public:
  explicit KScrollBox(TControl* c);
  QWidget* ChildArea() override { return inner_; }
  void ChildrenMoved() override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* inner_;
};

// A page scroller: shows its control shifted by Position, with arrow buttons
// when the control is wider than the scroller.
class KPageScroller : public QWidget, public BoundWidget {
 public:
  explicit KPageScroller(TControl* c);
  void Sync(const std::string& property) override;
  QPoint ChildOffset(const TControl* child) const override;
  void ChildrenMoved() override;

 private:
  void Step(int direction);
  QToolButton* left_;
  QToolButton* right_;
};

// A tool bar. Its buttons stand side by side in the model's order, each as
// wide as the model makes it or as its caption needs, whichever is more. It
// asks for their width and may be given less: the buttons that no longer fit
// are hidden and a » button at its right end offers them as a menu (each
// drop-down button as a sub-menu of its items).
class KToolBar : public QFrame, public BoundWidget {
 public:
  explicit KToolBar(TControl* c);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void ChildrenMoved() override;
  // The buttons the » button offers (tests).
  std::vector<TToolButton*> Overflow() const { return overflow_; }
  QToolButton* Chevron() const { return chevron_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  // Places the buttons side by side, shows those that fit and puts the rest
  // behind the » button.
  void FitButtons();
  void FillOverflowMenu();
  QToolButton* chevron_;
  QMenu* overflowMenu_;
  std::vector<TToolButton*> overflow_;
  int needed_ = 0;  // the width the buttons take side by side
  bool fitting_ = false;
};

// A tool button; a drop-down button opens its menu (built afresh from the
// model each time), a click on a button without a click handler opens it too.
class KToolButton : public QToolButton, public BoundWidget {
 public:
  explicit KToolButton(TControl* c);
  void Sync(const std::string& property) override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QMenu* menu_ = nullptr;
};

class KButton : public QPushButton, public BoundWidget {
 public:
  explicit KButton(TControl* c);
  void Sync(const std::string& property) override;
};

class KCheckBox : public QCheckBox, public BoundWidget {
 public:
  explicit KCheckBox(TControl* c);
  void Sync(const std::string& property) override;
};

// The line editor of edits and combo boxes. Typed characters go through the
// control's KeyPress (so its key filter decides), byte by byte of their UTF-8
// text; the editor then shows the control's text and selection.
class KLineEdit : public QLineEdit {
 public:
  explicit KLineEdit(TWinControl* target, QWidget* parent = nullptr);
  void DetachTarget() { target_ = nullptr; }
  // Shows the control's text and selection.
  void ShowModel();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;

 private:
  void PushSelection();
  void Type(const std::string& bytes);
  void Key(char k);
  TWinControl* target_;
  bool routing_ = false;
};

class KEdit : public KLineEdit, public BoundWidget {
 public:
  explicit KEdit(TControl* c);
  void Detach() override;
  void Sync(const std::string& property) override;
};

class KComboBox : public QComboBox, public BoundWidget {
 public:
  explicit KComboBox(TControl* c);
  void Detach() override;
  void Sync(const std::string& property) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  KLineEdit* edit_ = nullptr;
  bool syncing_ = false;
};

// A list; in a multi-select list a click toggles one row and a Shift-click
// sets every row from the last clicked one to the clicked one as that row was set.
class KListBox : public QListWidget, public BoundWidget {
 public:
  explicit KListBox(TControl* c);
  void Sync(const std::string& property) override;

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  // Hands the rows' selection to the model, then runs its OnClick.
  void PushSelection();
  bool syncing_ = false;
  int anchor_ = -1;  // the row last clicked without Shift
};

class KRadioGroup : public QGroupBox, public BoundWidget {
 public:
  explicit KRadioGroup(TControl* c);
  void Sync(const std::string& property) override;

 private:
  void Rebuild();
  QButtonGroup* group_;
  int builtCount_ = -1;
};

class KMemo : public QPlainTextEdit, public BoundWidget {
 public:
  explicit KMemo(TControl* c);
  void Sync(const std::string& property) override;

 private:
  bool syncing_ = false;
};

class KLabel : public QLabel, public BoundWidget {
 public:
  explicit KLabel(TControl* c);
  void Sync(const std::string& property) override;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// A gauge: repaints at once (at most every 30 ms) while a long step runs, so
// the progress shows even when the step lets no events through.
class KGauge : public QProgressBar, public BoundWidget {
 public:
  explicit KGauge(TControl* c);
  void Sync(const std::string& property) override;

 private:
  QElapsedTimer lastPaint_;
};

class KImage : public QLabel, public BoundWidget {
 public:
  explicit KImage(TControl* c);
  void Sync(const std::string& property) override;
};

// A splitter: dragging it resizes the aligned control it borders.
class KSplitter : public QWidget, public BoundWidget {
 public:
  explicit KSplitter(TControl* c);
  void Sync(const std::string& property) override;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  TControl* Neighbour() const;
  int pressAt_ = -1;
  int startSize_ = 0;
};

// The client area of a form shown as a window of its own.
class KFormArea : public QWidget, public BoundWidget {
 public:
  explicit KFormArea(TControl* c);
};

// The model's key state of a Qt event.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons buttons = Qt::NoButton);
// The model's mouse button of a Qt button.
TMouseButton ButtonOf(Qt::MouseButton b);
// Forwards a mouse press or release to a control's mouse events and clicks.
void ForwardMouse(TControl* c, QMouseEvent* e, bool press, bool dbl);
// The Qt cursor of a model cursor.
Qt::CursorShape CursorShapeOf(int cursor);

}  // namespace kestrin::qt

namespace kestrin::qt {
// A small picture drawn for a button's Glyph name; a null icon for names
// without one (the caption alone is shown).
QIcon GlyphIcon(const std::string& name);
}  // namespace kestrin::qt
