// A tiny query module for the module owner's tests, built once per case into
// its own folder as TestView.so: one that loads, one that registers another
// class, one whose entry class has no LoadClass, and one that makes no form.
#include "contracts/Entry.h"
#include "platform/Application.h"
#include "platform/Classes.h"

namespace {

using kestrin::TComponent;

// Makes the module form (owned by the application) and moves its content
// panel into the host's scroll box, as a module does.
class TTestEntry : public kestrin::TMidClass20 {
 public:
  using TMidClass20::TMidClass20;
  void LoadClass(kestrin::TScrollBox* box) override {
#ifndef TESTMOD_NO_FORM
    auto* form = new kestrin::TForm(kestrin::Application());
    form->Name = "frmTest";
    auto* panel = new kestrin::TPanel(form);
    panel->Name = "Panel2";
    panel->SetParent(box);
#endif
  }
};

class TNoEntry : public kestrin::TWinControl {
 public:
  using TWinControl::TWinControl;
};

#if defined(TESTMOD_GOOD) || defined(TESTMOD_NO_FORM)
KESTRIN_REGISTER_CLASS(TTestEntry, "TTestEntry")
#elif defined(TESTMOD_NO_CLASS)
KESTRIN_REGISTER_CLASS(TTestEntry, "TSomeOtherEntry")
#elif defined(TESTMOD_NOT_ENTRY)
KESTRIN_REGISTER_CLASS(TNoEntry, "TTestEntry")
#endif

}  // namespace
