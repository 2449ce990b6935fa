// The close of a form: the action the close event chooses is what happens.
#include <gtest/gtest.h>

#include "platform/Application.h"

namespace kestrin {
namespace {

struct CloseCase {
  TCloseAction action;
  bool hidden;  // the form is hidden right after Close
  bool freed;   // gone once messages are processed
};

class FormCloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(FormCloseTest, CloseActionIsHonoured) {
  const CloseCase& c = GetParam();
  auto* form = new TForm(Application());
  form->Name = "frmClosing";
  form->Visible = true;
  int handlerRuns = 0;
  form->OnClose = [&](TObject*, TCloseAction& action) {
    ++handlerRuns;
    action = c.action;
  };
  form->Close();
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_EQ(!form->Visible(), c.hidden);
  // Freeing waits for the messages: the form is still there right after Close.
  EXPECT_EQ(Application()->FindComponent("frmClosing"), form);
  Application()->ProcessMessages();
  EXPECT_EQ(Application()->FindComponent("frmClosing") == nullptr, c.freed);
  if (!c.freed) delete form;
}

INSTANTIATE_TEST_SUITE_P(Actions, FormCloseTest,
                         ::testing::Values(CloseCase{TCloseAction::caNone, false, false},
                                           CloseCase{TCloseAction::caHide, true, false},
                                           CloseCase{TCloseAction::caMinimize, true, false},
                                           CloseCase{TCloseAction::caFree, true, true}));

TEST(FormClose, ModalFormEndsCancelledAndIsLeftToItsCaller) {
  TForm form(nullptr);
  form.OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
  auto* sp = Application()->Scripted();
  ASSERT_NE(sp, nullptr);
  sp->QueueModal([](TCustomForm& f) {
    f.Close();
    return static_cast<int>(mrNone);
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  Application()->ProcessMessages();  // nothing queued to free it: the caller owns it
}

}  // namespace
}  // namespace kestrin
