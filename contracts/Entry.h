// The module entry classes as a host sees them: each adds one operation,
// LoadClass, to the windowed-control class. A host finds the working class by
// its registered name ("TMidObject20", "TMidObject22", "TMidObject19"),
// creates it and calls LoadClass with a scroll box of its own.
#pragma once

#include "platform/Controls.h"

namespace kestrin {

class TMidClass20 : public TWinControl {
 public:
  using TWinControl::TWinControl;
  virtual void LoadClass(TScrollBox* scrollBox) = 0;
};

class TMidClass22 : public TWinControl {
 public:
  using TWinControl::TWinControl;
  virtual void LoadClass(TScrollBox* scrollBox) = 0;
};

class TMidClass19 : public TWinControl {
 public:
  using TWinControl::TWinControl;
  virtual void LoadClass(TScrollBox* scrollBox) = 0;
};

}  // namespace kestrin
