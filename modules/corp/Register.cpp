// The CorpView library: registers its working entry class while it loads.
#include "contracts/Entry.h"
#include "framework/Entry.h"
#include "modules/corp/CorpView.h"
#include "platform/Classes.h"

namespace kestrin {

class TMidObject20 : public TMidObject<TMidClass20, TfrmSgp> {
 public:
  using TMidObject::TMidObject;
  const char* ClassName() const override { return "TMidObject20"; }
};

}  // namespace kestrin

using kestrin::TMidObject20;
KESTRIN_REGISTER_CLASS(TMidObject20, "TMidObject20")
