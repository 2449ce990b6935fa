// Running a query: the Go button's checks, the automatic layout choice, the
// fetch through the module's fetcher, and the table refresh that assembles
// the view grid from the master grid.
#include <cstdio>

#include "framework/MasterGridSink.h"
#include "framework/ModuleForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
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
  FetchRequest = Query.Request(GsDbfPath, std::string(MGrid->Cell(0, 0)));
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
  Table.SetFetchedFor(
      {Query.ComboIndex, Query.LayoutCode, Query.CodeList, Query.ItemList, Query.DateList});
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
  Table.SetShape(
      {Query.LangCode, Query.LayoutCode, Query.DimCode, Query.FmtDateHeaders, module_.LinkMark});
  PutBBSGRID();
  PutDateFormat();
  FitViewColumns();
  GridAutoWith();
  if (gotoFirst) FdGRID->GotoCell(0, 1);
  FdGRID->Visible = true;
}

void TModuleForm::PutBBSGRID() {
  delete FdGRID;
  FdGRID = nullptr;
  CreateSGrid();
  // The table builds the view (lines shown, dates, sort, deleted lines away);
  // the grid shows its texts without a copy.
  Table.Refresh();
  FdGRID->ShowTable(Table.View());
  const int sorted = Table.Options().SortColumn();
  for (int c = 1; sorted >= 0 && c < FdGRID->ColCount(); ++c)
    if (MasterCol(c) == sorted) FdGRID->GotoCell(c, 1);
}

void TModuleForm::ViewChanged() {
  FdGRID->TableChanged();
}

void TModuleForm::PutDateFormat() {
  // The page selector names dates in the date format too.
  if (Query.FmtDateHeaders && (Query.LayoutCode == 20 || Query.LayoutCode == 21)) GetComboBox1();
}

}  // namespace kestrin
