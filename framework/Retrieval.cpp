// Running a query: the Go button's checks, the automatic layout choice, the
// fetch through the module's fetcher, and the table refresh that assembles
// the view grid from the master grid.
#include <cstdio>

#include "framework/MasterGridSink.h"
#include "framework/ModuleForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/LargeBlocks.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"
#include "services/datastore/DataStore.h"

namespace kestrin {

void TModuleForm::BitGoClick(TObject*) {
  // Dates.
  std::string start = Edit1->Text, end = Edit2->Text;
  std::string why = DateFieldReason(true, start);
  if (why.empty()) why = DateFieldReason(false, end);
  try {
    if (why.empty()) why = DateRangeReason(start, end);
  } catch (const EDataStoreError& e) {
    // A data folder that cannot be read says why, once; nothing is fetched.
    ShowDataStoreError(e, Query.LangCode);
    return;
  }
  if (!why.empty()) {
    ShowDateError(why);
    return;
  }
  Query.StartDate = start;
  Query.EndDate = end;
  GetDateList();
  // Codes and items.
  if (Query.CodeList.empty() || Query.ItemList.empty()) {
    ShowDataEmpty(false);
    return;
  }
  // Menus off while the query runs; only an entry with a fetcher goes on.
  INIMenu(1);
  if (!FetcherOf(module_, FetcherCode)) return;
  // Layout.
  bool empty = PickerOptions.find("EMPTY") != std::string::npos;
  int C = static_cast<int>(Query.CodeList.size()), I = static_cast<int>(Query.ItemList.size()),
      D = static_cast<int>(Query.DateList.size());
  if (Query.AutoLayout && MenuItem("M_Auto")->Checked) {
    if (Query.DimCode == "2") {
      if (empty)
        Query.LayoutCode = D < I ? 1 : 0;
      else
        Query.LayoutCode = D < C ? 11 : 10;
      if (Query.ComboIndex == -1) Query.ComboIndex = 0;
    } else if (Query.DimCode == "3") {
      int before = Query.LayoutCode;
      Check_ChangItem();
      if (Query.LayoutCode != before) Query.ComboIndex = -1;
      GetComboBox1();
    }
  } else {
    if (Query.DimCode == "2") {
      if (empty) {
        if (Query.LayoutCode > 1) Query.LayoutCode = 0;
      } else if (Query.LayoutCode != 10 && Query.LayoutCode != 11) {
        Query.LayoutCode = 10;
      }
      if (Query.ComboIndex == -1) Query.ComboIndex = 0;
    } else if (Query.DimCode == "3") {
      GetComboBox1();
    }
  }
  // Automatic layout again for the next query, then the fetch.
  Query.AutoLayout = true;
  KBX_ReadData();
}

void TModuleForm::Check_ChangItem() {
  int C = static_cast<int>(Query.CodeList.size()), I = static_cast<int>(Query.ItemList.size()),
      D = static_cast<int>(Query.DateList.size());
  if (D <= C && D <= I)
    Query.LayoutCode = C >= I ? 20 : 21;
  else if (C <= I && C < D)
    Query.LayoutCode = I <= D ? 0 : 1;
  else
    Query.LayoutCode = C <= D ? 10 : 11;
}

void TModuleForm::PutArgList() {
  FetchRequest = Query.Request(GsDbfPath, MGrid->Cell(0, 0));
  FetchSink = std::make_unique<TMasterGridSink>(MGrid, Gauge1);
}

void TModuleForm::KBX_ReadData() {
  const TFetcher* fetcher = FetcherOf(module_, FetcherCode);
  if (!fetcher) return;
  ++fetchCount_;
  uint32_t tick = GetTickCount();
  TBusyCursor busy;
  Application()->ProcessMessages();
  FdGRID->Visible = false;
  CreateMGrid();
  Gauge1->Progress = 0;
  Gauge1->Visible = true;
  SetPartialNote("");
  PutArgList();
  bool cancelled = false;
  {
    // While the fetch runs only its Cancel button answers; the window repaints.
    BitCancel->Caption = Txt("取消", "Cancel");
    BitCancel->Visible = true;
    for (TControl* c : std::initializer_list<TControl*>{Panel1, ToolBar1, ToolBar2})
      c->Enabled = false;
    TCancellableWork work;
    RunFetcher(*fetcher);
    cancelled = work.Cancelled();
    for (TControl* c : std::initializer_list<TControl*>{Panel1, ToolBar1, ToolBar2})
      c->Enabled = true;
    BitCancel->Visible = false;
  }
  Gauge1->Visible = false;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", (GetTickCount() - tick) / 1000.0);
  LabTime->Caption = buf;
  // A stop that came once every code was in leaves a whole table.
  if (cancelled && Gauge1->Progress() < Gauge1->MaxValue()) {
    const std::string done = std::to_string(Gauge1->Progress()),
                      all = std::to_string(Gauge1->MaxValue());
    SetPartialNote(Txt("部分資料: " + done + " / " + all + " 個代號",
                       "partial: " + done + " of " + all + " codes"));
  }
  fetchedFor_ = {Query.ComboIndex, Query.LayoutCode, Query.CodeList, Query.ItemList,
                 Query.DateList};
  blankStoreError_.clear();
  // A new table: search next starts from its top, as a new search does.
  SearchRow = SearchCol = 0;
  RefreshTable(true);
}

void TModuleForm::SetPartialNote(const std::string& note) {
  std::string caption = pnlCaption->Caption();
  const std::string before = " (" + partialNote_ + ")";
  if (!partialNote_.empty() && caption.size() >= before.size() &&
      caption.compare(caption.size() - before.size(), before.size(), before) == 0)
    caption.erase(caption.size() - before.size());
  partialNote_ = note;
  if (!note.empty()) caption += " (" + note + ")";
  pnlCaption->Caption = caption;
}

std::string TModuleForm::ProgressText() const {
  if (Application()->WorkRunning() && Gauge1->Visible())
    return Txt("擷取中: " + std::to_string(Gauge1->Progress()) + " / " +
                   std::to_string(Gauge1->MaxValue()) + " 個代號",
               "fetching: " + std::to_string(Gauge1->Progress()) + " of " +
                   std::to_string(Gauge1->MaxValue()) + " codes");
  return partialNote_;
}

void TModuleForm::RefreshTable(bool gotoFirst) {
  TBusyCursor busy;
  PutBBSGRID();
  PutDateFormat();
  PutNaG();
  FitViewColumns();
  GridAutoWith();
  if (gotoFirst) FdGRID->GotoCell(0, 1);
  FdGRID->Visible = true;
}

namespace {
bool Blank(const std::string& s) {
  for (char ch : s)
    if (static_cast<unsigned char>(ch) > ' ') return false;
  return true;
}

// The master rows and columns from 3 on that the view shows. With the "SR"
// ("SC") option, rows (columns) whose data cells are all blank are left out,
// except that one data row (column) always stays. A row left out is blank in
// every column, so a column is blank over the rows that stay exactly when it
// is blank over all of them; the date rewrite that follows never changes
// whether a cell is blank (a text it cannot read stays as it is). Leaving
// them out while building gives the view that deleting them afterwards
// would, without shifting every text of a wide table.
void ShownLines(const TStringGrid& m, bool dropRows, bool dropCols, std::vector<int>& rows,
                std::vector<int>& cols) {
  const int rowCount = m.RowCount(), colCount = m.ColCount();
  std::vector<char> rowUsed(static_cast<size_t>(std::max(rowCount, 0)), 0),
      colUsed(static_cast<size_t>(std::max(colCount, 0)), 0);
  if (dropRows || dropCols)
    for (int r = 3; r < rowCount; ++r) {
      const std::span<const std::string> cells = m.RowCells(r);
      char& rowOn = rowUsed[static_cast<size_t>(r)];
      for (int c = 3; c < colCount && c < static_cast<int>(cells.size()); ++c) {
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
}  // namespace

void TModuleForm::PutBBSGRID() {
  RowMap->Clear();
  ColMap->Clear();
  delete FdGRID;
  FdGRID = nullptr;
  CreateSGrid();
  const TStringGrid& m = *MGrid;
  TNewGrid& v = *FdGRID;
  const std::string opt = OptionScript();
  std::vector<int> shownRows, shownCols;
  ShownLines(m, PassScript(opt, "SR") == "1", PassScript(opt, "SC") == "1", shownRows, shownCols);
  const size_t cols = shownCols.size() + 1;
  v.SetColCount(static_cast<int>(cols));
  const bool zh = Query.LangCode == "C";
  const int title = zh ? 1 : 2;
  std::vector<int> colMap, rowMap;
  // The title row, then each data row with its row title first, row after
  // row in one block.
  std::vector<std::string> view;
  view.reserve((shownRows.size() + 1) * cols);
  AdviseHugePages(view.data(), view.capacity() * sizeof(std::string));
  view.push_back(m.Cell(title, title));
  colMap.reserve(shownCols.size());
  for (int c : shownCols) {
    colMap.push_back(c);
    view.push_back(m.Cell(c, title));
  }
  // Every column shown: the data cells of a row are one contiguous copy.
  const bool allCols = shownCols.size() == static_cast<size_t>(std::max(m.ColCount() - 3, 0));
  rowMap.reserve(shownRows.size());
  for (int r : shownRows) {
    rowMap.push_back(r);
    const std::span<const std::string> src = m.RowCells(r);
    view.push_back(src[static_cast<size_t>(title)]);
    if (allCols) {
      if (src.size() > 3) view.insert(view.end(), src.begin() + 3, src.end());
    } else {
      for (int c : shownCols) view.push_back(src[static_cast<size_t>(c)]);
    }
  }
  v.AssignCells(std::move(view));
  ColMap->Assign(std::move(colMap));
  RowMap->Assign(std::move(rowMap));
}

void TModuleForm::PutDateFormat() {
  std::string opt = OptionScript();
  std::string dt = PassScript(opt, "DT");
  TStringGrid& m = *MGrid;
  TNewGrid& v = *FdGRID;
  if (Query.FmtDateHeaders) {
    switch (Query.LayoutCode) {
      case 0:
      case 10:
        for (int r = 1; r < v.RowCount(); ++r)
          v.SetCell(0, r, GetDateFormat(m.Cell(1, MasterRow(r)), dt));
        break;
      case 1:
      case 11:
        PutDateGrid(dt);
        break;
      case 20:
      case 21:
        GetComboBox1();
        break;
      default:
        break;
    }
  }
  std::string ft = PassScript(opt, "FT");
  auto rewrite = [&](int c, int r) {
    v.SetCell(c, r, GetDateFormat(m.Cell(MasterCol(c), MasterRow(r)), dt));
  };
  if (opt.find("FT") == std::string::npos) {
    if (m.Cell(3, 0).find("FT") != std::string::npos) {
      for (int c = 1; c < v.ColCount(); ++c)
        if (PassScript(m.Cell(MasterCol(c), 0), "FT") == "D")
          for (int r = 1; r < v.RowCount(); ++r) rewrite(c, r);
    } else {
      for (int r = 1; r < v.RowCount(); ++r)
        if (PassScript(m.Cell(0, MasterRow(r)), "FT") == "D")
          for (int c = 1; c < v.ColCount(); ++c) rewrite(c, r);
    }
  } else if (!ft.empty() && ft[0] == 'D') {
    for (int r = 1; r < v.RowCount(); ++r)
      for (int c = 1; c < v.ColCount(); ++c) rewrite(c, r);
  }
}

void TModuleForm::PutDateGrid(const std::string& dt) {
  for (int c = 1; c < FdGRID->ColCount(); ++c)
    FdGRID->SetCell(c, 0, GetDateFormat(MGrid->Cell(MasterCol(c), 1), dt));
  FdGRID->RowTitlesChanged(0);
}

namespace {
// The view rows (columns) of a list, ascending, that may go when at least one
// data row (column) must stay: when every one of n would go, the first stays.
void KeepOne(std::vector<int>& drop, int n) {
  if (!drop.empty() && static_cast<int>(drop.size()) >= n) drop.erase(drop.begin());
}

}  // namespace

int TLineMap::IndexOf(int masterLine) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i] == masterLine) return static_cast<int>(i);
  return -1;
}

void TLineMap::Permute(const std::vector<int>& order) {
  std::vector<int> moved;
  moved.reserve(order.size());
  for (int i : order) moved.push_back(i >= 0 && i < Count() ? lines_[static_cast<size_t>(i)] : -1);
  lines_ = std::move(moved);
}

void DropMapEntries(TLineMap& map, const std::vector<int>& drop) {
  std::vector<int> kept;
  kept.reserve(static_cast<size_t>(map.Count()));
  size_t k = 0;
  for (int i = 0; i < map.Count(); ++i) {
    if (k < drop.size() && drop[k] - 1 == i) {
      ++k;
      continue;
    }
    kept.push_back(map[i]);
  }
  map.Assign(std::move(kept));
}

void TModuleForm::DropViewRows(std::vector<int> rows) {
  KeepOne(rows, FdGRID->RowCount() - 1);
  if (rows.empty()) return;
  FdGRID->DeleteRows(rows);
  DropMapEntries(*RowMap, rows);
}

void TModuleForm::DropViewCols(std::vector<int> cols) {
  KeepOne(cols, FdGRID->ColCount() - 1);
  if (cols.empty()) return;
  FdGRID->DeleteColumns(cols);
  DropMapEntries(*ColMap, cols);
}

void TModuleForm::PutNaG() {
  // Blank rows and columns were left out while the view was built.
  TNewGrid& v = *FdGRID;
  FDGrdCusSort();
  // Rows and columns the user deleted stay away.
  std::vector<int> gone;
  for (int r = 1; r < v.RowCount(); ++r) {
    const int mr = MasterRow(r);
    if (mr >= 0 && PassScript(MGrid->Cell(0, mr), "DEL") == "1") gone.push_back(r);
  }
  DropViewRows(std::move(gone));
  gone.clear();
  for (int c = 1; c < v.ColCount(); ++c) {
    const int mc = MasterCol(c);
    if (mc >= 0 && PassScript(MGrid->Cell(mc, 0), "DEL") == "1") gone.push_back(c);
  }
  DropViewCols(std::move(gone));
}

int TModuleForm::MasterCol(int viewCol) const {
  if (!ColMap || viewCol < 1 || viewCol > ColMap->Count()) return -1;
  return (*ColMap)[viewCol - 1];
}

int TModuleForm::MasterRow(int viewRow) const {
  if (!RowMap || viewRow < 1 || viewRow > RowMap->Count()) return -1;
  return (*RowMap)[viewRow - 1];
}

}  // namespace kestrin
