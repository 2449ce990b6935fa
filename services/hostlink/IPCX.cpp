// TIPCX.
#include "services/hostlink/IPCX.h"

#include <algorithm>

namespace kestrin {

namespace {
std::vector<TIPCX::Registration>& Table() {
  static auto* t = new std::vector<TIPCX::Registration>();
  return *t;
}
}  // namespace

TIPCX::TIPCX(TComponent* owner, std::string name) : TComponent(owner), linkName_(std::move(name)) {}

TIPCX::~TIPCX() {
  std::erase_if(Table(), [this](const Registration& r) { return r.LinkName == linkName_; });
}

void TIPCX::registerForm(const std::string& moduleCode, const std::string& tag,
                         const std::string& localPort) {
  registered_ = true;
  Table().push_back({linkName_, moduleCode, tag, localPort});
}

std::vector<TIPCX::Registration> TIPCX::Registrations() {
  return Table();
}

}  // namespace kestrin
