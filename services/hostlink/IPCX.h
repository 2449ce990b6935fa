// TIPCX: the inter-process link between a module form and the main program.
// A link is named after its form's window handle; registering a form records
// its module code, registration tag and the main program's local port, where
// the main program (the desktop host) can look the form up.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Export.h"

namespace kestrin {

class KESTRIN_EXPORT TIPCX : public TComponent {
 public:
  TIPCX(TComponent* owner, std::string name);
  ~TIPCX() override;
  const char* ClassName() const override { return "TIPCX"; }

  const std::string& LinkName() const { return linkName_; }
  void registerForm(const std::string& moduleCode, const std::string& tag,
                    const std::string& localPort);
  bool Registered() const { return registered_; }

  struct Registration {
    std::string LinkName, ModuleCode, Tag, LocalPort;
  };
  // Every registration of live links in this process, in order.
  static std::vector<Registration> Registrations();

 private:
  std::string linkName_;
  bool registered_ = false;
};

}  // namespace kestrin
