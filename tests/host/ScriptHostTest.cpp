// The headless host's script as a whole: what the end of a script checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "host/headless/ScriptHost.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

namespace kestrin {
namespace {

using ::testing::HasSubstr;

// A window with one button that asks a yes/no question, so a script has
// something to answer.
class EndOfScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* form = new TForm(Application());
    form->Name = "AskForm";
    form->Visible = true;
    auto* ask = new TButton(form);
    ask->Name = "btnAsk";
    ask->SetParent(form);
    ask->OnClick = [this](TObject*) {
      said_ = MessageDlg("Go on?", TMsgDlgType::mtConfirmation, mbYes | mbNo);
    };
  }
  void TearDown() override {
    if (auto* sp = Application()->Scripted()) sp->ClearQueue();
    Application()->DestroyComponents();
  }
  // Runs the script and ends it; whether both went well.
  bool RunToEnd(const std::string& text) {
    std::istringstream in(text);
    bool ran = host_.Run(in, "t.kscript");
    return host_.EndScript() && ran;
  }

  std::ostringstream out_;
  ScriptHost host_{out_};
  int said_ = 0;
};

TEST_F(EndOfScriptTest, AnswersAllTakenEndCleanly) {
  EXPECT_TRUE(RunToEnd("answer box No\nclick btnAsk\n")) << out_.str();
  EXPECT_EQ(said_, mrNo);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(EndOfScriptTest, AnswersNeverTakenAreNamedAndFailTheScript) {
  // The second box answer waits behind the first; the dialog answer finds no
  // window at all (a menu item that does nothing would look like this).
  EXPECT_FALSE(
      RunToEnd("answer box Yes\nanswer box No\nclick btnAsk\nanswer dialog ok 20240105\n"));
  EXPECT_EQ(said_, mrYes);
  EXPECT_EQ(out_.str(),
            "error: t.kscript:2: answer box No: this answer was never used\n"
            "error: t.kscript:4: answer dialog ok 20240105: this answer was never used\n");
  EXPECT_EQ(host_.Errors(), 2);
  EXPECT_EQ(Application()->Scripted()->Pending(), 0u) << "a later script starts with no answers";
}

TEST_F(EndOfScriptTest, AnUnusedModalBlockIsNamedByTheLineThatOpensIt) {
  EXPECT_FALSE(RunToEnd("echo start\nanswer modal\nclick BitOK\nend\n"));
  EXPECT_THAT(out_.str(),
              HasSubstr("error: t.kscript:2: answer modal: this answer was never used\n"));
}

// A window of a class of its own that the host has no answers for.
class TStrangeDialog : public TForm {
 public:
  using TForm::TForm;
  const char* ClassName() const override { return "TStrangeDialog"; }
};

TEST_F(EndOfScriptTest, AWindowOfAClassWithNoAnswererFailsTheScriptNamingTheClass) {
  auto* opener = new TForm(Application());
  opener->Visible = true;
  auto* open = new TButton(opener);
  open->Name = "btnOpen";
  open->SetParent(opener);
  int result = mrNone;
  open->OnClick = [&result](TObject*) {
    TStrangeDialog dialog(nullptr);
    result = dialog.ShowModal();
  };
  EXPECT_FALSE(RunToEnd("answer dialog ok\nclick btnOpen\n"));
  EXPECT_THAT(out_.str(),
              HasSubstr("error: t.kscript:2: no answers for the window class TStrangeDialog\n"));
  EXPECT_EQ(result, mrCancel);
}

}  // namespace
}  // namespace kestrin
