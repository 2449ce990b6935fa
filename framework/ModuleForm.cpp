// The module form: designed controls, the creation sequence and the close
// sequence.
#include "framework/ModuleForm.h"

#include "contracts/Entry.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/hostlink/IPCX.h"
#include "services/pickkit/DateLists.h"

namespace kestrin {

std::string sysPathini;
std::string GsDbfPath;
std::string GsSetupini;
TDateRang GsDate_Rang;

// Returns the position of the trimmed code among names, or -1 when the code is blank or nothing
// matches. For example, names {"A", "B"} with code " B " gives 1. When a name appears twice, the
// first position wins.
int SlotOf(std::span<const std::string_view> names, const std::string& code) {
  const std::string name = Trim(code);
  if (name.empty()) return -1;
  for (size_t k = 0; k < names.size(); ++k)
    if (names[k] == name) return static_cast<int>(k);
  return -1;
}

// Returns the first fetcher whose Code equals the trimmed code, or null when the code is blank or
// none matches. The pointer points into module.Fetchers, so it is valid only while that module
// constant lives.
const TFetcher* FetcherOf(const TModuleConst& module, const std::string& code) {
  const std::string name = Trim(code);
  for (const TFetcher& f : module.Fetchers)
    if (!name.empty() && f.Code == name) return &f;
  return nullptr;
}

namespace {

// Creates a component that owner frees, and names it. Controls are also put into parent when one
// is given; menus, dialogs and image lists ignore parent.
template <class T>
T* Make(TComponent* owner, const std::string& name, TWinControl* parent = nullptr) {
  T* c = new T(owner);
  c->Name = name;
  if constexpr (std::is_base_of_v<TControl, T>)
    if (parent) c->SetParent(parent);
  return c;
}

// The new item is owned by owner but shown under parent; a caption of "-" makes the separators
// used throughout BuildMenus.
TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const std::string& name,
                   const std::string& caption) {
  auto* m = new TMenuItem(owner);
  m->Name = name;
  m->Caption = caption;
  parent->Add(m);
  return m;
}

// A closed form answers no more events: its lists, maps and grids are
// released, so a click, key or message that still reaches one of its controls
// afterwards (a message posted before the close, a script's command on the
// hidden form) finds no handler instead of a released list.
void DetachHandlers(TComponent& form) {
  // Each check stands alone rather than forming an else chain, because one component can pass
  // several casts: an edit is also a window control and a control, so all its handlers are
  // cleared.
  for (int i = 0; i < form.ComponentCount(); ++i) {
    TComponent* c = form.Components(i);
    if (auto* ctl = dynamic_cast<TControl*>(c)) {
      ctl->OnClick = nullptr;
      ctl->OnDblClick = nullptr;
      ctl->OnMouseDown = nullptr;
      ctl->OnMouseMove = nullptr;
      ctl->OnMouseUp = nullptr;
    }
    if (auto* wc = dynamic_cast<TWinControl*>(c)) {
      wc->OnKeyPress = nullptr;
      wc->OnMessage = nullptr;
    }
    if (auto* e = dynamic_cast<TEdit*>(c)) e->OnChange = nullptr;
    if (auto* cb = dynamic_cast<TComboBox*>(c)) cb->OnChange = nullptr;
    if (auto* mi = dynamic_cast<TMenuItem*>(c)) mi->OnClick = nullptr;
    if (auto* pm = dynamic_cast<TPopupMenu*>(c)) pm->OnPopup = nullptr;
  }
}

}  // namespace

TModuleForm::TModuleForm(TComponent* owner, const TModuleConst& module)
    : TForm(owner), module_(module) {
  Name = module_.FormName;
  Caption = module_.Title;
  // The order matters: WireHandlers looks items up by name and dereferences them, so
  // BuildComponents must come first. FormCreate runs last because it uses both the controls and
  // their handlers.
  SetBounds(0, 0, 800, 560);
  BuildComponents();
  WireHandlers();
  // Every close goes through FormClose, whose closed_ guard makes a repeated close do nothing.
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  FormCreate();
}

TModuleForm::~TModuleForm() = default;

void TModuleForm::BuildComponents() {
  // The bars stack vertically: ToolBar1 at y 0, ToolBar2 at 26, the caption panel at 52 and the
  // content panel Panel2 at 76 (52 plus the caption's 24).
  ToolBar1 = Make<TToolBar>(this, "ToolBar1", this);
  ToolBar1->SetBounds(0, 0, 400, 26);
  ToolBar2 = Make<TToolBar>(this, "ToolBar2", this);
  ToolBar2->SetBounds(0, 26, 400, 26);
  ToolBar2->AutoSize = true;
  pnlCaption = Make<TPanel>(this, "pnlCaption", this);
  pnlCaption->SetBounds(0, 52, 800, 24);
  // The caption is centred in the panel, which the desktop widens to the
  // window: the Cancel button and the gauge keep to its left end, clear of it.
  Gauge1 = Make<TGauge>(this, "Gauge1", pnlCaption);
  Gauge1->SetBounds(84, 4, 150, 16);
  BitCancel = Make<TBitBtn>(this, "BitCancel", pnlCaption);
  BitCancel->SetBounds(4, 1, 75, 22);
  BitCancel->Glyph = "cancel";
  BitCancel->Caption = "取消";
  BitCancel->Visible = false;
  BitCancel->OnClick = [](TObject*) { Application()->RequestCancel(); };
  // The fetch time keeps to the caption panel's right end, however wide the
  // host makes the panel.
  LabTime = Make<TLabel>(this, "LabTime", pnlCaption);
  LabTime->SetBounds(706, 4, 90, 16);
  LabTime->AutoSize = false;
  LabTime->Alignment = taRightJustify;
  LabTime->Align = TAlign::alRight;

  Panel2 = Make<TPanel>(this, "Panel2", this);
  Panel2->SetBounds(0, 76, 800, 480);
  Panel1 = Make<TPanel>(this, "Panel1", Panel2);
  Panel1->Height = 40;
  Panel1->Align = TAlign::alTop;
  PageScroller2 = Make<TPageScroller>(this, "PageScroller2", Panel1);
  PageScroller2->Align = TAlign::alClient;
  Panel3 = Make<TPanel>(this, "Panel3", PageScroller2);
  Panel3->SetBounds(0, 0, 800, 38);
  PageScroller2->Control = Panel3;

  cmb_Key1 = Make<TComboBox>(this, "cmb_Key1", Panel3);
  BitItem = Make<TBitBtn>(this, "BitItem", Panel3);
  BitItem->Glyph = "item";
  BitSt = Make<TBitBtn>(this, "BitSt", Panel3);
  BitSt->Glyph = "calendar";
  Edit1 = Make<TEdit>(this, "Edit1", Panel3);
  Edit1->MaxLength = 8;
  BitEd = Make<TBitBtn>(this, "BitEd", Panel3);
  BitEd->Glyph = "calendar";
  Edit2 = Make<TEdit>(this, "Edit2", Panel3);
  Edit2->MaxLength = 8;
  BitGo = Make<TBitBtn>(this, "BitGo", Panel3);
  BitGo->Caption = "Go";
  BitGo->Glyph = "go";
  BitChange = Make<TBitBtn>(this, "BitChange", Panel3);
  BitChange->Glyph = "transpose";
  // In the quote module the radio group is named rdoFreq and no date button is made. BitDate then
  // stays null, which SetButtonHints allows for.
  rdoQryWay = Make<TRadioGroup>(this, module_.IsQuote ? "rdoFreq" : "rdoQryWay", Panel3);
  rdoQryWay->Columns = 2;
  if (!module_.IsQuote) {
    BitDate = Make<TBitBtn>(this, module_.IsFund ? "BitIDate" : "BitDate", Panel3);
    BitDate->Caption = "日期";
    BitDate->Glyph = "dates";
  }

  // A hidden panel that holds the two dummy labels; FormCreate gives them do-nothing click
  // handlers.
  TMPPan = Make<TPanel>(this, "TMPPan", this);
  TMPPan->Visible = false;
  Dummy = Make<TLabel>(this, "Dummy", TMPPan);
  DummyG = Make<TLabel>(this, "DummyG", TMPPan);
  Dummy->Visible = false;
  DummyG->Visible = false;
  ImageList1 = Make<TImageList>(this, "ImageList1");
  SaveDialog1 = Make<TSaveDialog>(this, "SaveDialog1");
  PrinterSetupDialog1 = Make<TPrinterSetupDialog>(this, "PrinterSetupDialog1");
  FontD1 = Make<TFontDialog>(this, "FontD1");

  // The popup menus must exist before the tool buttons below, which take them as drop-down menus.
  BuildMenus();

  // Each button is 60 wide on ToolBar1. A null menu leaves a plain button, as for TBEditTools,
  // whose click WireHandlers sets.
  auto button = [this](const std::string& name, const std::string& caption, TPopupMenu* menu) {
    auto* b = Make<TToolButton>(this, name, ToolBar1);
    b->Caption = caption;
    b->Width = 60;
    if (menu) {
      b->Style = TToolButtonStyle::tbsDropDown;
      b->SetDropdownMenu(menu);
    }
    return b;
  };
  TBFunction = button("TBFunction", "功能", PopM1);
  TBFunction->Visible = false;
  TBFile = button("TBFile", "檔案", PopFile);
  TBEdit = button("TBEdit", "編輯", PopEdit);
  TBFM = button("TBFM", "格式", PopOption);
  TBGrids = button("TBGrids", "表格", PopGrids);
  TBEditTools = button("TBEditTools", "工具", nullptr);
  TBTools = button("TBTools", "快捷", PopTools);
  TBTools->Visible = false;
  ToolBar1->SizeToButtons();
}

void TModuleForm::BuildMenus() {
  PopM1 = Make<TPopupMenu>(this, "PopM1");
  PopFile = Make<TPopupMenu>(this, "PopFile");
  PopEdit = Make<TPopupMenu>(this, "PopEdit");
  PopOption = Make<TPopupMenu>(this, "PopOption");
  PopGrids = Make<TPopupMenu>(this, "PopGrids");
  PopTools = Make<TPopupMenu>(this, "PopTools");
  popGrp = Make<TPopupMenu>(this, "popGrp");
  // Without item groups popIGrp stays null.
  if (module_.HasItemGroups) popIGrp = Make<TPopupMenu>(this, "popIGrp");

  TMenuItem* f = PopFile->Items();
  AddItem(this, f, "OpenSetup", "開啟舊檔");
  AddItem(this, f, "SaveSetup", "儲存檔案");
  AddItem(this, f, "MenuItem5", "-");
  AddItem(this, f, "M_Print", "列印");
  AddItem(this, f, "M_SaveTxt", "存文字檔");
  AddItem(this, f, "M_SaveExcel", "貼至Excel");
  // The hidden F00 separator and the blank F01 to F05 entries are the slots for recent setups.
  AddItem(this, f, "F00", "-")->Visible = false;
  for (int i = 1; i <= 5; ++i) AddItem(this, f, "F0" + std::to_string(i), "")->Visible = false;

  TMenuItem* e = PopEdit->Items();
  AddItem(this, e, "M_SELALL", "全選");
  AddItem(this, e, "M_GridCOPYH", "複製(含表頭)");
  AddItem(this, e, "M_GridCOPYB", "複製(僅資料)");
  AddItem(this, e, "N2", "-");
  AddItem(this, e, "M_DefCode", "編輯群組Code");
  TMenuItem* defItem = AddItem(this, e, "M_DefItem", "編輯群組Item");
  // Without item groups the item is kept but hidden, and WireHandlers gives it no handler.
  if (!module_.HasItemGroups) defItem->Visible = false;
  AddItem(this, e, "N4", "-");
  AddItem(this, e, "M_Search", "搜尋...");
  AddItem(this, e, "M_SNext", "下一筆");
  TMenuItem* ddd = AddItem(this, e, "ddd", "排序");
  AddItem(this, ddd, "MiUndoS", "原資料");
  AddItem(this, ddd, "MiDes", "由大到小");
  AddItem(this, ddd, "MiAsc", "由小到大");
  TMenuItem* stat = AddItem(this, e, "M_Stat", "統計分析");
  AddItem(this, stat, "Mi_Sts", "簡易統計");
  AddItem(this, stat, "Mi_Cof", "相關係數");
  AddItem(this, stat, "Mi_Reg", "迴歸分析");

  TMenuItem* o = PopOption->Items();
  AddItem(this, o, "M_GdCol", "欄寬設定");
  AddItem(this, o, "M_Font", "字型設定");
  AddItem(this, o, "N1", "-");
  AddItem(this, o, "M_Language", "切換英文")->Visible = false;
  AddItem(this, o, "M_DateFrm", "日期格式");
  AddItem(this, o, "M_dtRang", "設定日期期間");
  AddItem(this, o, "M_NAFRM", "NA格式");
  TMenuItem* dataF = AddItem(this, o, "M_DataF", "資料格式");
  AddItem(this, dataF, "M_Comma", "千分號")->Checked = true;
  AddItem(this, dataF, "N3", "-");
  TMenuItem* suf = AddItem(this, dataF, "M_SUF", "原資料");
  suf->Checked = true;
  // M_SUF, made above with its caption and check mark, joins the radio group with the other three,
  // which are made here with blank captions. GroupIndex 1 makes the four exclusive, so checking
  // one unchecks the rest.
  for (const char* n : {"M_SUF", "M_DEC0", "M_DEC2", "M_DEC4"}) {
    TMenuItem* m = n == std::string("M_SUF") ? suf : AddItem(this, dataF, n, "");
    m->RadioItem = true;
    m->GroupIndex = 1;
  }
  // These captions are set by name lookup because the loop above made the items without captions.
  MenuItem("M_DEC0")->Caption = "小數0位";
  MenuItem("M_DEC2")->Caption = "小數2位";
  MenuItem("M_DEC4")->Caption = "小數4位";

  TMenuItem* g = PopGrids->Items();
  AddItem(this, g, "M_GRIDSWAP", "行列交換");
  AddItem(this, g, "M_GridChang", "表格轉置");
  AddItem(this, g, "M_Auto", "自動表格轉置");
  AddItem(this, g, "MenuItem18", "-");
  TMenuItem* row = AddItem(this, g, "M_ROW", "空白列處理");
  AddItem(this, row, "M_KEP_R", "保留空白列");
  AddItem(this, row, "M_Del_R", "刪除全部是空白的列")->Checked = true;
  TMenuItem* col = AddItem(this, g, "M_COL", "空白行處理");
  AddItem(this, col, "M_KEP_C", "保留空白行");
  AddItem(this, col, "M_DEL_C", "刪除全部是空白的行")->Checked = true;
  AddItem(this, g, "M_SELDelRow", "刪除選擇列");
  AddItem(this, g, "M_SELDelCol", "刪除選擇行");
  AddItem(this, g, "M_SELUndo", "復原刪除");
  AddItem(this, g, "N5", "-");
  AddItem(this, g, "M_Chart", "繪製圖表");
}

void TModuleForm::WireHandlers() {
  // Every menu command notes the settings it changed, with the moment it did.
  auto on = [this](const char* name, void (TModuleForm::*handler)(TObject*)) {
    MenuItem(name)->OnClick = [this, handler](TObject* s) {
      (this->*handler)(s);
      // A command that closed the form has had its settings written back.
      if (!closed_) NoteSettingChanges();
    };
  };
  on("OpenSetup", &TModuleForm::OpenSetupClick);
  on("SaveSetup", &TModuleForm::SaveSetupClick);
  on("M_DefCode", &TModuleForm::M_DefCodeClick);
  if (module_.HasItemGroups) on("M_DefItem", &TModuleForm::M_DefItemClick);
  on("M_SELALL", &TModuleForm::M_SELALLClick);
  on("M_GridCOPYH", &TModuleForm::M_GridCOPYHClick);
  on("M_GridCOPYB", &TModuleForm::M_GridCOPYBClick);
  on("M_Search", &TModuleForm::M_SearchClick);
  on("M_SNext", &TModuleForm::M_SNextClick);
  // The sort, delete-selection and undo items call their shared handlers with a mode argument, and
  // do not note settings.
  MenuItem("MiUndoS")->OnClick = [this](TObject*) { MenuSortClick("NO"); };
  MenuItem("MiAsc")->OnClick = [this](TObject*) { MenuSortClick("ASC"); };
  MenuItem("MiDes")->OnClick = [this](TObject*) { MenuSortClick("DES"); };
  on("M_DateFrm", &TModuleForm::M_DateFrmClick);
  on("M_NAFRM", &TModuleForm::M_NAFRMClick);
  on("M_Comma", &TModuleForm::M_CommaClick);
  for (const char* n : {"M_SUF", "M_DEC0", "M_DEC2", "M_DEC4"}) on(n, &TModuleForm::M_SUFClick);
  on("M_GdCol", &TModuleForm::M_GdColClick);
  on("M_Font", &TModuleForm::M_FontClick);
  on("M_GRIDSWAP", &TModuleForm::M_GRIDSWAPClick);
  on("M_GridChang", &TModuleForm::M_GridChangClick);
  // The transpose button uses the same handler as the M_GridChang menu command, but calls it
  // directly rather than through the wrapper, so no settings are noted.
  BitChange->OnClick = [this](TObject* s) { M_GridChangClick(s); };
  on("M_Auto", &TModuleForm::M_AutoClick);
  // Both the keep item and the delete item of each blank-row or blank-column pair go to one
  // handler.
  on("M_KEP_R", &TModuleForm::M_Del_RClick);
  on("M_Del_R", &TModuleForm::M_Del_RClick);
  on("M_KEP_C", &TModuleForm::M_KEP_CClick);
  on("M_DEL_C", &TModuleForm::M_KEP_CClick);
  MenuItem("M_SELDelRow")->OnClick = [this](TObject*) { DelColRowClick(0); };
  MenuItem("M_SELDelCol")->OnClick = [this](TObject*) { DelColRowClick(1); };
  MenuItem("M_SELUndo")->OnClick = [this](TObject*) { DelColRowClick(-1); };
  on("Mi_Sts", &TModuleForm::Mi_StsClick);
  on("Mi_Cof", &TModuleForm::Mi_CofClick);
  on("Mi_Reg", &TModuleForm::Mi_RegClick);
  on("M_Chart", &TModuleForm::M_ChartClick);
  // The date-range command edits the global GsDate_Rang, then notes the settings itself.
  MenuItem("M_dtRang")->OnClick = [this](TObject*) {
    SetDRngShow("C", GsDate_Rang);
    NoteSettingChanges();
  };
  on("M_Print", &TModuleForm::M_PrintClick);
  on("M_SaveTxt", &TModuleForm::M_SaveTxtClick);
  on("M_SaveExcel", &TModuleForm::M_SaveExcelClick);
  TBEditTools->OnClick = [this](TObject* s) {
    TBEditToolsClick(s);
    NoteSettingChanges();
  };
}

// A linear search over all components the form owns, run on every call; returns the first menu
// item with that name, or null. WireHandlers dereferences the result directly, so every name it
// passes must have been made by BuildMenus.
TMenuItem* TModuleForm::MenuItem(const std::string& name) const {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* m = dynamic_cast<TMenuItem*>(Components(i)); m && m->Name() == name) return m;
  return nullptr;
}

// Numbers 1 to 4 give the file, edit, format and grids menus. Every other number gives null,
// including for the function, tool and group menus.
TPopupMenu* TModuleForm::MenuOfNumber(int number) const {
  switch (number) {
    case 1:
      return PopFile;
    case 2:
      return PopEdit;
    case 3:
      return PopOption;
    case 4:
      return PopGrids;
    default:
      return nullptr;
  }
}

// ---- creation sequence ------------------------------------------------------

void TModuleForm::SetButtonHints() {
  // The texts come from Txt, so they follow the language in Query.LangCode when this runs. BitDate
  // is null in the quote module, so the loop skips null controls.
  const std::pair<TControl*, std::string> hints[] = {
      {BitItem, Txt("選擇代碼與資料項目", "Choose codes and items")},
      {BitSt, Txt("挑選起始日期", "Pick the start date")},
      {BitEd, Txt("挑選結束日期", "Pick the end date")},
      {BitGo, Txt("查詢", "Fetch the table")},
      {BitChange, Txt("表格版面(行列與頁次)", "Table layout (rows, columns and pages)")},
      {BitDate, Txt("編輯日期清單", "Edit the date list")},
  };
  for (const auto& [control, hint] : hints)
    if (control) {
      control->Hint = hint;
      control->ShowHint = true;
    }
}

// The order matters: the settings are read before the query defaults and menus are set up. The
// lists are created before the menu definition is loaded into them, and the table shape is set
// before the grids are created.
void TModuleForm::FormCreate() {
  // The grid font.
  GridFont = std::make_unique<TFont>();
  GridFont->SetCharset(136);
  GridFont->SetColor(clWindowText);
  GridFont->SetName("細明體");
  GridFont->SetHeight(-12);
  GridFont->SetSize(9);
  GridFont->SetStyle(0);
  // Settings.
  ReadSetting();
  // The query state starts blank.
  Query.DimCode = "3";
  Query.LayoutCode = 0;
  Query.ComboIndex = -1;
  // ViewOption starts empty for the SGP module and "-1" for every other module.
  Query.ViewOption = module_.Code == "SGP" ? "" : "-1";
  Query.AutoLayout = true;
  Query.Restored = false;
  Query.DragEnabled = false;
  Query.FmtDateHeaders = true;
  Query.CodeGroupsOn = Query.ItemGroupsOn = false;
  SelMode = 0;
  Query.SortKey.clear();
  SearchRow = SearchCol = 0;
  // The default double-click hook only processes pending messages; views install their own.
  GridDblClickHook = [](TObject*, int, int) { Application()->ProcessMessages(); };
  // Lists.
  ClearLists();
  Query.DateList.clear();
  GroupMenuList = std::make_unique<TMenuGroupList>();
  MenuEntryList = std::make_unique<TMenuEntryList>();
  GroupTriples = std::make_unique<std::vector<TGroupTriple>>();
  EntryItems = std::make_unique<std::vector<TMenuItem*>>();
  GroupLines = std::make_unique<TStringList>();
  // The menu definition (a data folder that is missing was reported already).
  if (DirectoryExists(GsDbfPath))
    GetKBXMenuItem(module_.Code, GsDbfPath, *GroupMenuList, *MenuEntryList);
  // Function menu and group buttons, and every text the form made in the language.
  PutMenu();
  ApplyLanguage();
  // Group lines; a missing group file gives none.
  std::string groupFile = GsDbfPath + module_.GroupFile;
  if (FileExists(groupFile)) GroupLines->LoadFromFile(groupFile);
  // Query panel reset.
  DefaultPanel();
  // Do-nothing hooks.
  Dummy->OnClick = DoNothing;
  Dummy->OnDblClick = DoNothing;
  // Quick-tool menu.
  PutToolMenu();
  // Menu enabling without a result.
  INIMenu(0);
  // Grids.
  Table.SetShape(
      {Query.LangCode, Query.LayoutCode, Query.DimCode, Query.FmtDateHeaders, module_.LinkMark});
  CreateSGrid();
  CreateMGrid();
  // The caption panel: the module title, and a double click asks the host to
  // toggle the full view; the gauge shows only while a fetch runs.
  pnlCaption->Caption = module_.Title;
  pnlCaption->OnDblClick = [this](TObject*) {
    // The toggle is posted, not sent, and only once a host scroll box has been set.
    if (HostScrollBox) PostMessage(HostScrollBox->Handle(), WM_KESTRIN_TOGGLE, 0, 0);
  };
  Gauge1->Visible = false;
  // Host link.
  HostLink = std::make_unique<TIPCX>(nullptr, std::to_string(Handle()) + "-01");
  if (!module_.RegTag.empty()) HostLink->registerForm(module_.Code, module_.RegTag, LocalPort);
  // Recent setups.
  ChkSaveSetup();
}

// ---- close sequence ---------------------------------------------------------

void TModuleForm::FormClose() {
  // Setting closed_ also stops the menu wrappers from noting settings once the form is closed.
  if (closed_) return;  // the close sequence runs once
  closed_ = true;
  // The settings are written first, while the state they are taken from still exists.
  WriteSetting();
  ClearLists();
  Query.DateList.clear();
  GroupMenuList.reset();
  MenuEntryList.reset();
  // Each triple holds raw pointers, which are deleted one by one before the vector itself is
  // released.
  for (auto& t : *GroupTriples) {
    delete t.Item;
    delete t.Button;
    delete t.Menu;
  }
  GroupTriples.reset();
  EntryItems.reset();
  // Both grid pointers are set to null after deletion, so ResultShown reports false from then on.
  delete FdGRID;
  FdGRID = nullptr;
  delete MGrid;
  MGrid = nullptr;
  // The table is reset but keeps its display options.
  Table.Reset(Table.Options());  // the texts go with the grids
  GroupLines.reset();
  // The grid font and the host link go too, so nothing of the form lingers.
  GridFont.reset();
  HostLink.reset();
  // The handlers are detached last, once everything they could reach has been released.
  DetachHandlers(*this);
}

// In the quote module this keeps the date list. FormCreate and FormClose clear it themselves
// afterwards.
void TModuleForm::ClearLists() {
  Query.CodeList.clear();
  Query.CodeList2.clear();
  Query.ItemList.clear();
  if (!module_.IsQuote) Query.DateList.clear();
}

}  // namespace kestrin
