// The module entry classes as a host sees them: each adds one operation,
// LoadClass, to the windowed-control class. A host finds the working class by
// its registered name ("TMidObject20", "TMidObject22", "TMidObject19"),
// creates it and calls LoadClass with a scroll box of its own.
#pragma once

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Export.h"

namespace kestrin {

// The message a module form's caption double click posts to the host's scroll
// box: the host toggles the module's full view.
constexpr unsigned WM_KESTRIN_TOGGLE = WM_USER + 2;  // 1026

class KESTRIN_EXPORT TMidClass20 : public TWinControl {
 public:
  using TWinControl::TWinControl;
  virtual void LoadClass(TScrollBox* scrollBox) = 0;
};

class KESTRIN_EXPORT TMidClass22 : public TWinControl {
 public:
  using TWinControl::TWinControl;
  virtual void LoadClass(TScrollBox* scrollBox) = 0;
};

class KESTRIN_EXPORT TMidClass19 : public TWinControl {
 public:
  using TWinControl::TWinControl;
  virtual void LoadClass(TScrollBox* scrollBox) = 0;
};

}  // namespace kestrin
