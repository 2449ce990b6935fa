// The screen pointer: the hourglass that long steps show. Libraries that show
// it need nothing else of the application object; the front end draws it
// through the presenter.
#pragma once

#include "platform/Export.h"
#include "platform/Types.h"

namespace kestrin {

class KESTRIN_EXPORT TScreen {
 public:
  int Cursor() const { return cursor_; }
  void SetCursor(int c);

 private:
  int cursor_ = crDefault;
};
TScreen* Screen();

// Shows the hourglass pointer for a scope and restores the normal pointer.
class KESTRIN_EXPORT TBusyCursor {
 public:
  TBusyCursor() { Screen()->SetCursor(crHourGlass); }
  ~TBusyCursor() { Screen()->SetCursor(crDefault); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace kestrin
