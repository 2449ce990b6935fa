// TIPCX.
#include "services/hostlink/IPCX.h"

#include <algorithm>

namespace kestrin {

namespace {
// Set once the table is destroyed: when the library is unloaded with the last
// module, or at the program's end, where a link may outlive it.
bool tableGone = false;

// The registrations, owned by the library so that unloading it frees them.
struct TRegistrationTable {
  std::vector<TIPCX::Registration> Rows;
  ~TRegistrationTable() { tableGone = true; }
};

std::vector<TIPCX::Registration>& Table() {
  static TRegistrationTable t;
  return t.Rows;
}
}  // namespace

TIPCX::TIPCX(TComponent* owner, std::string name) : TComponent(owner), linkName_(std::move(name)) {}

TIPCX::~TIPCX() {
  if (tableGone) return;
  std::erase_if(Table(), [this](const Registration& r) { return r.LinkName == linkName_; });
}

void TIPCX::registerForm(const std::string& moduleCode, const std::string& tag,
                         const std::string& localPort) {
  registered_ = true;
  if (tableGone) return;
  Table().push_back({linkName_, moduleCode, tag, localPort});
}

std::vector<TIPCX::Registration> TIPCX::Registrations() {
  if (tableGone) return {};
  return Table();
}

}  // namespace kestrin
