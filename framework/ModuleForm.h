// The module form: the query window shared by the three query modules. It is
// created hidden by the entry class, moves its content panel (Panel2) into the
// host's scroll box, reads the settings, builds the menus from the menu
// definition, and owns the query state, the selection lists, the grids and the
// maps. The module constants and a few virtual hooks make CorpView, FundView
// and QuoteView out of it.
//
// Ownership: every control is a component of the form (the form frees it);
// the lists, the grid font and the host link are held by value or unique_ptr
// and released by the close sequence.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/FetchRequest.h"
#include "contracts/Records.h"
#include "framework/ModuleConst.h"
#include "framework/ModuleFormView.h"
#include "framework/QueryState.h"
#include "framework/SetupRecord.h"
#include "framework/table/ResultTable.h"
#include "platform/Application.h"
#include "platform/Chart.h"
#include "platform/Controls.h"
#include "platform/Export.h"
#include "platform/Grids.h"
#include "platform/gridpack/NewGrid.h"

namespace kestrin {

class TIPCX;
class TDataStore;
class TOleVariant;

// The module's exported globals (each module library has its own).
KESTRIN_EXPORT extern std::string sysPathini;
KESTRIN_EXPORT extern std::string GsDbfPath;
KESTRIN_EXPORT extern std::string GsSetupini;
KESTRIN_EXPORT extern TDateRang GsDate_Rang;

// The hook a view installs for double clicks on data cells of the view grid.
using TDummyGridDblClickEvent = std::function<void(TObject* Sender, int Col, int Row)>;

// One shown menu group: its item in the function menu, its tool button on
// ToolBar2 and that button's drop-down menu.
struct TGroupTriple {
  TMenuItem* Item = nullptr;
  TToolButton* Button = nullptr;
  TPopupMenu* Menu = nullptr;
};

// The page selector's entries for a layout: the codes' or the items' names
// in the language, or the dates, newest first, in the date format; none for a
// layout without pages.
std::vector<std::string> PageTitles(int layoutCode, const std::string& langCode,
                                    const TCorList& codes, const TEdbList& items,
                                    const TDateList& dates, const std::string& dateFormat);

class TModuleForm : public TForm, public TModuleFormView {
 public:
  // Creates the form owned by owner and runs the creation sequence.
  TModuleForm(TComponent* owner, const TModuleConst& module);
  ~TModuleForm() override;
  const char* ClassName() const override { return module_.FormClass.c_str(); }
  const TModuleConst& Module() const { return module_; }

  // ---- the designed controls (owned by the form) ----
  TPanel* Panel2 = nullptr;
  TPanel* Panel1 = nullptr;
  TPageScroller* PageScroller2 = nullptr;
  TPanel* Panel3 = nullptr;
  TComboBox* cmb_Key1 = nullptr;
  TBitBtn* BitItem = nullptr;
  TBitBtn* BitSt = nullptr;
  TEdit* Edit1 = nullptr;
  TBitBtn* BitEd = nullptr;
  TEdit* Edit2 = nullptr;
  TBitBtn* BitGo = nullptr;
  TBitBtn* BitChange = nullptr;
  TRadioGroup* rdoQryWay = nullptr;  // rdoFreq in the price-quote module
  TBitBtn* BitDate = nullptr;        // BitIDate in the fund module, none in the price-quote module
  TToolBar* ToolBar1 = nullptr;
  TToolButton* TBFunction = nullptr;
  TToolButton* TBFile = nullptr;
  TToolButton* TBEdit = nullptr;
  TToolButton* TBFM = nullptr;
  TToolButton* TBGrids = nullptr;
  TToolButton* TBEditTools = nullptr;
  TToolButton* TBTools = nullptr;
  TToolBar* ToolBar2 = nullptr;
  TPanel* pnlCaption = nullptr;
  TGauge* Gauge1 = nullptr;
  TBitBtn* BitCancel = nullptr;  // stops a running fetch; shown only while one runs
  TLabel* LabTime = nullptr;
  TPanel* TMPPan = nullptr;
  TLabel* Dummy = nullptr;
  TLabel* DummyG = nullptr;
  TImageList* ImageList1 = nullptr;
  TPopupMenu* PopM1 = nullptr;
  TPopupMenu* PopFile = nullptr;
  TPopupMenu* PopEdit = nullptr;
  TPopupMenu* PopOption = nullptr;
  TPopupMenu* PopGrids = nullptr;
  TPopupMenu* PopTools = nullptr;
  TPopupMenu* popGrp = nullptr;
  TPopupMenu* popIGrp = nullptr;  // none in the price-quote module
  TSaveDialog* SaveDialog1 = nullptr;
  TPrinterSetupDialog* PrinterSetupDialog1 = nullptr;
  TFontDialog* FontD1 = nullptr;
  TToolButton* CodeGroupButton = nullptr;
  TToolButton* ItemGroupButton = nullptr;  // none in the price-quote module

  // The named menu item of the form (M_Print, M_DEC2, …), or null.
  TMenuItem* MenuItem(const std::string& name) const;
  // The drop-down menu of a menu number 1..4, or null.
  TPopupMenu* MenuOfNumber(int number) const;

  // ---- grids ----
  TNewGrid* FdGRID = nullptr;    // the view grid: shows the table's view
  TStringGrid* MGrid = nullptr;  // the hidden master grid: the fetch writes the table's master
  // The result table: master, view, maps and display options.
  TResultTable Table;

  // ---- state ----
  TQueryState Query;  // the query as one value (saved setups write and restore it)
  int SelMode = 0;
  std::string CaptionC, CaptionE, SearchText, SetupName;
  int SearchRow = 0, SearchCol = 0;
  TDummyGridDblClickEvent GridDblClickHook;

  // The chosen entry's fields.
  std::string FreqCode, GroupCode, EntryCode, PickerCode, ViewCode, PickerParam, PickerOptions,
      FetcherCode, TableName;
  std::string SelContext;  // first part of the selection context text
  // The whole selection context text pickers get: the first part, the client
  // folder and an empty last field, joined with tabs.
  std::string SelectionContext() const { return SelContext + "\t" + GsSetupini + "\t"; }

  // ---- settings (read at creation, written back at closing) ----
  std::string NENU = "0103;0104;0105;XXXX;0200;0201;0202;XXXX;0306;0400;0401;0402;";
  std::string DATEFMT = "00";
  std::string NA = "0 ";
  int DEC = -1;
  int COM = 1;
  int GDEFW = 120;
  bool GAUTO = false;
  int SROW = 1;
  int SCOL = 1;
  std::string LocalPort;
  std::unique_ptr<TFont> GridFont;

  // ---- lists (created by the creation sequence, released by the close sequence) ----
  std::unique_ptr<TMenuGroupList> GroupMenuList;
  std::unique_ptr<TMenuEntryList> MenuEntryList;
  std::unique_ptr<std::vector<TGroupTriple>> GroupTriples;
  std::unique_ptr<std::vector<TMenuItem*>> EntryItems;  // items stay with the form
  std::unique_ptr<TStringList> GroupLines;
  std::unique_ptr<TIPCX> HostLink;

  TScrollBox* HostScrollBox = nullptr;  // the host's, not owned
  bool Closed() const { return closed_; }

  const TMenuEntryList* MenuEntries() const override;
  TModuleFormControls Controls() const override;
  TMenuItem* CommandItem(TFormCommand command) const override;
  TModuleFormState State() const override;
  std::string LanguageCode() const override { return Query.LangCode; }
  void SetLanguage(const std::string& langCode) override;
  // Puts the texts the form made in one language when it was created (tool
  // buttons, group buttons and entries, the Cancel button, tooltips) into the
  // form's language.
  void ApplyLanguage();
  // The saved setups (Setups.cpp) and one run without the window (SetupRun.cpp).
  std::vector<std::string> SetupNames() const override;
  TSetupRunResult RunSetup(const std::string& name, const TSetupDateMove& move) override;
  void SaveSelectionText(const std::string& path) const override;

  // ---- lifecycle ----
  void FormCreate();
  // Tooltips of the query panel's picture buttons, in the form's language.
  void SetButtonHints();
  void FormClose();

  // ---- settings ----
  void ReadSetting();
  // Writes back the settings this module changed (see Settings.cpp).
  void WriteSetting();
  // Notes the settings that changed since they were read or last noted, each
  // with the moment of its change; the handlers that change settings call it.
  void NoteSettingChanges();
  // One setting as the close writes it, in the order it is written.
  struct TSettingText {
    std::string Section, Key, Text;
  };
  std::vector<TSettingText> SettingTexts() const;

  // ---- menus ----
  void PutMenu();
  void PutToolMenu();
  void INIMenu(int resultShown);
  void DefaultPanel();
  void SubMenuHandler(TObject* Sender);
  // The tool menu copy of a menu code ("0307"), or null when there is none.
  TMenuItem* ToolCopyOf(const std::string& code) const;
  // The menu item a menu code names ("0103" -> M_Print), or null.
  TMenuItem* ItemOfCode(const std::string& code) const;

  // ---- groups ----
  void Check_Group(const std::string& entryCode);
  // Rebuild the code-group (item-group) menu from the store.
  void CkGroup_Menu();
  void CkGrpIm_Menu();
  // Handlers of the group menus' entries: the group's members replace the
  // code (item) list and the query runs.
  void GetGroupKey(TObject* Sender);
  void GetItmGrpKey(TObject* Sender);
  // The group editors.
  void M_DefCodeClick(TObject* Sender);
  void M_DefItemClick(TObject* Sender);

  // ---- saved setups (Setups.cpp) ----
  void SaveSetupClick(TObject* Sender);
  void OpenSetupClick(TObject* Sender);
  // Handler of a shown recent-setup entry: opens the setup its caption names.
  void GetOpenFileClick(TObject* Sender);
  // Refreshes the recent-setup entries F01-F05 from the store.
  void ChkSaveSetup();
  // Restores a query from a setup record (with the lists already in place).
  // False, after a message and with the form unchanged, when the record
  // cannot be restored: a number field that is not a number, an entry index
  // outside the menu, or a code its table no longer holds.
  bool startIniOption(const std::string& record);
  // The setup record of the current query.
  std::string SetupRecordText() const;
  TSetupFlavour SetupFlavour() const;
  std::string SetupStoreFile() const;

  // ---- query panel ----
  void MainOption();
  void MainBBsIni();
  void MainBBSClose();
  // The picker button (each module runs its own pickers through RunItemPicker).
  virtual void BitItemClick(TObject* Sender);
  void BitEdClick(TObject* Sender);
  void Edit1KeyPress(TObject* Sender, char& Key);
  void ComboBox1KeyPress(TObject* Sender, char& Key);
  void ComboBox1Click(TObject* Sender);
  void GetComboBox1();
  void GetDateList();
  // Why a date box's text cannot start a query, as the date error's second
  // line ("" when it can); start names the start box, else the end box.
  std::string DateFieldReason(bool start, const std::string& text) const;
  // Why a start and end date that each pass cannot start a query: start after
  // end, start after the table's last data day or end before its first.
  std::string DateRangeReason(const std::string& start, const std::string& end) const;
  // The date error box: "日期輸入錯誤" / "Date Field Error", the reason below it.
  void ShowDateError(const std::string& reason) const;
  // The box of a query whose codes, items or dates are missing: "尚無資料!" /
  // "Data Empty!", and below it what to pick first.
  void ShowDataEmpty(bool needsDates) const;

  // ---- query and table assembly ----
  void BitGoClick(TObject* Sender);
  void Check_ChangItem();
  void PutArgList();
  void KBX_ReadData();
  // The progress of the running fetch ("fetching: 120 of 500 codes"), or,
  // after a fetch the user stopped, what it kept ("partial: 120 of 500
  // codes"); empty otherwise.
  std::string ProgressText() const override;
  TNumberLines NumberLines(const TGridRect& block) const override;
  TShownTable ShownTable() const override;
  // The table refresh: view grid from the master grid, dates, drops and
  // sort, fitted and capped widths, then shown.
  void RefreshTable(bool gotoFirst);
  void PutBBSGRID();
  void PutDateFormat();
  // The view's texts changed in the table: the view grid follows.
  void ViewChanged();
  // Sorts the view's data rows by the option script's sort key; rows that tie
  // keep the master grid's order. Without a sort key the rows go back to that
  // order.
  void FDGrdCusSort();
  // A sort command on a shown table: the view's rows are reordered in place
  // and only the titles' widths measured again (the texts of each column are
  // the same). False when the view does not map every line (a refresh is due).
  bool ResortView();
  // Master column (row) of a view column (row) through the maps; -1 when the
  // view has no map entry for it (the blank placeholder).
  int MasterCol(int viewCol) const { return Table.MasterCol(viewCol); }
  int MasterRow(int viewRow) const { return Table.MasterRow(viewRow); }
  // What the module's fetcher is handed: the request, and the sink that
  // fills the master grid and the gauge. Both rebuilt before every fetch.
  TFetchRequest FetchRequest;
  std::unique_ptr<TFetchSink> FetchSink;

  // ---- selection, copy and search ----
  // Note the argument order: top, left, bottom, right.
  void SetSelection(int top, int left, int bottom, int right);
  void FdGRIDMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FdGRIDMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FdGRIDMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void StartGridDrag();
  void M_SELALLClick(TObject* Sender);
  void M_GridCOPYHClick(TObject* Sender);
  void M_GridCOPYBClick(TObject* Sender);
  void M_SearchClick(TObject*) { SearchGrid(false); }
  void M_SNextClick(TObject*) { SearchGrid(true); }
  void SearchGrid(bool next);
  // A data cell's text as copied and printed: separators and decimals for
  // numbers, the NA text for empty cells; the blank placeholder stays blank.
  std::string CopyCellText(int col, int row) const;
  // The cell belongs to the blank row or column left after everything was
  // deleted: it has no map entry.
  bool IsPlaceholder(int col, int row) const;
  // The cell leads to more (its scripts carry the link mark).
  bool Linked(int col, int row) const;
  bool SelectionUsable() const;

  // ---- display formats ----
  // Changes the shown table's display options.
  template <class Change>
  void EditOptions(Change change) {
    TDisplayOptions o = Table.Options();
    change(o);
    Table.SetOptions(o);
  }
  void M_DateFrmClick(TObject* Sender);
  void M_NAFRMClick(TObject* Sender);
  void M_CommaClick(TObject* Sender);
  void M_SUFClick(TObject* Sender);
  void M_GdColClick(TObject* Sender);
  void M_FontClick(TObject* Sender);

  // ---- reshaping and sorting ----
  void M_GridChangClick(TObject* Sender);
  void M_GRIDSWAPClick(TObject* Sender);
  void M_AutoClick(TObject* Sender);
  void M_Del_RClick(TObject* Sender);
  void M_KEP_CClick(TObject* Sender);
  // -1 undo every deletion, 0 delete the selected rows, 1 the selected columns.
  void DelColRowClick(int mode);
  // "NO" fetched order, "ASC" or "DES" by the selected column.
  void MenuSortClick(const std::string& command);

  // ---- statistics hand-off (StatsHandOff.cpp) ----
  void Mi_StsClick(TObject*) { MenuStacisClick(0); }
  void Mi_CofClick(TObject*) { MenuStacisClick(1); }
  void Mi_RegClick(TObject*) { MenuStacisClick(2); }
  // Hands the numeric columns of the selection, taken whole from the master
  // grid, to the statistics library: 0 simple statistics, 1 correlation,
  // 2 regression. Waits until its window has closed.
  void MenuStacisClick(int kind);

  // ---- the chart of the selection (Chart.cpp) ----
  // The selected numeric columns (or rows, by the layout) as chart series
  // over the titles as shown; empty when no table is shown.
  TChartData ChartOfSelection() const;
  // The page of the table on show as a chart's title names it: the code's
  // name and code, the item with its unit (also put into pageUnit), or the
  // date as the table shows dates; empty for a table without pages.
  std::string ChartPage(std::string& pageUnit) const;
  // The selection holds at least one number to chart.
  bool ChartSelectionUsable() const;
  // The chart items of the table's menu and the grid's pop-up menu are
  // enabled exactly while the selection holds numbers.
  void UpdateChartItems();
  void M_ChartClick(TObject* Sender);

  // ---- export, printing and the tool-menu editor (Export.cpp) ----
  void M_SaveTxtClick(TObject* Sender);
  void M_SaveExcelClick(TObject* Sender);
  void M_PrintClick(TObject* Sender);
  void TBEditToolsClick(TObject* Sender);
  // The text file of the selection: caption, page selector (when shown), an
  // empty line, the title line, then one line per selected row; from the
  // title line on every field is followed by a tab, every line by CR LF.
  std::string SelectionText() const;
  // What a print request hands to the report plug-in.
  struct TPrintTexts {
    std::string Heading;    // caption, page selector, start and end date: four lines
    std::string CellTypes;  // "C", then one cell type per selected column or row
    std::string Table;      // tab-separated, titles first, cells as copied
    std::string Title;      // the picker code, else the fetcher code
  };
  TPrintTexts PrintTexts() const;
  // Long work on the table shown on the form while it runs (Export.cpp).
  class TTableWork;
  // Writes the selection into the spreadsheet's active sheet, row by row with
  // progress: numbers and dates as values in the table's formats, everything
  // else as text; a text longer than a cell holds is cut, its address added to
  // cut. False when the user stopped it before the last row.
  bool WriteSelectionCells(const TOleVariant& excel, std::vector<std::string>& cut);
  // The commands of the four drop-down menus for the tool-menu editor: per
  // menu "header,9999;", then "caption,code;" per command, then a tab.
  std::string MenuCatalogue() const;

  // ---- grids and rendering ----
  void CreateMGrid();
  void CreateSGrid();
  std::string OptionScript() const;
  std::string CheckCellType(int col, int row) const;
  void FdGRIDGetCellColor(TObject* Sender, int ARow, int ACol, TGridDrawState State, TBrush& ABrush,
                          TFont& AFont);
  void FdGRIDGetCellFormat(TObject* Sender, int Col, int Row, TGridDrawState State,
                           TFormatOptions& fmt);
  void FdGRIDAfDrawCell(TObject* Sender, int Col, int Row, const TRect& Rect, TGridDrawState State,
                        const TFormatOptions& fmt);
  void FdGRIDColumnWidthsChanged(TObject* Sender);
  void GridAutoWith();
  // Fits every column of the view to its texts as painted; the widths of the
  // data rows are kept, so that a change to the titles alone (a sort mark)
  // measures only the titles again (ApplyColumnWidths).
  void FitViewColumns();
  void ApplyColumnWidths();
  std::vector<int> BodyWidths;
  // Widens widths to the data rows' texts as painted (and the titles').
  void WidenToShownTexts(TCanvas& measure, std::vector<int>& widths, bool titles);
  // The text a cell paints: the sort mark before the sorted title, separators
  // and decimals on numbers, the NA text in empty data cells.
  std::string ShownText(int col, int row, bool number) const;
  // Widens columns fitted to their stored texts to the texts as painted.
  void FdGRIDFitShownText(TObject* Sender, TCanvas& measure, std::vector<int>& widths);
  // The number of a cell whose column is too narrow for it ("###" shown), else empty.
  std::string FdGRIDCellHint(TObject* Sender, int Col, int Row);

  // ---- blanks that say why (BlankReasons.cpp) ----
  // Why a blank data cell of the view holds no value, in the form's
  // language: not a trading day (weekend or holiday), suspended, not yet
  // listed, already delisted, no report for that period. Empty when the cell
  // is not blank or the data store knows no reason. The NA text the cell
  // shows stays as it is; this is its tooltip.
  std::string BlankReason(int col, int row) const override;
  // Every blank data cell of the view that has a reason, one a line: column
  // and row, row title, column title and the reason, tab-separated.
  std::string BlankReasonsText() const override;

  // ---- the module views' Go and date buttons (shared by their modules) ----
  // The open view's lists or dates could not be read: the data store failed
  // and said so. A Go then reads them again instead of calling them empty.
  bool ViewListsUnread = false;
  // Reads the open view's lists (and dates) again after the data store failed
  // to give them; false, the failure shown once more, when it fails again.
  virtual bool ReadViewLists() { return true; }
  // Views without dates: needs codes and items.
  void Bit_ND_GoClick(TObject* Sender);
  // Dated views: needs codes, items and dates.
  void Bit_SH_GoClick(TObject* Sender);
  // Statement views: needs dates, codes and items; chooseLayout lets the
  // automatic layout choice run (when it applies) before the fetch.
  void ViewFinGo(bool chooseLayout);
  // The date button: the date list in its editor.
  void ViewDateClick(TObject* Sender);
  // A view's close hook and the page selector's handlers, as every view sets them.
  void WireViewPanel();
  // The query way a view memory text holds ("1;" gives 1).
  int MemoryWay() const;
  // After a fetch of a table without dates: the entry's Chinese caption over
  // the Chinese title of its one line (layout 0: row 3; layout 1: column 3).
  void PutCaptionTitle();

  // Whether a result table is shown.
  bool ResultShown() const { return FdGRID && FdGRID->Visible; }
  // Texts by language code.
  std::string Txt(const std::string& chinese, const std::string& english) const {
    return Query.LangCode == "C" ? chinese : english;
  }

 protected:
  // The module's part of choosing an entry: open the view the entry names.
  virtual void OpenEntryView() {}
  // The module's part of restoring a setup: open the entry's view without a
  // picker and without refilling the date list.
  virtual void RestoreEntryView() {}
  // Runs the picker of a picker slot (its name's position in the module's
  // pickers) for the picker button.
  virtual void RunItemPicker(int slot) {}
  // After the picker button's picker: rebuild the group menus.
  virtual void AfterItemPicker() {}
  // Runs the module's fetcher with the fetch request and sink (nothing for a
  // code without a fetcher: the master grid stays empty).
  virtual void RunFetcher(const TFetcher& fetcher) {
    if (fetcher.Fetch) fetcher.Fetch(*this);
  }
  // Creates the form's designed controls and menus.
  void BuildComponents();
  // Gives the designed menu items and buttons their handlers.
  void WireHandlers();
  void BlankChoice(TObject* Sender, const char* code, const char* keepName, const char* dropName,
                   int& setting, bool TDisplayOptions::*option);
  void BuildMenus();

 private:
  void ClearLists();
  // Copies the menu entry at index into the form as choosing it does: its
  // fields, the selection context, the captions and the caption panel.
  void TakeEntry(int index);
  // Sets the entry's code-group and item-group keys as choosing it does.
  void SetEntryGroups();
  // Puts the lists a setup brought into the query and restores the record;
  // a restore that fails leaves the query as it was and answers false.
  bool RestoreSetup(const std::string& record, TCorList codes, TCorList codes2, TEdbList items);
  // The record with its dates moved for a run on another day; false, after a
  // message, when the data store cannot say the table's dates.
  bool MoveRecordDates(std::string& record, const TSetupDateMove& move) const;
  // Fetches run since the form was made (a restore that fetched counts one).
  int fetchCount_ = 0;
  // Whether the last restore stopped because the data store failed (the
  // data's fault, not the setup's).
  bool restoreStoreFailed_ = false;
  TModuleConst module_;
  bool closed_ = false;
  // The settings' texts as last noted, and the moment of each change this
  // module made ("EMKCFG/DEC" and so on).
  std::map<std::string, std::string> settingsNoted_;
  std::map<std::string, uint64_t> settingsChanged_;
  // Puts the note of a stopped fetch after the caption (replacing the one
  // before it); an empty note takes it away.
  void SetPartialNote(const std::string& note);
  std::string partialNote_;
  // The data store the blank reasons ask, opened on first use; why it could
  // not answer, kept until the next fetch (asking again for every blank
  // cell would wait on a failing server cell after cell).
  mutable std::shared_ptr<TDataStore> blankStore_;
  mutable std::string blankStoreFolder_;
  mutable std::string blankStoreError_;
};

}  // namespace kestrin
