// Sorting the shown table by one column: the sort commands, applying the
// option script's sort key at every refresh, and the compare rule.
#include <algorithm>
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

namespace {
// The view's data rows in the master grid's order (the order a fresh view has):
// the map's master rows are distinct, so a pass over the master rows places them.
std::vector<int> MasterOrder(const TLineMap& map) {
  int most = -1;
  for (int m : map.Items()) most = std::max(most, m);
  std::vector<int> at(static_cast<size_t>(most + 1), -1);
  for (int i = 0; i < map.Count(); ++i)
    if (map[i] >= 0) at[static_cast<size_t>(map[i])] = i;
  std::vector<int> order;
  order.reserve(static_cast<size_t>(map.Count()));
  for (int i : at)
    if (i >= 0) order.push_back(i);
  return order;
}
}  // namespace

void TModuleForm::FDGrdCusSort() {
  std::string key = PassScript(OptionScript(), "SORT");
  std::vector<int> order = MasterOrder(*RowMap);
  const bool mapped = static_cast<int>(order.size()) == FdGRID->RowCount() - 1;
  int pos = -1;
  bool desc = false;
  if (!key.empty() && key[0] != 'N') {
    desc = key[0] != 'A';
    // The key names a master column by its number as written.
    const int masterCol = StrToIntDef(key.substr(1), -1);
    pos = std::to_string(masterCol) == key.substr(1) ? ColMap->IndexOf(masterCol) : -1;
    if (pos >= FdGRID->ColCount() - 1) pos = -1;
  }
  if (pos < 0) {
    // No sort: the rows go back to the master grid's order.
    if (mapped) {
      FdGRID->PermuteRows(order);
      RowMap->Permute(order);
    }
    return;
  }
  TSortOptions opt;
  opt.SortKind = 4;
  opt.Direction = desc ? 1 : 0;
  opt.Compare = &SortCompare;
  opt.Number = &ReadSortNumber;  // the same rule, each cell read once
  FdGRID->SortByColumn(pos + 1, opt, &order, mapped ? &order : nullptr);
  // The row map follows the rows.
  RowMap->Permute(order);
  FdGRID->GotoCell(pos + 1, 1);
}

bool TModuleForm::ResortView() {
  TNewGrid& g = *FdGRID;
  if (RowMap->Count() != g.RowCount() - 1 || ColMap->Count() != g.ColCount() - 1) return false;
  TBusyCursor busy;
  // The state a rebuilt view starts in: first cell current, nothing
  // scrolled, every row at the default height.
  g.FocusCell(1, 1);
  g.SetTopRow(1);
  g.SetLeftCol(1);
  g.SetDefaultRowHeight(std::abs(GridFont->Height()) + 4);
  FDGrdCusSort();
  ApplyColumnWidths();
  GridAutoWith();
  g.Visible = true;
  return true;
}

}  // namespace kestrin
