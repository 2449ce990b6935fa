// The result table without a window.
#include "framework/table/ResultTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/LargeBlocks.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"

namespace kestrin {

namespace {

// The first piece of key in a script, without the key and its ";"; empty
// when there is none.
std::string Piece(std::string_view script, std::string_view key) {
  return PassScript(script, key);
}

int ToInt(const std::string& s, int fallback) {
  int v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end ? v : fallback;
}

// A line script's type: the one character after "FT", 0 when none.
char TypeIn(std::string_view script) {
  const size_t p = script.find("FT");
  return p == std::string_view::npos || p + 2 >= script.size() ? 0 : script[p + 2];
}

// A type as the cell type rule names it: one letter, empty for none.
std::string TypeText(char type) {
  return type ? std::string(1, type) : std::string();
}

bool Blank(std::string_view s) {
  for (char ch : s)
    if (static_cast<unsigned char>(ch) > ' ') return false;
  return true;
}

// The view lines of a list, ascending, that may go when at least one data
// line must stay: when every one of n would go, the first stays.
void KeepOne(std::vector<int>& drop, int n) {
  if (!drop.empty() && static_cast<int>(drop.size()) >= n) drop.erase(drop.begin());
}

// Removes the map entries of the given view lines, ascending; view line i
// has map entry i - 1, and entries past the map are ignored.
void DropEntries(std::vector<int>& map, const std::vector<int>& drop) {
  std::vector<int> kept;
  kept.reserve(map.size());
  size_t k = 0;
  for (size_t i = 0; i < map.size(); ++i) {
    if (k < drop.size() && drop[k] - 1 == static_cast<int>(i)) {
      ++k;
      continue;
    }
    kept.push_back(map[i]);
  }
  map = std::move(kept);
}

// The view's data rows in the master's order (the order a fresh view has):
// the map's master rows are distinct, so a pass over the master rows places them.
std::vector<int> MasterOrder(const std::vector<int>& map) {
  int most = -1;
  for (int m : map) most = std::max(most, m);
  std::vector<int> at(static_cast<size_t>(most + 1), -1);
  for (size_t i = 0; i < map.size(); ++i)
    if (map[i] >= 0) at[static_cast<size_t>(map[i])] = static_cast<int>(i);
  std::vector<int> order;
  order.reserve(map.size());
  for (int i : at)
    if (i >= 0) order.push_back(i);
  return order;
}

const TLineFacts kNoFacts;

}  // namespace

bool ReadSortNumber(std::string_view s, double& v) {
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

int SortCompare(std::string_view a, std::string_view b) {
  double x, y;
  if (ReadSortNumber(a, x) && ReadSortNumber(b, y)) return x < y ? -1 : x > y ? 1 : 0;
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- options ----

std::string TDisplayOptions::Script() const {
  std::string s = "NA" + NaCode + ";DT" + DateFormat + ";SR" + (DropBlankRows ? "1" : "0") + ";SC" +
                  (DropBlankCols ? "1" : "0") + ";SORT" + SortKey + ";DEC" +
                  std::to_string(Decimals) + ";CMA" + (Thousands ? "1" : "0") + ";";
  if (!CellType.empty()) s += "FT" + CellType + ";";
  return s + Other;
}

TDisplayOptions TDisplayOptions::FromScript(std::string_view script) {
  TDisplayOptions o;
  static const std::string_view kKnown[] = {"NA", "DT", "SR", "SC", "SORT", "DEC", "CMA", "FT"};
  // Pieces are "key value;": each known key is read from its first piece,
  // anything else is kept as it stands.
  bool seen[std::size(kKnown)] = {};
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find(';', at);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view piece = script.substr(at, end - at);
    at = end + 1;
    size_t k = 0;
    // SORT before SC and SR: the longest key that starts the piece.
    size_t best = std::size(kKnown);
    for (; k < std::size(kKnown); ++k)
      if (piece.starts_with(kKnown[k]) &&
          (best == std::size(kKnown) || kKnown[k].size() > kKnown[best].size()))
        best = k;
    if (best == std::size(kKnown) || seen[best]) {
      if (!piece.empty()) (o.Other += piece) += ';';
      continue;
    }
    seen[best] = true;
    const std::string value(piece.substr(kKnown[best].size()));
    switch (best) {
      case 0:
        o.NaCode = value;
        break;
      case 1:
        o.DateFormat = value;
        break;
      case 2:
        o.DropBlankRows = value == "1";
        break;
      case 3:
        o.DropBlankCols = value == "1";
        break;
      case 4:
        o.SortKey = value;
        break;
      case 5:
        o.Decimals = ToInt(value, -1);
        break;
      case 6:
        o.Thousands = ToInt(value, 1) != 0;
        break;
      default:
        o.CellType = value.substr(0, 1);
        break;
    }
  }
  return o;
}

int TDisplayOptions::SortColumn() const {
  if (SortKey.size() < 2 || SortKey[0] == 'N') return -1;
  // The key names a master column by its number as written.
  const std::string number = SortKey.substr(1);
  const int col = ToInt(number, -1);
  return col >= 0 && std::to_string(col) == number ? col : -1;
}

// ---- the master ----

TResultTable::TResultTable()
    : master_(std::make_shared<TCellTable>(4, 4)), view_(std::make_shared<TCellTable>(2, 2)) {}

void TResultTable::Reset(const TDisplayOptions& options) {
  options_ = options;
  *master_ = TCellTable(4, 4);
  master_->SetCell(0, 0, options_.Script());
  rowFacts_.clear();
  colFacts_.clear();
  rowMap_.clear();
  colMap_.clear();
  view_->AssignCells({}, 2);
  view_->SetRowCount(2);
}

void TResultTable::Load() {
  options_ = TDisplayOptions::FromScript(master_->Cell(0, 0));
  ReadLineFacts();
}

void TResultTable::ReadLineFacts() {
  auto facts = [&](std::string_view script) {
    TLineFacts f;
    f.Type = TypeIn(script);
    f.Link = !shape_.LinkMark.empty() && script.find(shape_.LinkMark) != std::string::npos;
    f.Deleted = Piece(script, "DEL") == "1";
    return f;
  };
  rowFacts_.assign(static_cast<size_t>(master_->RowCount()), TLineFacts{});
  colFacts_.assign(static_cast<size_t>(master_->ColCount()), TLineFacts{});
  for (int r = 3; r < master_->RowCount(); ++r)
    rowFacts_[static_cast<size_t>(r)] = facts(master_->Cell(0, r));
  const TRowTexts scripts = master_->RowTexts(0);
  for (int c = 3; c < master_->ColCount(); ++c)
    colFacts_[static_cast<size_t>(c)] = facts(scripts[static_cast<size_t>(c)]);
}

void TResultTable::SetOptions(const TDisplayOptions& options) {
  options_ = options;
  master_->SetCell(0, 0, options_.Script());
}

const TLineFacts& TResultTable::RowFacts(int masterRow) const {
  return masterRow >= 0 && masterRow < static_cast<int>(rowFacts_.size())
             ? rowFacts_[static_cast<size_t>(masterRow)]
             : kNoFacts;
}

const TLineFacts& TResultTable::ColFacts(int masterCol) const {
  return masterCol >= 0 && masterCol < static_cast<int>(colFacts_.size())
             ? colFacts_[static_cast<size_t>(masterCol)]
             : kNoFacts;
}

// ---- the view ----

// The master rows and columns from 3 on that the view shows. Rows (columns)
// whose data cells are all blank are left out when the options say so,
// except that one data row (column) always stays. A row left out is blank in
// every column, so a column is blank over the rows that stay exactly when it
// is blank over all of them; the date rewrite that follows never changes
// whether a cell is blank (a text it cannot read stays as it is). Leaving
// them out while building gives the view that deleting them afterwards
// would, without shifting every text of a wide table.
void TResultTable::ShownLines(std::vector<int>& rows, std::vector<int>& cols) const {
  const bool dropRows = options_.DropBlankRows, dropCols = options_.DropBlankCols;
  const int rowCount = master_->RowCount(), colCount = master_->ColCount();
  std::vector<char> rowUsed(static_cast<size_t>(rowCount), 0),
      colUsed(static_cast<size_t>(colCount), 0);
  if (dropRows || dropCols)
    for (int r = 3; r < rowCount; ++r) {
      const TRowTexts cells = master_->RowTexts(r);
      char& rowOn = rowUsed[static_cast<size_t>(r)];
      for (int c = 3; c < colCount; ++c) {
        char& colOn = colUsed[static_cast<size_t>(c)];
        if (rowOn && colOn) continue;
        if (!Blank(cells[static_cast<size_t>(c)])) rowOn = colOn = 1;
      }
    }
  auto pick = [](const std::vector<char>& used, int from, int count, bool drop,
                 std::vector<int>& out) {
    out.clear();
    for (int i = from; i < count; ++i)
      if (!drop || used[static_cast<size_t>(i)]) out.push_back(i);
    if (out.empty() && from < count) out.push_back(from);
  };
  pick(rowUsed, 3, rowCount, dropRows, rows);
  pick(colUsed, 3, colCount, dropCols, cols);
}

void TResultTable::Refresh() {
  // The corner script and the line scripts are what the master says (the
  // fetch, a restore and the views write them there).
  Load();
  std::vector<int> shownRows, shownCols;
  ShownLines(shownRows, shownCols);
  const size_t cols = shownCols.size() + 1;
  const int title = shape_.LangCode == "C" ? 1 : 2;
  // The title row, then each data row with its row title first. The view
  // refers to the master's texts: only references are copied.
  TCellTable& v = *view_;
  const TCellTable& m = *master_;
  v.BorrowTextsOf(m, static_cast<int>(cols),
                  static_cast<int>(std::max<size_t>(shownRows.size() + 1, 2)));
  v.CopyCell(0, 0, m, title, title);
  for (size_t i = 0; i < shownCols.size(); ++i)
    v.CopyCell(static_cast<int>(i + 1), 0, m, shownCols[i], title);
  for (size_t k = 0; k < shownRows.size(); ++k) {
    const int r = shownRows[k], at = static_cast<int>(k + 1);
    v.CopyCell(0, at, m, title, r);
    for (size_t i = 0; i < shownCols.size(); ++i)
      v.CopyCell(static_cast<int>(i + 1), at, m, shownCols[i], r);
  }
  colMap_ = std::move(shownCols);
  rowMap_ = std::move(shownRows);
  FormatDates();
  Sort();
  DropDeleted();
}

void TResultTable::FormatDates() {
  TCellTable& v = *view_;
  const std::string& dt = options_.DateFormat;
  if (shape_.FmtDateHeaders) {
    switch (shape_.LayoutCode) {
      case 0:
      case 10:
        for (int r = 1; r < v.RowCount(); ++r)
          v.SetCell(0, r, GetDateFormat(master_->Cell(1, MasterRow(r)), dt));
        break;
      case 1:
      case 11:
        for (int c = 1; c < v.ColCount(); ++c)
          v.SetCell(c, 0, GetDateFormat(master_->Cell(MasterCol(c), 1), dt));
        break;
      default:
        break;
    }
  }
  auto rewrite = [&](int c, int r) { v.SetCell(c, r, GetDateFormat(v.Cell(c, r), dt)); };
  if (options_.CellType.empty()) {
    if (ColFacts(3).Type) {
      for (int c = 1; c < v.ColCount(); ++c)
        if (ColFacts(MasterCol(c)).Type == 'D')
          for (int r = 1; r < v.RowCount(); ++r) rewrite(c, r);
    } else {
      for (int r = 1; r < v.RowCount(); ++r)
        if (RowFacts(MasterRow(r)).Type == 'D')
          for (int c = 1; c < v.ColCount(); ++c) rewrite(c, r);
    }
  } else if (options_.CellType == "D") {
    for (int r = 1; r < v.RowCount(); ++r)
      for (int c = 1; c < v.ColCount(); ++c) rewrite(c, r);
  }
}

void TResultTable::DropDeleted() {
  std::vector<int> gone;
  for (int r = 1; r < view_->RowCount(); ++r)
    if (RowFacts(MasterRow(r)).Deleted) gone.push_back(r);
  KeepOne(gone, view_->RowCount() - 1);
  if (!gone.empty()) {
    view_->DeleteRows(gone);
    DropEntries(rowMap_, gone);
  }
  gone.clear();
  for (int c = 1; c < view_->ColCount(); ++c)
    if (ColFacts(MasterCol(c)).Deleted) gone.push_back(c);
  KeepOne(gone, view_->ColCount() - 1);
  if (!gone.empty()) {
    view_->DeleteColumns(gone);
    DropEntries(colMap_, gone);
  }
}

int TResultTable::MasterRow(int viewRow) const {
  if (viewRow < 1 || viewRow > static_cast<int>(rowMap_.size())) return -1;
  return rowMap_[static_cast<size_t>(viewRow - 1)];
}

int TResultTable::MasterCol(int viewCol) const {
  if (viewCol < 1 || viewCol > static_cast<int>(colMap_.size())) return -1;
  return colMap_[static_cast<size_t>(viewCol - 1)];
}

bool TResultTable::Mapped() const {
  return static_cast<int>(rowMap_.size()) == view_->RowCount() - 1 &&
         static_cast<int>(colMap_.size()) == view_->ColCount() - 1;
}

bool TResultTable::IsPlaceholder(int col, int row) const {
  return (row >= 1 && MasterRow(row) < 0) || (col >= 1 && MasterCol(col) < 0);
}

// ---- commands ----

int TResultTable::Sort() {
  std::vector<int> order = MasterOrder(rowMap_);
  const bool mapped = static_cast<int>(order.size()) == view_->RowCount() - 1;
  const int masterCol = options_.SortColumn();
  int pos = -1;
  if (masterCol >= 0) {
    auto it = std::find(colMap_.begin(), colMap_.end(), masterCol);
    pos = it == colMap_.end() ? -1 : static_cast<int>(it - colMap_.begin());
    if (pos >= view_->ColCount() - 1) pos = -1;
  }
  if (pos >= 0) {
    // Rows that tie keep the master's order.
    order = SortedRowOrder(*view_, pos + 1, 1, TRowSort{options_.SortDescending(), &ReadSortNumber},
                           mapped ? &order : nullptr);
  } else if (!mapped) {
    return -1;
  }
  // Rows already in order (a fresh view without a sort key) stay as they are.
  bool same = true;
  for (size_t i = 0; i < order.size() && same; ++i) same = order[i] == static_cast<int>(i);
  if (same) return pos < 0 ? -1 : pos + 1;
  view_->PermuteRows(1, order);
  std::vector<int> moved;
  moved.reserve(order.size());
  for (int i : order)
    moved.push_back(i >= 0 && i < static_cast<int>(rowMap_.size()) ? rowMap_[static_cast<size_t>(i)]
                                                                   : -1);
  rowMap_ = std::move(moved);
  return pos < 0 ? -1 : pos + 1;
}

void TResultTable::Swap() {
  master_->Transpose();
  std::swap(rowFacts_, colFacts_);
  options_.SortKey = "N0";
  master_->SetCell(0, 0, options_.Script());
  Refresh();
}

void TResultTable::MarkDeleted(int masterRow, int masterCol, bool deleted) {
  const std::string piece = deleted ? "DEL1;" : "DEL0;";
  if (masterRow >= 0 && masterRow < master_->RowCount() &&
      masterRow < static_cast<int>(rowFacts_.size())) {
    master_->SetCell(0, masterRow, EnCodeScript(master_->Cell(0, masterRow), "DEL", piece));
    rowFacts_[static_cast<size_t>(masterRow)].Deleted = deleted;
  }
  if (masterCol >= 0 && masterCol < master_->ColCount() &&
      masterCol < static_cast<int>(colFacts_.size())) {
    master_->SetCell(masterCol, 0, EnCodeScript(master_->Cell(masterCol, 0), "DEL", piece));
    colFacts_[static_cast<size_t>(masterCol)].Deleted = deleted;
  }
}

void TResultTable::DeleteRows(int first, int last) {
  std::vector<int> gone;
  for (int r = std::max(first, 1); r <= std::min(last, view_->RowCount() - 1); ++r) {
    MarkDeleted(MasterRow(r), -1, true);
    gone.push_back(r);
  }
  view_->DeleteRows(gone);
  DropEntries(rowMap_, gone);
  // At least one (blank) data row stays; it has no map entry.
  if (view_->RowCount() < 2) view_->SetRowCount(2);
}

void TResultTable::DeleteCols(int first, int last) {
  options_.SortKey = "N0";
  master_->SetCell(0, 0, EnCodeScript(master_->Cell(0, 0), "SORT", "SORTN0;"));
  std::vector<int> gone;
  for (int c = std::max(first, 1); c <= std::min(last, view_->ColCount() - 1); ++c) {
    MarkDeleted(-1, MasterCol(c), true);
    gone.push_back(c);
  }
  view_->DeleteColumns(gone);
  DropEntries(colMap_, gone);
  if (view_->ColCount() < 2) view_->SetColCount(2);
}

void TResultTable::UndoDeletes() {
  for (int c = 3; c < master_->ColCount(); ++c) MarkDeleted(-1, c, false);
  for (int r = 3; r < master_->RowCount(); ++r) MarkDeleted(r, -1, false);
  Refresh();
}

// ---- reading cells ----

bool TResultTable::TypesByColumn() const {
  const int dim = ToInt(shape_.DimCode, 3);
  const int layout = shape_.LayoutCode;
  return dim >= 4 ? (layout == 0 || layout == 10 || layout == 30) : (layout == 0 || layout == 20);
}

std::string TResultTable::CellType(int col, int row) const {
  if (row == 0 || col == 0) return "C";
  if (!options_.CellType.empty()) return options_.CellType;
  if (TypesByColumn()) {
    const int mc = MasterCol(col);
    return mc < 0 ? std::string() : TypeText(ColFacts(mc).Type);
  }
  const int mr = MasterRow(row);
  return mr < 0 ? std::string() : TypeText(RowFacts(mr).Type);
}

TNumberLines TResultTable::NumberLines(const TGridRect& block) const {
  TNumberLines lines;
  // One script gives the type of a whole column or row (or the option
  // script of every cell), so one look per line of the block settles it.
  const int left = std::max(block.Left, 1), top = std::max(block.Top, 1);
  lines.ByColumn = !options_.CellType.empty() || TypesByColumn();
  const int from = lines.ByColumn ? block.Left : block.Top;
  const int to = lines.ByColumn ? std::min(block.Right, view_->ColCount() - 1)
                                : std::min(block.Bottom, view_->RowCount() - 1);
  for (int i = from; i <= to; ++i)
    lines.Number.push_back(i >= 1 &&
                           CellType(lines.ByColumn ? i : left, lines.ByColumn ? top : i) == "N");
  return lines;
}

std::string TResultTable::ShownText(int col, int row, bool number) const {
  std::string text(view_->Cell(col, row));
  const int sorted = options_.SortColumn();
  if (row == 0 && col >= 1 && sorted >= 0 && MasterCol(col) == sorted)
    text = (options_.SortDescending() ? "↓" : "↑") + text;
  if (number && !text.empty()) text = AddCommas(text, options_.Thousands, options_.Decimals);
  if (row != 0 && col != 0 && text.empty() && options_.NaCode != "0 " && !IsPlaceholder(col, row))
    text = GetNaSing(options_.NaCode);
  return text;
}

std::string TResultTable::CopyText(int col, int row) const {
  if (IsPlaceholder(col, row)) return std::string();
  return ShownText(col, row, CellType(col, row) == "N");
}

std::string TResultTable::CopyBlock(const TGridRect& block, bool titles) const {
  std::string out;
  if (titles) {
    out += view_->Cell(0, 0);
    for (int c = block.Left; c <= block.Right; ++c) (out += '\t') += view_->Cell(c, 0);
    out += "\r\n";
  }
  for (int r = block.Top; r <= block.Bottom; ++r) {
    if (titles) out += view_->Cell(0, r);
    for (int c = block.Left; c <= block.Right; ++c) {
      if (titles || c > block.Left) out += '\t';
      out += CopyText(c, r);
    }
    if (r < block.Bottom) out += "\r\n";
  }
  return out;
}

std::string TextFileField(std::string_view text) {
  std::string field(text);
  double number = 0;
  if (!text.empty() && std::strchr("=+-@", text[0]) && !ReadSortNumber(text, number))
    field.insert(0, 1, '\'');
  if (field.find_first_of("\t\r\n") == std::string::npos && field.rfind('"', 0) != 0) return field;
  std::string quoted = "\"";
  for (char ch : field) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + '"';
}

std::string TResultTable::TextFileLines(const TGridRect& block) const {
  const TCellTable& v = *view_;
  std::string out = TextFileField(v.Cell(0, 0)) + "\t";
  for (int c = block.Left; c <= block.Right; ++c) out += TextFileField(v.Cell(c, 0)) + "\t";
  out += "\r\n";
  for (int r = block.Top; r <= block.Bottom; ++r) {
    out += TextFileField(v.Cell(0, r)) + "\t";
    for (int c = block.Left; c <= block.Right; ++c) out += TextFileField(v.Cell(c, r)) + "\t";
    out += "\r\n";
  }
  return out;
}

std::string TResultTable::CellTypeLetters(const TGridRect& block) const {
  std::string letters = "C";
  if (TypesByColumn())
    for (int c = block.Left; c <= block.Right; ++c) letters += CellType(c, block.Top);
  else
    for (int r = block.Top; r <= block.Bottom; ++r) letters += CellType(block.Left, r);
  return letters;
}

void TResultTable::ChartLines(const TGridRect& block, bool byColumn,
                              std::vector<std::string>& categories,
                              std::vector<TChartSeries>& series) const {
  const TCellTable& v = *view_;
  auto cell = [&](int line, int k) -> std::string_view {
    return byColumn ? v.Cell(line, k) : v.Cell(k, line);
  };
  const int lines = byColumn ? v.RowCount() : v.ColCount();
  int first = std::max(1, byColumn ? block.Top : block.Left);
  int last = std::min(lines - 1, byColumn ? block.Bottom : block.Right);
  if (last <= first) {
    first = 1;
    last = lines - 1;
  }
  for (int k = first; k <= last; ++k) categories.emplace_back(cell(0, k));
  // Blanks and texts that are no number are left out.
  const int from = std::max(1, byColumn ? block.Left : block.Top);
  const int to = byColumn ? block.Right : block.Bottom;
  for (int s = from; s <= to; ++s) {
    if ((byColumn ? MasterCol(s) : MasterRow(s)) < 0) continue;
    if (CellType(byColumn ? s : first, byColumn ? first : s) != "N") continue;
    TChartSeries line;
    line.Name = cell(s, 0);
    for (int k = first; k <= last; ++k) {
      double value;
      if (ReadSortNumber(cell(s, k), value) && std::isfinite(value))
        line.Points.emplace_back(k - first, value);
    }
    series.push_back(std::move(line));
  }
}

bool TResultTable::HasChartNumber(const TGridRect& block, bool byColumn) const {
  const TCellTable& v = *view_;
  const int lines = byColumn ? v.RowCount() : v.ColCount();
  const int to = byColumn ? block.Right : block.Bottom;
  // The first number found in a selected numeric line will do.
  for (int s = std::max(1, byColumn ? block.Left : block.Top); s <= to; ++s) {
    if ((byColumn ? MasterCol(s) : MasterRow(s)) < 0 ||
        CellType(byColumn ? s : 1, byColumn ? 1 : s) != "N")
      continue;
    for (int k = 1; k < lines; ++k) {
      double value;
      if (ReadSortNumber(byColumn ? v.Cell(s, k) : v.Cell(k, s), value)) return true;
    }
  }
  return false;
}

namespace {
// A page position of the combo index, or the default when it lies outside.
size_t PagePick(int combo, size_t count, bool lastByDefault) {
  if (combo >= 0 && static_cast<size_t>(combo) < count) return static_cast<size_t>(combo);
  return lastByDefault ? count - 1 : 0;
}
}  // namespace

bool TResultTable::BlankCellKey(int col, int row, std::string& code, std::string& date) const {
  const int masterCol = MasterCol(col), masterRow = MasterRow(row);
  const TCellTable& m = *master_;
  if (masterCol < 3 || masterRow < 3 || masterCol >= m.ColCount() || masterRow >= m.RowCount() ||
      m.Cell(masterCol, masterRow).find_first_not_of(" \t\r\n") != std::string_view::npos)
    return false;
  const TCorList& codes = fetched_.Codes;
  const TDateList& dates = fetched_.Dates;
  if (codes.empty()) return false;
  const size_t r = static_cast<size_t>(masterRow - 3), c = static_cast<size_t>(masterCol - 3);
  auto codeAt = [&](size_t k) {
    if (k >= codes.size()) return false;
    code = codes[k].Code;
    return true;
  };
  // A date line carries its date text as stored in both title columns (rows).
  const std::string_view rowDate = m.Cell(1, masterRow), colDate = m.Cell(masterCol, 1);
  switch (shape_.LayoutCode) {
    case 0:  // code page; dates down
      date = rowDate;
      return codeAt(PagePick(fetched_.Page, codes.size(), false));
    case 1:  // code page; dates across
      date = colDate;
      return codeAt(PagePick(fetched_.Page, codes.size(), false));
    case 10:  // item page; dates down, codes across
      date = rowDate;
      return codeAt(c);
    case 11:  // item page; codes down, dates across
      date = colDate;
      return codeAt(r);
    case 20:
    case 21:  // date page; codes down (20) or across (21)
      if (dates.empty()) return false;
      date = dates[PagePick(fetched_.Page, dates.size(), true)].Date;
      return codeAt(shape_.LayoutCode == 20 ? r : c);
    case 30:
    case 31: {  // every code's dates one below the other (30) or across (31)
      if (dates.empty()) return false;
      const size_t k = shape_.LayoutCode == 30 ? r : c;
      if (k / dates.size() >= codes.size()) return false;
      date = dates[k % dates.size()].Date;
      return codeAt(k / dates.size());
    }
    default:
      return false;
  }
}

bool TResultTable::Linked(int col, int row) const {
  if (col >= 1 && row >= 1) return ColFacts(MasterCol(col)).Link || RowFacts(MasterRow(row)).Link;
  if (col == 0 && row >= 1)
    return !shape_.LinkMark.empty() &&
           master_->Cell(0, 0).find(shape_.LinkMark) != std::string::npos;
  return false;
}

bool TResultTable::FindNext(TFindState& state, int& col, int& row) const {
  const TCellTable& v = *view_;
  // A failed search leaves the start at the beginning of the last match's row,
  // so searching on walks that row again instead of failing for good.
  const int matchRow = state.Row;
  if (state.Col >= v.ColCount()) {
    state.Col = 0;
    ++state.Row;
  }
  if (state.Row < v.RowCount() && !state.Text.empty()) {
    std::string text;
    for (int r = state.Row; r < v.RowCount(); ++r) {
      const TRowTexts cells = v.RowTexts(r);
      for (int c = r == state.Row ? state.Col : 0; c < v.ColCount(); ++c) {
        // Spaces are moved to the end of the text before matching.
        const std::string_view cell = cells[static_cast<size_t>(c)];
        text.clear();
        size_t spaces = 0;
        for (char ch : cell) ch == ' ' ? ++spaces : (text += ch, 0);
        text.append(spaces, ' ');
        if (text.find(state.Text) == std::string::npos) continue;
        col = c == 0 ? 1 : c;
        row = r == 0 ? 1 : r;
        state.Col = c + 1;
        state.Row = r;
        return true;
      }
    }
  }
  state.Row = matchRow;
  state.Col = 0;
  return false;
}

}  // namespace kestrin
