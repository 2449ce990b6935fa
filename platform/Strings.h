// String lists of the class library: an ordered list of texts with an optional
// change callback (so controls holding one can tell their front end). A line
// may carry a key: what the line stands for when it shows something else (a
// code beside its name, a stored date shown formatted). The key moves with its
// line when lines are inserted, deleted or sorted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Export.h"

namespace kestrin {

class KESTRIN_EXPORT TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> items) : items_(items) {}

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int i) const { return items_.at(static_cast<size_t>(i)); }
  const std::string& Strings(int i) const { return (*this)[i]; }
  void SetString(int i, const std::string& s);
  // Appends (or, when Sorted, inserts in order); returns the index.
  int Add(const std::string& s);
  void Insert(int i, const std::string& s);
  void Delete(int i);
  void Clear();
  int IndexOf(const std::string& s) const;  // exact match, -1 when absent
  void Sort();
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  void Assign(const std::vector<std::string>& v);
  // Lines with their keys (keys[i] belongs to v[i]; missing keys are empty).
  void Assign(const std::vector<std::string>& v, const std::vector<std::string>& keys);
  // The key of line i; empty when none was given.
  const std::string& Key(int i) const;
  void SetKey(int i, const std::string& key);
  // The first line with that key, -1 when none has it.
  int IndexOfKey(const std::string& key) const;
  const std::vector<std::string>& Items() const { return items_; }
  // Lines joined with CR LF (each line followed by CR LF).
  std::string Text() const;
  // Splits at LF, dropping a CR before it.
  void SetText(const std::string& text);
  void LoadFromFile(const std::string& path);  // throws EInOutError
  bool Empty() const { return items_.empty(); }

  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  // Gives every line a key slot (keys_ is empty while no line has a key).
  void KeepKeys() { keys_.resize(items_.size()); }
  void SortLines();
  std::vector<std::string> items_;
  std::vector<std::string> keys_;  // empty, or one per line
  bool sorted_ = false;
};

}  // namespace kestrin
