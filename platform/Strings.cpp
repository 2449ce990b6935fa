// String lists.
#include "platform/Strings.h"

#include <algorithm>

#include "platform/SysUtils.h"

namespace kestrin {

void TStringList::SetString(int i, const std::string& s) {
  items_.at(static_cast<size_t>(i)) = s;
  Changed();
}

int TStringList::Add(const std::string& s) {
  if (sorted_) {
    auto it = std::upper_bound(items_.begin(), items_.end(), s);
    int i = static_cast<int>(it - items_.begin());
    items_.insert(it, s);
    Changed();
    return i;
  }
  items_.push_back(s);
  Changed();
  return Count() - 1;
}

void TStringList::Insert(int i, const std::string& s) {
  if (i < 0 || i > Count()) throw Exception("List index out of bounds (" + std::to_string(i) + ")");
  items_.insert(items_.begin() + i, s);
  Changed();
}

void TStringList::Delete(int i) {
  if (i < 0 || i >= Count())
    throw Exception("List index out of bounds (" + std::to_string(i) + ")");
  items_.erase(items_.begin() + i);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

int TStringList::IndexOf(const std::string& s) const {
  auto it = std::find(items_.begin(), items_.end(), s);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TStringList::Sort() {
  std::stable_sort(items_.begin(), items_.end());
  Changed();
}

void TStringList::SetSorted(bool v) {
  sorted_ = v;
  if (v) Sort();
}

void TStringList::Assign(const std::vector<std::string>& v) {
  items_ = v;
  if (sorted_) std::stable_sort(items_.begin(), items_.end());
  Changed();
}

std::string TStringList::Text() const {
  std::string r;
  for (const auto& s : items_) {
    r += s;
    r += "\r\n";
  }
  return r;
}

void TStringList::SetText(const std::string& text) {
  std::vector<std::string> v;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string::npos ? text.size() : nl;
    size_t e = end;
    if (e > start && text[e - 1] == '\r') --e;
    v.push_back(text.substr(start, e - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  Assign(v);
}

void TStringList::LoadFromFile(const std::string& path) {
  SetText(ReadFileText(path));
}

}  // namespace kestrin
