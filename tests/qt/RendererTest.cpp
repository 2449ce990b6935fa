// The renderer: every kind of control becomes its Qt widget at the model's
// bounds, stays in step with the model, and hands the user's actions back.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "QtFixture.h"
#include "host/qt/Renderer.h"
#include "host/qt/Widgets.h"
#include "platform/Grids.h"

namespace kestrin::qt::testing {
namespace {

// Types text as a keyboard would, one key event per character (CJK too).
void Type(QWidget* w, const QString& text) {
  // Each character goes out as a single key press with key code 0 and the character as the event's
  // text, so characters with no key of their own, such as 日, still reach the widget; no release
  // event is sent.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
  }
}

// A form of the model shown as a root inside a host widget of 400 × 300.
class RendererTest : public ::testing::Test {
 protected:
  // Every test builds its controls under form_ and then calls Show. The form's 400 × 300 bounds
  // equal the host's size, so the bounds in the model are the ones the tests expect before any
  // resize.
  void SetUp() override {
    Application()->SetPresenter(nullptr);
    form_ = new TForm(Application());
    form_->Name = "frmTest";
    form_->SetBounds(0, 0, 400, 300);
  }
  // The host and its widgets go first, then the renderer, then the model's components held by
  // Application(). Flushing DeferredDelete then deletes any widget queued with deleteLater, so no
  // widget of one test lives on into the next.
  void TearDown() override {
    host_.reset();
    renderer_.reset();
    Application()->DestroyComponents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Builds a control owned by form_ and placed in parent. The bounds are in the parent's
  // coordinates, so a control at 5,5 inside Panel1 expects a widget geometry of 5,5 relative to
  // the panel's widget.
  template <class T>
  T* Make(const char* name, TWinControl* parent, int l, int t, int w, int h) {
    auto* c = new T(form_);
    c->Name = name;
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
  }
  // Shows the form; the host decides its size, as a dialog's area does.
  QWidget* Show() {
    // A fresh host for each call, of the same 400 × 300 as the form, so the root fills it exactly.
    host_ = std::make_unique<QWidget>();
    host_->resize(400, 300);
    renderer_->ExcludeForm(form_);
    form_->Visible = true;  // as a modal form is while it shows
    QWidget* w = renderer_->AddRoot(form_, host_.get(), {true, true});
    // The root is given the host's size from outside, as a dialog's client area would give it; the
    // aligned-control test later resizes it the same way.
    w->resize(400, 300);
    host_->show();
    // Lets the show and any queued layout run before the tests read geometry or visibility.
    QCoreApplication::processEvents();
    return w;
  }
  // Looks a rendered widget up by its object name, which the renderer takes from the control's
  // Name; it returns null once the widget is gone.
  QWidget* W(const char* name) { return Find(host_.get(), name); }

  // Each test gets its own renderer, because the fixture is built anew for every test.
  std::unique_ptr<Renderer> renderer_ = std::make_unique<Renderer>();
  std::unique_ptr<QWidget> host_;
  TForm* form_ = nullptr;
};

TEST_F(RendererTest, EveryKindOfControlBecomesItsWidgetAtTheModelsBounds) {
  auto* panel = Make<TPanel>("Panel1", form_, 0, 0, 400, 120);
  panel->Caption = "標題";
  Make<TBitBtn>("BitGo", panel, 5, 5, 60, 24)->Glyph = "go";
  Make<TCheckBox>("CheckBox1", panel, 70, 5, 80, 20);
  Make<TEdit>("Edit1", panel, 5, 35, 100, 21);
  Make<TComboBox>("cmb_Key1", panel, 110, 35, 120, 21);
  Make<TListBox>("ListBox1", form_, 0, 130, 100, 80);
  Make<TRadioGroup>("rdoQryWay", form_, 110, 130, 120, 60);
  Make<TMemo>("Memo1", form_, 240, 130, 150, 60);
  Make<TLabel>("LabTime", form_, 0, 220, 70, 16)->AutoSize = false;
  Make<TGauge>("Gauge1", form_, 80, 220, 150, 16);
  Make<TImage>("Image1", form_, 240, 200, 32, 32);
  auto* bar = Make<TToolBar>("ToolBar1", form_, 0, 240, 300, 26);
  Make<TToolButton>("TBFile", bar, 0, 0, 60, 22);
  Make<TStringGrid>("FdGRID", form_, 0, 270, 200, 30);
  Make<TScrollBox>("ScrollBox1", form_, 210, 270, 100, 30);
  Make<TPageScroller>("PageScroller2", form_, 320, 270, 80, 30);
  Show();

  // One row per kind of control: the Qt class its widget must inherit and its geometry relative to
  // its parent's widget. TBFile is expected at 0,0 inside ToolBar1, not at the toolbar's place on
  // the form. TImage and TLabel both become a QLabel.
  struct Case {
    const char* name;
    const char* qtClass;
    QRect bounds;
  };
  const Case cases[] = {
      {"Panel1", "QFrame", {0, 0, 400, 120}},
      {"BitGo", "QPushButton", {5, 5, 60, 24}},
      {"CheckBox1", "QCheckBox", {70, 5, 80, 20}},
      {"Edit1", "QLineEdit", {5, 35, 100, 21}},
      {"cmb_Key1", "QComboBox", {110, 35, 120, 21}},
      {"ListBox1", "QListWidget", {0, 130, 100, 80}},
      {"rdoQryWay", "QGroupBox", {110, 130, 120, 60}},
      {"Memo1", "QPlainTextEdit", {240, 130, 150, 60}},
      {"LabTime", "QLabel", {0, 220, 70, 16}},
      {"Gauge1", "QProgressBar", {80, 220, 150, 16}},
      {"Image1", "QLabel", {240, 200, 32, 32}},
      {"ToolBar1", "QFrame", {0, 240, 300, 26}},
      {"TBFile", "QToolButton", {0, 0, 60, 22}},
      {"FdGRID", "QAbstractScrollArea", {0, 270, 200, 30}},
      {"ScrollBox1", "QScrollArea", {210, 270, 100, 30}},
      {"PageScroller2", "QWidget", {320, 270, 80, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = W(c.name);
    ASSERT_NE(w, nullptr);
    // inherits() also accepts subclasses, so a renderer widget derived from the named class
    // passes.
    EXPECT_TRUE(w->inherits(c.qtClass)) << w->metaObject()->className();
    EXPECT_EQ(w->geometry(), c.bounds);
    EXPECT_TRUE(w->isVisible());
  }
  // The Glyph set on BitGo must come through as a button icon.
  EXPECT_FALSE(static_cast<QPushButton*>(W("BitGo"))->icon().isNull());
}

TEST_F(RendererTest, PropertyChangesOfTheModelReachTheWidgets) {
  auto* panel = Make<TPanel>("Panel1", form_, 0, 0, 400, 100);
  auto* button = Make<TButton>("BitGo", panel, 5, 5, 60, 24);
  auto* combo = Make<TComboBox>("cmb_Key1", panel, 5, 35, 120, 21);
  auto* list = Make<TListBox>("ListBox1", form_, 0, 110, 100, 80);
  auto* radio = Make<TRadioGroup>("rdoQryWay", form_, 110, 110, 150, 60);
  auto* gauge = Make<TGauge>("Gauge1", form_, 0, 200, 150, 16);
  auto* memo = Make<TMemo>("Memo1", form_, 200, 200, 150, 60);
  Show();

  // Every change below is made after Show, so each one has to reach the widget that already
  // exists, not just the initial build.
  button->Caption = "Go";
  button->Enabled = false;
  combo->Items.Assign({"600000", "600001"});
  combo->SetItemIndex(1);
  list->MultiSelect = true;
  list->Items.Assign({"a", "b", "c"});
  list->SetSelected(2, true);
  radio->Items.Assign({"日", "週", "月"});
  // Two columns over three items: the third item is expected at the top of the second column,
  // checked below by x position.
  radio->Columns = 2;
  radio->SetItemIndex(2);
  gauge->MaxValue = 10;
  gauge->Progress = 4;
  memo->Lines.Assign({"one", "two"});
  // Moving and hiding a parent must carry over to its widget's x and visibility.
  panel->Left = 10;
  panel->Visible = false;
  QCoreApplication::processEvents();  // Qt lays the radio buttons out

  EXPECT_EQ(static_cast<QPushButton*>(W("BitGo"))->text(), "Go");
  EXPECT_FALSE(W("BitGo")->isEnabled());
  auto* cb = static_cast<QComboBox*>(W("cmb_Key1"));
  EXPECT_EQ(cb->count(), 2);
  EXPECT_EQ(cb->currentText(), "600001");
  auto* lb = static_cast<QListWidget*>(W("ListBox1"));
  ASSERT_EQ(lb->count(), 3);
  EXPECT_TRUE(lb->item(2)->isSelected());
  EXPECT_FALSE(lb->item(0)->isSelected());
  auto radios = W("rdoQryWay")->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  EXPECT_TRUE(radios[2]->isChecked());
  EXPECT_EQ(radios[2]->text(), "月");
  EXPECT_GT(radios[2]->x(), radios[0]->x()) << "the third item starts the second column";
  EXPECT_EQ(static_cast<QProgressBar*>(W("Gauge1"))->value(), 4);
  EXPECT_EQ(static_cast<QPlainTextEdit*>(W("Memo1"))->toPlainText(), "one\ntwo");
  EXPECT_EQ(W("Panel1")->x(), 10);
  EXPECT_FALSE(W("Panel1")->isVisible());
}

TEST_F(RendererTest, AlignedControlsFollowTheSizeTheHostGivesTheRoot) {
  auto* top = Make<TPanel>("Panel1", form_, 0, 0, 10, 40);
  top->Align = TAlign::alTop;
  auto* rest = Make<TPanel>("Panel2", form_, 0, 0, 10, 10);
  rest->Align = TAlign::alClient;
  QWidget* root = Show();
  // A 500 × 350 root: the form takes the width, Panel1 (alTop, 40 high) spans 0,0 to 500 wide, and
  // Panel2 (alClient) gets what is left below it, 350 − 40 = 310 high.
  root->resize(500, 350);
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->Width(), 500);
  EXPECT_EQ(W("Panel1")->geometry(), QRect(0, 0, 500, 40));
  EXPECT_EQ(W("Panel2")->geometry(), QRect(0, 40, 500, 310));
}

TEST_F(RendererTest, DraggingASplitterResizesTheControlItBorders) {
  auto* left = Make<TPanel>("PanelLeft", form_, 0, 0, 100, 10);
  left->Align = TAlign::alLeft;
  auto* splitter = Make<TSplitter>("Splitter1", form_, 100, 0, 4, 10);
  splitter->Align = TAlign::alLeft;
  auto* rest = Make<TPanel>("PanelRest", form_, 0, 0, 10, 10);
  rest->Align = TAlign::alClient;
  Show();
  QWidget* bar = W("Splitter1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
  // Pressing at x 2 and releasing at x 52 drags by 50. The left panel grows from 100 to 150 and
  // the splitter moves to 150. The client panel then starts at 150 + 4 = 154 with 400 − 154 = 246
  // width, over the full 300 height.
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 5));
  QTest::mouseMove(bar, QPoint(52, 5));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(52, 5));
  EXPECT_EQ(left->Width(), 150);
  EXPECT_EQ(splitter->Left(), 150);
  EXPECT_EQ(W("PanelRest")->geometry(), QRect(154, 0, 246, 300));
}

TEST_F(RendererTest, ControlsMovedInAreShownAndControlsFreedAreTakenDown) {
  // Controls owned by a form that is never shown get no widgets, so Panel2 is absent until it is
  // moved under form_.
  auto* other = new TForm(Application());  // never shown, as a module form
  auto* moved = new TPanel(other);
  moved->Name = "Panel2";
  auto* edit = Make<TEdit>("Edit1", moved, 0, 0, 100, 21);
  auto* button = Make<TButton>("BitDel", form_, 0, 250, 60, 24);
  Show();
  EXPECT_EQ(W("Panel2"), nullptr);

  // Reparenting onto the shown form builds the panel's widget together with its child Edit1.
  moved->SetParent(form_);
  ASSERT_NE(W("Panel2"), nullptr);
  EXPECT_NE(Find(W("Panel2"), "Edit1"), nullptr);

  // Freed from a click: the panel's widget and its child's go at once.
  button->OnClick = [moved](TObject*) { delete moved; };
  // The handler deletes the panel during the click. The renderer's mapping for the panel and its
  // child is cleared at once, and the child's Parent is reset. The Qt widgets themselves disappear
  // only after the deferred deletes are flushed, while the clicked button stays.
  QTest::mouseClick(W("BitDel"), Qt::LeftButton);
  EXPECT_EQ(renderer_->WidgetOf(moved), nullptr);
  EXPECT_EQ(renderer_->WidgetOf(edit), nullptr);
  EXPECT_EQ(edit->Parent(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(W("Panel2"), nullptr);
  EXPECT_EQ(W("Edit1"), nullptr);
  EXPECT_NE(W("BitDel"), nullptr);
}

TEST_F(RendererTest, ClicksAndChoicesGoBackIntoTheModel) {
  auto* button = Make<TButton>("BitGo", form_, 5, 5, 60, 24);
  auto* check = Make<TCheckBox>("CheckBox1", form_, 70, 5, 80, 20);
  check->Caption = "Auto";
  auto* combo = Make<TComboBox>("cmb_Key1", form_, 5, 35, 120, 21);
  combo->Style = TComboBoxStyle::csDropDownList;
  combo->Items.Assign({"A", "B", "C"});
  auto* radio = Make<TRadioGroup>("rdoQryWay", form_, 5, 60, 200, 60);
  radio->Items.Assign({"x", "y"});
  auto* list = Make<TListBox>("ListBox1", form_, 210, 5, 100, 80);
  list->Items.Assign({"a", "b", "c"});
  std::vector<std::string> heard;
  button->OnClick = [&](TObject*) { heard.push_back("button"); };
  check->OnClick = [&](TObject*) { heard.push_back("check"); };
  combo->OnClick = [&](TObject*) { heard.push_back("combo " + combo->Text()); };
  radio->OnClick = [&](TObject*) {
    heard.push_back("radio " + std::to_string(radio->ItemIndex()));
  };
  list->OnClick = [&](TObject*) { heard.push_back("list " + std::to_string(list->ItemIndex())); };
  Show();

  QTest::mouseClick(W("BitGo"), Qt::LeftButton);
  QTest::mouseClick(W("CheckBox1"), Qt::LeftButton);
  auto* cb = static_cast<QComboBox*>(W("cmb_Key1"));
  // Each user action below must fire the matching OnClick. The model's value is already updated
  // when the handler runs: the combo reports "C" and the radio group and list report index 1.
  emit cb->activated(2);  // what choosing from the drop-down list does
  QRadioButton* y = W("rdoQryWay")->findChildren<QRadioButton*>()[1];
  QTest::mouseClick(y, Qt::LeftButton, {}, QPoint(6, y->height() / 2));  // on its circle
  auto* lb = static_cast<QListWidget*>(W("ListBox1"));
  // Clicks the centre of the second row inside the viewport, where the list takes its mouse
  // events.
  QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, lb->visualItemRect(lb->item(1)).center());

  // The order shows that each event is delivered once, in the order the actions happened.
  EXPECT_EQ(heard, (std::vector<std::string>{"button", "check", "combo C", "radio 1", "list 1"}));
  EXPECT_TRUE(check->Checked());
  EXPECT_TRUE(static_cast<QCheckBox*>(W("CheckBox1"))->isChecked());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(radio->ItemIndex(), 1);
}

TEST_F(RendererTest, TypingGoesThroughTheControlsKeyFilter) {
  auto* digits = Make<TEdit>("Edit1", form_, 5, 5, 100, 21);
  digits->MaxLength = 8;
  digits->OnKeyPress = [](TObject*, char& k) {
    if (k != VK_BACK && (k < '0' || k > '9')) k = 0;
  };
  auto* free = Make<TEdit>("Edit2", form_, 5, 35, 100, 21);
  auto* combo = Make<TComboBox>("cmb_Key1", form_, 5, 65, 120, 21);
  std::string changes;
  free->OnChange = [&](TObject*) { changes += "+"; };
  Show();

  auto* e1 = static_cast<QLineEdit*>(W("Edit1"));
  // The filter zeroes anything other than a digit or backspace. That keeps 2,0,2,4,0,1,0,1 and
  // drops a, b and x; the 9 would be a ninth character and MaxLength 8 refuses it.
  QTest::keyClicks(e1, "20a24b0101x9");
  EXPECT_EQ(digits->Text(), "20240101") << "letters dropped, the ninth digit refused";
  EXPECT_EQ(e1->text(), "20240101");
  // Backspace removes the final 1, leaving "2024010". Home and Delete then remove the leading 2,
  // leaving "024010". The model's text follows each edit.
  QTest::keyClick(e1, Qt::Key_Backspace);
  QTest::keyClick(e1, Qt::Key_Home);
  QTest::keyClick(e1, Qt::Key_Delete);
  EXPECT_EQ(digits->Text(), "024010");

  auto* e2 = static_cast<QLineEdit*>(W("Edit2"));
  Type(e2, QString::fromUtf8("日期 1"));
  EXPECT_EQ(free->Text(), "日期 1");
  // The model's text is counted in UTF-8 bytes: 日 and 期 take three bytes each, plus the space and
  // the 1, giving 3 + 3 + 1 + 1 = 8 OnChange calls.
  EXPECT_EQ(changes.size(), 8u) << "one change per byte typed";
  // Positions count QChars, so 0 to 2 selects 日期. Typing Q over the selection leaves "Q 1".
  e2->setSelection(0, 2);
  QTest::keyClicks(e2, "Q");
  EXPECT_EQ(free->Text(), "Q 1") << "typing replaces the selection";

  // Enter in the first box moves on to the second, as the query panel does.
  digits->OnKeyPress = [free](TObject*, char& k) {
    // The handler moves focus and sets the key to 0, so the Return is consumed and does not also
    // reach the first box.
    if (k == VK_RETURN) free->SetFocus(), k = 0;
  };
  e1->setFocus();
  QTest::keyClick(e1, Qt::Key_Return);
  EXPECT_TRUE(e2->hasFocus());

  // The combo keeps its default style, so it is editable and has a line edit. The typed text
  // reaches the model, and a model-side SelectAll selects the whole text in that line edit.
  QTest::keyClicks(static_cast<QComboBox*>(W("cmb_Key1"))->lineEdit(), "6000");
  EXPECT_EQ(combo->Text(), "6000");
  combo->SelectAll();
  EXPECT_EQ(static_cast<QComboBox*>(W("cmb_Key1"))->lineEdit()->selectedText(), "6000");
}

TEST_F(RendererTest, DropDownMenusShowTheModelsItemsAndRunTheChosenOne) {
  auto* bar = Make<TToolBar>("ToolBar1", form_, 0, 0, 300, 26);
  auto* button = Make<TToolButton>("TBEdit", bar, 0, 0, 60, 22);
  auto* menu = new TPopupMenu(form_);
  auto add = [&](TMenuItem* parent, const char* name, const char* caption) {
    auto* m = new TMenuItem(form_);
    m->Name = name;
    m->Caption = caption;
    parent->Add(m);
    return m;
  };
  std::string ran;
  add(menu->Items(), "M_SELALL", "全選")->OnClick = [&](TObject*) { ran += "all;"; };
  // A "-" caption becomes a separator. The invisible item is left out of the menu, while the
  // disabled one is shown but disabled, which gives the four entries expected below.
  add(menu->Items(), "N2", "-");
  add(menu->Items(), "M_Hidden", "hidden")->Visible = false;
  add(menu->Items(), "M_Off", "off")->Enabled = false;
  TMenuItem* sort = add(menu->Items(), "ddd", "排序");
  add(sort, "MiAsc", "由小到大")->Checked = true;
  TMenuItem* radio = add(sort, "MiDes", "由大到小");
  radio->RadioItem = true;
  button->Style = TToolButtonStyle::tbsDropDown;
  button->SetDropdownMenu(menu);
  Show();

  auto* tb = static_cast<QToolButton*>(W("TBEdit"));
  ASSERT_NE(tb->menu(), nullptr);
  // The menu is filled from the model when it is about to show, so it is emitted here by hand
  // before the actions are read.
  emit tb->menu()->aboutToShow();
  QList<QAction*> actions = tb->menu()->actions();
  QStringList texts;
  for (QAction* a : actions) texts << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(texts, QStringList({"全選", "-", "off", "排序"}));
  EXPECT_FALSE(actions[2]->isEnabled());
  QMenu* sub = actions[3]->menu();
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->actions().size(), 2);
  EXPECT_TRUE(sub->actions()[0]->isChecked());
  // RadioItem makes the entry checkable even while unchecked; Checked alone marks MiAsc as
  // checked.
  EXPECT_TRUE(sub->actions()[1]->isCheckable());
  EXPECT_FALSE(sub->actions()[1]->isChecked());

  actions[0]->trigger();
  EXPECT_EQ(ran, "all;");
  // The model changed the menu: the next opening shows it as it is now.
  radio->Checked = true;
  // Emitting again rebuilds the menu from the model, so the radio item's new Checked state appears
  // without the widget being rebuilt.
  emit tb->menu()->aboutToShow();
  EXPECT_TRUE(tb->menu()->actions()[3]->menu()->actions()[1]->isChecked());
}

TEST_F(RendererTest, PageScrollerArrowsScrollItsWideControl) {
  auto* scroller = Make<TPageScroller>("PageScroller2", form_, 0, 0, 200, 40);
  auto* wide = Make<TPanel>("Panel3", scroller, 0, 0, 600, 38);
  scroller->Control = wide;
  scroller->Position = 0;
  Show();
  auto arrows = W("PageScroller2")->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  // The order of the two arrow buttons among the children is not fixed, so each one is identified
  // by its arrow type.
  QToolButton* right = arrows[0]->arrowType() == Qt::RightArrow ? arrows[0] : arrows[1];
  QToolButton* left = right == arrows[0] ? arrows[1] : arrows[0];
  EXPECT_TRUE(right->isVisible());
  // At position 0 there is nothing to the left, so only the right arrow is shown. After one click,
  // the 600-wide panel is shifted left by exactly the scroller's Position.
  EXPECT_FALSE(left->isVisible());
  QTest::mouseClick(right, Qt::LeftButton);
  EXPECT_GT(scroller->Position(), 0);
  EXPECT_EQ(W("Panel3")->x(), -scroller->Position());
  EXPECT_TRUE(left->isVisible());
}

TEST_F(RendererTest, AFormMadeVisibleOnItsOwnBecomesAWindowUntilItCloses) {
  auto* tool = new TForm(Application());
  tool->Name = "frmTool";
  tool->Caption = "Tool";
  tool->SetBounds(0, 0, 200, 100);
  Make<TButton>("BitTool", tool, 5, 5, 60, 24);
  // Making the form visible on its own, not through Show, gives it a window of its own whose title
  // is the form's Caption.
  tool->Visible = true;
  QWidget* area = renderer_->WidgetOf(tool);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->window()->windowTitle(), "Tool");
  EXPECT_NE(Find(area, "BitTool"), nullptr);
  // Closing the window, not the model, makes the form invisible and removes its widget from the
  // renderer.
  area->window()->close();  // the close box runs the form's close event
  EXPECT_FALSE(tool->Visible());
  EXPECT_EQ(renderer_->WidgetOf(tool), nullptr);
}

}  // namespace
}  // namespace kestrin::qt::testing
