// Sorting the shown table by one column: the sort commands, applying the
// option script's sort key at every refresh, and the compare rule.
#include <charconv>
#include <cstdlib>

#include "framework/ModuleForm.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"

namespace kestrin {

bool ReadSortNumber(const std::string& s, double& v) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return false;
  const char* p = s.data() + i;
  const char* end = s.data() + s.size();
  // Only decimal digits, signs, points and exponents; no hex, inf or nan.
  for (const char* q = p; q < end; ++q)
    if (!((*q >= '0' && *q <= '9') || *q == '.' || *q == '-' || *q == '+' || *q == 'e' ||
          *q == 'E'))
      return false;
  // A leading plus sign is the reader's; what follows must be unsigned.
  if (*p == '+') {
    ++p;
    if (p == end || *p == '+' || *p == '-') return false;
  }
  auto [stop, ec] = std::from_chars(p, end, v);
  if (ec == std::errc::result_out_of_range && stop == end) {
    // Beyond the range of a double: the nearest value there is (±inf, ±0).
    v = std::strtod(std::string(s.data() + i, end).c_str(), nullptr);
    return true;
  }
  return ec == std::errc() && stop == end;
}

int SortCompare(const std::string& a, const std::string& b) {
  double x, y;
  if (ReadSortNumber(a, x) && ReadSortNumber(b, y)) return x < y ? -1 : x > y ? 1 : 0;
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void TModuleForm::FDGrdCusSort() {
  std::string key = PassScript(OptionScript(), "SORT");
  if (key.empty() || key[0] == 'N') return;
  bool desc = key[0] != 'A';
  int pos = ColMap->IndexOf(key.substr(1));
  if (pos < 0 || pos >= FdGRID->ColCount() - 1) return;
  TSortOptions opt;
  opt.SortKind = 4;
  opt.Direction = desc ? 1 : 0;
  opt.Compare = &SortCompare;
  opt.Number = &ReadSortNumber;  // the same rule, each cell read once
  std::vector<int> order;
  FdGRID->SortByColumn(pos + 1, opt, &order);
  // The row map follows the rows.
  std::vector<std::string> map;
  map.reserve(order.size());
  for (int i : order) map.push_back(i < RowMap->Count() ? (*RowMap)[i] : std::string());
  RowMap->Assign(map);
  FdGRID->GotoCell(pos + 1, 1);
}

}  // namespace kestrin
