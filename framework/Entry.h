// The working entry class of a module: created by the host through the class
// registry, its LoadClass creates the hidden module form, moves Panel2 into
// the host's scroll box and remembers the box for the caption message.
#pragma once

#include "framework/ModuleForm.h"
#include "platform/Application.h"

namespace kestrin {

template <class Abstract, class Form>
class TMidObject : public Abstract {
 public:
  using Abstract::Abstract;
  void LoadClass(TScrollBox* scrollBox) override {
    auto* form = new Form(Application());  // owned by the application object
    if (scrollBox) {
      form->Panel2->SetParent(scrollBox);
      form->Panel2->Align = TAlign::alClient;
    }
    form->Visible = false;
    form->HostScrollBox = scrollBox;
    form_ = form;
  }
  // The form LoadClass made (owned by the application object), or null.
  Form* ModuleForm() const { return form_; }

 private:
  Form* form_ = nullptr;
};

}  // namespace kestrin
