// The component tree of the class library. A component is owned by its Owner,
// which frees it; deleting a component removes it from its owner first.
// Every property change is reported to one observer hook, so a front end can
// keep its widgets in step with the model (headless it costs one test).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Export.h"

namespace kestrin {

class TComponent;

class KESTRIN_EXPORT TObject {
 public:
  virtual ~TObject() = default;
  virtual const char* ClassName() const { return "TObject"; }
};

// The hook that hears of every property change, component creation
// ("Create", reported by front-end-visible controls once constructed) and
// destruction ("Destroy").
using TChangeHook = std::function<void(TComponent* component, const char* property)>;
void SetChangeHook(TChangeHook hook);
void NotifyChange(TComponent* component, const char* property);

// A property: reads like the value; assigning a different value reports
// the change to the owning component.
template <class T>
class KESTRIN_EXPORT Prop {
 public:
  Prop(TComponent* owner, const char* name, T value = T{})
      : value_(std::move(value)), owner_(owner), name_(name) {}
  Prop(const Prop&) = delete;
  Prop& operator=(const Prop& other) { return *this = other.value_; }
  Prop& operator=(const T& v);
  operator const T&() const { return value_; }
  const T& operator()() const { return value_; }
  const T* operator->() const { return &value_; }
  friend bool operator==(const Prop& a, const T& b) { return a.value_ == b; }
  friend bool operator!=(const Prop& a, const T& b) { return !(a.value_ == b); }

 private:
  T value_;
  TComponent* owner_;
  const char* name_;
};

class KESTRIN_EXPORT TComponent : public TObject {
 public:
  // owner may be null (a free-standing component the caller deletes).
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  const char* ClassName() const override { return "TComponent"; }

  Prop<std::string> Name{this, "Name"};
  int Tag = 0;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int i) const { return components_.at(static_cast<size_t>(i)); }
  // Finds an owned component by name (case-insensitive), or null.
  TComponent* FindComponent(const std::string& name) const;
  // Frees every owned component, last created first.
  void DestroyComponents();

  // Called for every property change before the hook hears of it.
  virtual void PropertyChanged(const char* property) {}
  void Changed(const char* property) {
    PropertyChanged(property);
    NotifyChange(this, property);
  }

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;  // owned
};

template <class T>
Prop<T>& Prop<T>::operator=(const T& v) {
  if (!(value_ == v)) {
    value_ = v;
    owner_->Changed(name_);
  }
  return *this;
}

// Finds a component by name anywhere below root (depth first), or null.
TComponent* FindComponentDeep(const TComponent* root, const std::string& name);

}  // namespace kestrin
