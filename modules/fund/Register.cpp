// The FundView library: registers its working entry class while it loads.
#include "contracts/Entry.h"
#include "framework/Entry.h"
#include "modules/fund/FundView.h"
#include "platform/Classes.h"

namespace kestrin {

class TMidObject22 : public TMidObject<TMidClass22, TfrmsFu> {
 public:
  using TMidObject::TMidObject;
  const char* ClassName() const override { return "TMidObject22"; }
};

}  // namespace kestrin

using kestrin::TMidObject22;
KESTRIN_REGISTER_CLASS(TMidObject22, "TMidObject22")
