// The presenters: a modal form runs as a Qt dialog until it has a result;
// message boxes show the system's text, buttons and icon and answer with the
// button pressed; in script mode the queue answers and the window still shows.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "QtFixture.h"
#include "host/qt/Presenter.h"
#include "host/qt/Renderer.h"
#include "platform/Dialogs.h"

namespace kestrin::qt::testing {
namespace {

// Each test installs its own presenter; TearDown removes it before the renderer and components go,
// then flushes deferred deletions.
class PresenterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Application()->SetPresenter(nullptr);
    renderer_.reset();
    Application()->DestroyComponents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Runs f on the next modal window once it shows.
  static void OnModal(std::function<void(QWidget*)> f) {
    // ShowModal and MessageDlg block in their own event loop, so a parentless timer polls every 10
    // ms from inside it; on the first modal widget it stops, schedules its own deletion and runs f
    // once.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        timer->stop();
        timer->deleteLater();
        f(w);
      }
    });
    timer->start();
  }
  // A form with OK (modal result mrOk) and a plain button.
  TForm* MakeDialog() {
    auto* form = new TForm(Application());
    form->Name = "frmPick";
    form->Caption = "Pick";
    form->Sizeable = false;
    form->SetBounds(0, 0, 240, 120);
    auto* ok = new TButton(form);
    ok->Name = "BitOK";
    ok->Caption = "OK";
    ok->SetParent(form);
    ok->SetBounds(150, 80, 75, 25);
    ok->ModalResult = mrOk;
    return form;
  }

  std::unique_ptr<Renderer> renderer_ = std::make_unique<Renderer>();
};

// A click on OK returns that button's mrOk, the dialog's size is the form's 240 × 120, and
// afterwards the renderer holds no widget for the form.
TEST_F(PresenterTest, AModalFormRunsAsADialogUntilItHasAResult) {
  Application()->SetPresenter(std::make_unique<DesktopPresenter>());
  TForm* form = MakeDialog();
  QSize shown;
  OnModal([&](QWidget* w) {
    shown = w->size();
    EXPECT_EQ(w->windowTitle(), "Pick");
    QTest::mouseClick(Find(w, "BitOK"), Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(shown, QSize(240, 120)) << "the form's size is the dialog's client area";
  EXPECT_EQ(renderer_->WidgetOf(form), nullptr);

  OnModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(form->ShowModal(), mrCancel) << "Escape runs the form's close event";

  // A form whose close event refuses stays open until it has a result.
  int asked = 0;
  // Refuses only the first close; the second goes through, so ShowModal still returns mrCancel
  // after two asks.
  form->OnClose = [&](TObject*, TCloseAction& a) {
    if (++asked == 1) a = TCloseAction::caNone;
  };
  OnModal([&](QWidget* w) {
    w->close();
    EXPECT_TRUE(w->isVisible());
    w->close();
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
}

TEST_F(PresenterTest, MessageBoxesShowTheTextButtonsAndIconAndAnswerWithTheButtonPressed) {
  Application()->SetPresenter(std::make_unique<DesktopPresenter>());
  struct Case {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    QMessageBox::StandardButton press;
    QMessageBox::Icon icon;
    QString title;
    int result;
  };
  // Each dialog type has its own icon and title, and the pressed button gives the result.
  const Case cases[] = {
      {TMsgDlgType::mtWarning, mbOK, QMessageBox::Ok, QMessageBox::Warning, "Warning", mrOk},
      {TMsgDlgType::mtConfirmation, mbYes | mbNo, QMessageBox::No, QMessageBox::Question, "Confirm",
       mrNo},
      {TMsgDlgType::mtError, mbAbort | mbRetry, QMessageBox::Retry, QMessageBox::Critical, "Error",
       mrRetry},
      {TMsgDlgType::mtCustom, mbNo, QMessageBox::No, QMessageBox::NoIcon, "Kestrin", mrNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    int buttons = 0;
    // Runs inside MessageDlg's loop, so the loop's c is still alive when captured by reference.
    OnModal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), "尚無資料!");
      EXPECT_EQ(box->icon(), c.icon);
      EXPECT_EQ(box->windowTitle(), c.title);
      buttons = static_cast<int>(box->buttons().size());
      box->button(c.press)->click();
    });
    EXPECT_EQ(MessageDlg("尚無資料!", c.type, c.buttons), c.result);
    // One button per set flag, e.g. mbYes | mbNo gives 2.
    EXPECT_EQ(buttons, __builtin_popcount(c.buttons));
  }
}

TEST_F(PresenterTest, SaveFiltersBecomeQtNameFilters) {
  // Each "name|pattern" pair becomes "name (pattern)", a ';' between patterns becomes a space, and
  // an empty string gives no filters.
  EXPECT_EQ(NameFilters("Text|*.txt|All|*.*"), QStringList({"Text (*.txt)", "All (*.*)"}));
  EXPECT_EQ(NameFilters("Excel|*.xlsx;*.xls"), QStringList({"Excel (*.xlsx *.xls)"}));
  EXPECT_TRUE(NameFilters("").isEmpty());
}

TEST_F(PresenterTest, InScriptModeTheQueueAnswersWhileTheWindowsStillShow) {
  auto owned = std::make_unique<ScriptPresenter>();
  // Keeps a pointer before ownership moves to the application.
  ScriptPresenter* script = owned.get();
  Application()->SetPresenter(std::move(owned));
  // The queued mrNo answers the next message box without a click, yet the box is shown and logged
  // with its answer.
  script->QueueButton(mrNo);
  EXPECT_EQ(MessageDlg("Not Found ! ", TMsgDlgType::mtInformation, mbYes | mbNo), mrNo);
  ASSERT_EQ(script->Messages().size(), 1u);
  EXPECT_EQ(script->Messages()[0].Answer, mrNo);
  auto* box = qobject_cast<QMessageBox*>(script->ActiveWindow());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), "Not Found ! ");
  // The box stays through the command that showed it and one more, and goes on the second
  // CommandDone.
  script->CommandDone();  // the command that showed it
  EXPECT_TRUE(box->isVisible()) << "it stays for one more command (a screenshot)";
  script->CommandDone();
  EXPECT_EQ(script->ActiveWindow(), nullptr);

  // A modal form shows while the queued block runs, then goes.
  TForm* form = MakeDialog();
  QWidget* during = nullptr;
  // The queued block runs while the form is on screen, and its return value becomes ShowModal's
  // result.
  script->QueueModal([&](TCustomForm& f) {
    during = script->ActiveWindow();
    EXPECT_NE(Find(during, "BitOK"), nullptr);
    EXPECT_TRUE(during->isVisible());
    return static_cast<int>(mrOk);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_NE(during, nullptr);
  EXPECT_EQ(script->ActiveWindow(), nullptr);
}

}  // namespace
}  // namespace kestrin::qt::testing
