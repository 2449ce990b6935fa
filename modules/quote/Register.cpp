// The QuoteView library: registers its working entry class while it loads.
#include "contracts/Entry.h"
#include "framework/Entry.h"
#include "modules/quote/QuoteView.h"
#include "platform/Classes.h"

namespace kestrin {

class TMidObject19 : public TMidObject<TMidClass19, TfrmCei> {
 public:
  using TMidObject::TMidObject;
  const char* ClassName() const override { return "TMidObject19"; }
};

}  // namespace kestrin

using kestrin::TMidObject19;
KESTRIN_REGISTER_CLASS(TMidObject19, "TMidObject19")
