// The headless host.
#include "host/headless/ScriptHost.h"

namespace kestrin {

namespace {

// The module owner with its scroll boxes on the hidden host form.
ModuleHost& OnHostForm(ModuleHost& modules) {
  modules.UseHeadlessHostForm();
  return modules;
}

}  // namespace

ScriptHost::ScriptHost(std::ostream& out) : runner_(out, OnHostForm(modules_)) {}

}  // namespace kestrin
