// String lists.
#include "platform/Strings.h"

#include <algorithm>

#include "platform/SysUtils.h"

namespace kestrin {

void TStringList::SetString(int i, const std::string& s) {
  // at() throws std::out_of_range for a bad index, not the Exception that Insert and Delete throw.
  // A Sorted list is not re-sorted here.
  items_.at(static_cast<size_t>(i)) = s;
  Changed();
}

int TStringList::Add(const std::string& s) {
  if (sorted_) {
    // upper_bound places s after any equal lines, so duplicates keep the order they were added in.
    // Comparison is byte by byte and case-sensitive: ["a","c"] plus "b" gives index 1.
    auto it = std::upper_bound(items_.begin(), items_.end(), s);
    int i = static_cast<int>(it - items_.begin());
    // The key slot goes in at the same index, so keys_ stays one per line.
    if (!keys_.empty()) keys_.insert(keys_.begin() + i, std::string());
    items_.insert(it, s);
    Changed();
    return i;
  }
  items_.push_back(s);
  if (!keys_.empty()) keys_.emplace_back();
  Changed();
  return Count() - 1;
}

void TStringList::Insert(int i, const std::string& s) {
  // i == Count() is allowed and appends. Sorted order is not kept.
  if (i < 0 || i > Count()) throw Exception("List index out of bounds (" + std::to_string(i) + ")");
  items_.insert(items_.begin() + i, s);
  if (!keys_.empty()) keys_.insert(keys_.begin() + i, std::string());
  Changed();
}

void TStringList::Delete(int i) {
  if (i < 0 || i >= Count())
    throw Exception("List index out of bounds (" + std::to_string(i) + ")");
  items_.erase(items_.begin() + i);
  if (!keys_.empty()) keys_.erase(keys_.begin() + i);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list does not fire OnChange.
  if (items_.empty()) return;
  items_.clear();
  keys_.clear();
  Changed();
}

const std::string& TStringList::Key(int i) const {
  static const std::string none;
  if (i < 0 || i >= Count())
    throw Exception("List index out of bounds (" + std::to_string(i) + ")");
  // When no line has a key, a shared static empty string is returned.
  return keys_.empty() ? none : keys_[static_cast<size_t>(i)];
}

void TStringList::SetKey(int i, const std::string& key) {
  if (i < 0 || i >= Count())
    throw Exception("List index out of bounds (" + std::to_string(i) + ")");
  // The first key set makes a slot for every line.
  KeepKeys();
  keys_[static_cast<size_t>(i)] = key;
}

int TStringList::IndexOfKey(const std::string& key) const {
  // While no line has a key, keys_ is empty, so even "" gives -1.
  auto it = std::find(keys_.begin(), keys_.end(), key);
  return it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
}

int TStringList::IndexOf(const std::string& s) const {
  auto it = std::find(items_.begin(), items_.end(), s);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Sorts the lines in order, each key staying with its line.
void TStringList::SortLines() {
  if (keys_.empty()) {
    std::stable_sort(items_.begin(), items_.end());
    return;
  }
  // With keys, an order of indexes is sorted and both vectors are rebuilt from it, so each key
  // follows its line. stable_sort keeps equal lines in their old order.
  std::vector<size_t> order(items_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [this](size_t a, size_t b) { return items_[a] < items_[b]; });
  std::vector<std::string> items, keys;
  for (size_t i : order) {
    items.push_back(std::move(items_[i]));
    keys.push_back(std::move(keys_[i]));
  }
  items_ = std::move(items);
  keys_ = std::move(keys);
}

void TStringList::Sort() {
  SortLines();
  Changed();
}

void TStringList::SetSorted(bool v) {
  // Turning Sorted off keeps the current order.
  sorted_ = v;
  if (v) Sort();
}

void TStringList::Assign(const std::vector<std::string>& v) {
  Assign(v, {});
}

void TStringList::Assign(const std::vector<std::string>& v, const std::vector<std::string>& keys) {
  items_ = v;
  keys_.clear();
  if (!keys.empty()) {
    keys_ = keys;
    // Missing keys are padded with "", and keys beyond the last line are dropped: 3 lines with
    // keys {"k"} give "k", "", "".
    KeepKeys();
  }
  if (sorted_) SortLines();
  Changed();
}

std::string TStringList::Text() const {
  std::string r;
  for (const auto& s : items_) {
    r += s;
    // Every line is followed by CR LF, so an empty list gives "".
    r += "\r\n";
  }
  return r;
}

void TStringList::SetText(const std::string& text) {
  std::vector<std::string> v;
  size_t start = 0;
  // "a\r\nb\r\n" gives "a","b": the loop ends at the final LF without adding an empty line.
  // "a\n\nb" keeps the empty middle line.
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string::npos ? text.size() : nl;
    size_t e = end;
    if (e > start && text[e - 1] == '\r') --e;
    v.push_back(text.substr(start, e - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  // Assign without keys drops all keys, and it sorts the lines when Sorted is set.
  Assign(v);
}

void TStringList::LoadFromFile(const std::string& path) {
  // ReadFileText throws before the list is touched.
  SetText(ReadFileText(path));
}

}  // namespace kestrin
