// The component tree and the change hook.
#include "platform/Component.h"

#include <algorithm>

#include "platform/SysUtils.h"

namespace kestrin {

namespace {
// The hook is a function-local static, so it is built on first use whatever order the files'
// statics are initialised in.
TChangeHook& Hook() {
  static TChangeHook hook;
  return hook;
}
}  // namespace

void SetChangeHook(TChangeHook hook) {
  Hook() = std::move(hook);
}

void NotifyChange(TComponent* component, const char* property) {
  // While no hook is set the std::function is empty and the report is skipped.
  if (auto& h = Hook()) h(component, property);
}

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  // Reported before the owned children are freed, so the hook hears of this component before it
  // hears of any of its children.
  NotifyChange(this, "Destroy");
  DestroyComponents();
  if (owner_) {
    auto& v = owner_->components_;
    // The owner's list drops this pointer, so the owner's DestroyComponents never deletes it a
    // second time.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();  // the child removes itself
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : components_)
    if (SameText(c->Name(), name)) return c;
  return nullptr;
}

TComponent* FindComponentDeep(const TComponent* root, const std::string& name) {
  if (!root) return nullptr;
  // Every direct child is checked before any grandchild; only then is each child's subtree
  // searched, in list order.
  if (TComponent* c = root->FindComponent(name)) return c;
  for (int i = 0; i < root->ComponentCount(); ++i)
    if (TComponent* c = FindComponentDeep(root->Components(i), name)) return c;
  return nullptr;
}

}  // namespace kestrin
