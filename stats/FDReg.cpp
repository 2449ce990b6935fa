// TfrmReg and the export FdReg_ShowReg.
#include "stats/FDReg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/TextUtil.h"
#include "services/numlib/StudentT.h"
#include "stats/StatSheet.h"

namespace kestrin {

using stats::kFirstRow;
using stats::kFirstVar;
using stats::RightAlign;

// What the report tells beside the figures of the fit: the name of each
// coefficient's variable (the intercept first) and the first and last date
// of the observations used (empty when the rows are not dated).
struct TReportContext {
  std::vector<std::string> Names;
  std::string FirstDate, LastDate;
};

namespace {

template <class T>
T* Make(TfrmReg* form, const char* name, TWinControl* parent) {
  T* c = new T(form);
  c->Name = name;
  c->SetParent(parent);
  return c;
}

// The variable number an entry begins with: the digits before its hyphen
// (a sheet column is number + 2).
int VariableNumber(const std::string& entry) {
  return StrToIntDef(entry.substr(0, entry.find('-')), -1);
}

// A figure in its report column of width display columns: the pattern's form,
// or, when that would fill the column or run past it, the exponent form with
// four decimals ("1.2346E+41"), so that no line grows wider than the report.
std::string Figure(const char* pattern, long double value, int width) {
  std::string text = stats::FormatFloat(pattern, value);
  if (static_cast<int>(text.size()) < width) return text;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4LE", value);
  return buf;
}

// An estimate or its standard error: as Figure does, and in the exponent form
// too when a value other than zero would show as nothing but zeros (".0000")
// next to a large t (2 or more in size: the coefficient stands out from its
// error), so that a small but clear coefficient is not shown as none. Beside
// a small t such a value is noise of the arithmetic and stays ".0000".
std::string Coefficient(const char* pattern, long double value, int width, long double t) {
  std::string text = Figure(pattern, value, width);
  if (value == 0 || !std::isfinite(value) || !(std::fabs(t) >= 2) ||
      text.find_first_not_of("-0.") != std::string::npos)
    return text;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4LE", value);
  return buf;
}

// A p-value: four decimals, or the exponent form when it would show as 0.0000.
std::string PValue(long double p) {
  if (std::isnan(p) || p == 0 || p >= 0.00005L) return stats::FormatFloat("0.0000", p);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4LE", p);
  return buf;
}

// The report of one regression: coefficient table; each coefficient's
// variable and the two-sided p-value of its t, the standard error of the
// regression and the observation period; then the fit figures.
std::vector<std::string> Report(const TRegResult& res, const TReportContext& context,
                                bool chinese) {
  const std::string line = FillStr(52, '-');
  std::vector<std::string> out;
  out.push_back(line);
  out.push_back(chinese ? " 係數          估計值         標準差         t 值   "
                        : "Cofe.         Est.Value      Std.Err.       t Value");
  out.push_back(line);
  constexpr const char* kEstimate = "###########.###0";
  for (int i = 0; i < res.K; ++i) {
    const auto at = static_cast<size_t>(i);
    out.push_back(RightAlign(" b" + IntToStr(i), 5) +
                  RightAlign(Coefficient(kEstimate, res.B[at], 16, res.T[at]), 16) +
                  RightAlign(Coefficient(kEstimate, res.SE[at], 15, res.T[at]), 15) +
                  RightAlign(Figure(kEstimate, res.T[at], 16), 16));
  }
  out.push_back(line);

  // Each coefficient's p-value and variable.
  const long double df = static_cast<long double>(res.N - res.K);
  out.push_back(chinese ? " 係數            p 值  變數" : "Cofe.         p Value  Variable");
  for (int i = 0; i < res.K; ++i) {
    const auto at = static_cast<size_t>(i);
    const std::string name = at < context.Names.size() ? context.Names[at] : std::string();
    out.push_back(RightAlign(" b" + IntToStr(i), 5) +
                  RightAlign(PValue(numlib::StudentTTwoSidedP(res.T[at], df)), 16) + "  " + name);
  }

  constexpr const char* kWhole = "###########0";
  constexpr const char* kFigure = "######0.###0";
  const auto figureLine = [&](const char* chineseLabel, const char* englishLabel,
                              const std::string& text) {
    return std::string(chinese ? chineseLabel : englishLabel) + RightAlign(text, 20);
  };
  out.push_back(
      figureLine(" 迴歸標準誤    =", "S.E. of Reg.  =", Figure(kFigure, res.ResidualSD, 20)));
  if (!context.FirstDate.empty())
    out.push_back(figureLine(
        " 觀察期間      =", "Period        =", context.FirstDate + " - " + context.LastDate));
  out.push_back(line);

  const struct {
    const char* chinese;
    const char* english;
    const char* pattern;
    long double value;
  } figures[] = {
      {" 觀察值個數    =", "N             =", kWhole, static_cast<long double>(res.N)},
      {" 自變數個數    =", "K             =", kWhole, static_cast<long double>(res.K)},
      {" 判定係數      =", "R2            =", kFigure, res.RSquare},
      {" 判定係數(修正)=", "R2bar         =", kFigure, res.AdjRSquare},
      {" F 值          =", "F Value       =", kFigure, res.F},
  };
  for (const auto& f : figures)
    out.push_back(figureLine(f.chinese, f.english, Figure(f.pattern, f.value, 20)));
  return out;
}

// A row title that names a date as stored: a day, a month or a year in digits.
bool IsDateTitle(const std::string& title) {
  return (title.size() == 8 || title.size() == 6 || title.size() == 4) &&
         title.find_first_not_of("0123456789") == std::string::npos;
}

// Names the independent variables that depend on the others; true when the
// design had any, in which case the regression has no estimates to report.
bool ReportDependence(const TRegResult& res, const TStringList& independents, bool chinese) {
  if (res.Status != TRegStatus::RankDeficient) return false;
  std::string names;
  for (int j : res.Dependent)
    if (j >= 1 && j <= independents.Count())
      names += (names.empty() ? "" : ", ") + independents[j - 1];
  if (names.empty()) return false;
  MessageDlg(
      chinese
          ? "下列自變數可由其他變數線性表示，無法估計: " + names
          : "These independent variables depend on the others, nothing can be estimated: " + names,
      TMsgDlgType::mtError, mbOK);
  return true;
}

// With as many observations as coefficients the fit passes through every
// observation: the estimates stand, but no degree of freedom is left for
// their standard errors, t and p values, the standard error of the
// regression, the adjusted R2 and F, which the report then shows as NAN.
// Says why, as the rank-deficient case says its own.
void ReportNoDegreesOfFreedom(const TRegResult& res, bool chinese) {
  if (res.Status != TRegStatus::NoResidualDF) return;
  const std::string n = IntToStr(res.N), k = IntToStr(res.K);
  MessageDlg(chinese ? "觀察值個數 (N = " + n + ") 等於係數個數 (K = " + k +
                           ", 含常數項), 沒有剩餘的自由度: 估計值恰好通過每個觀察值, "
                           "標準差、t 值、p 值、迴歸標準誤、判定係數(修正)與 F 值無法計算 "
                           "(顯示為 NAN)。請增加觀察值或減少自變數。"
                     : "As many observations (N = " + n + ") as coefficients (K = " + k +
                           ", the constant included): no degrees of freedom are left. The "
                           "estimates pass through every observation; the standard errors, t "
                           "and p values, the S.E. of regression, R2bar and F cannot be "
                           "computed (shown as NAN). Add observations or drop independent "
                           "variables.",
             TMsgDlgType::mtWarning, mbOK);
}

// Stores the observations: independent variable c in matrix row c, observation k at
// position k - 1; the dependent variable y's observation k at position k. The sheet is
// read row after row, the order its texts lie in memory. A text that is no number
// throws EConvertError naming the first such text variable by variable, in the order
// of the list, then the dependent variable.
void StoreObservations(const TStringGrid& sheet, const std::vector<int>& rows, int y,
                       TRegComp& comp) {
  bool numbers = true;
  for (int r = kFirstRow; r < sheet.RowCount() && numbers; ++r) {
    double v = 0;
    for (int c : rows) {
      numbers = numbers && stats::TryReadNumber(sheet.Cell(c + 2, r), v);
      comp.SetData(c, r - kFirstRow, v);
    }
    numbers = numbers && stats::TryReadNumber(sheet.Cell(y + 2, r), v);
    comp.SetDependent(r - kFirstRow + 1, v);
  }
  if (numbers) return;
  for (int c : rows)
    for (int r = kFirstRow; r < sheet.RowCount(); ++r) stats::ReadNumber(sheet.Cell(c + 2, r));
  for (int r = kFirstRow; r < sheet.RowCount(); ++r) stats::ReadNumber(sheet.Cell(y + 2, r));
}

}  // namespace

TfrmReg::TfrmReg(TComponent* owner) : TForm(owner) {
  Name = "frmReg";
  ToolWindow = true;
  Sizeable = true;
  SetBounds(0, 0, 512, 478);

  Panel1 = Make<TPanel>(this, "Panel1", this);
  Panel1->Height = 217;
  Panel1->Align = TAlign::alTop;

  Memo1 = Make<TMemo>(this, "Memo1", this);
  Memo1->Align = TAlign::alClient;
  Memo1->WordWrap = false;
  Memo1->ScrollBars = 3;
  Memo1->ParentFont = false;
  Memo1->Font.SetName("細明體");
  Memo1->Font.SetHeight(-12);
  Memo1->Font.SetCharset(136);  // Big5
  Memo1->Lines.Add("");

  Splitter1 = Make<TSplitter>(this, "Splitter1", this);
  Splitter1->Height = 3;
  Splitter1->Align = TAlign::alTop;

  Panel2 = Make<TPanel>(this, "Panel2", this);
  Panel2->Height = 41;
  Panel2->Align = TAlign::alBottom;

  BitBtn1 = Make<TBitBtn>(this, "BitBtn1", Panel2);
  BitBtn1->SetBounds(8, 8, 75, 25);
  BitBtn1->Glyph = "clear";
  BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
  BitCopy = Make<TBitBtn>(this, "BitCopy", Panel2);
  BitCopy->SetBounds(88, 8, 75, 25);
  BitCopy->Glyph = "copy";
  BitCopy->OnClick = [this](TObject* s) { BitCopyClick(s); };
  BitBtn2 = Make<TBitBtn>(this, "BitBtn2", Panel2);
  BitBtn2->SetBounds(168, 8, 75, 25);
  BitBtn2->Glyph = "ok";
  BitBtn2->ModalResult = mrOk;

  ListBox1 = Make<TListBox>(this, "ListBox1", Panel1);
  ListBox1->SetBounds(8, 24, 200, 185);
  ListBox1->MultiSelect = true;
  ListBox1->Items.SetSorted(true);
  ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };

  ComboBox1 = Make<TComboBox>(this, "ComboBox1", Panel1);
  ComboBox1->SetBounds(336, 4, 168, 21);
  ComboBox1->Items.SetSorted(true);
  ComboBox1->OnKeyPress = [this](TObject* s, char& key) { ComboBox1KeyPress(s, key); };

  BitBtn3 = Make<TBitBtn>(this, "BitBtn3", Panel1);
  BitBtn3->SetBounds(216, 56, 40, 30);
  BitBtn3->Glyph = "add";
  BitBtn3->OnClick = [this](TObject* s) { BitBtn3Click(s); };
  BitBtn4 = Make<TBitBtn>(this, "BitBtn4", Panel1);
  BitBtn4->SetBounds(216, 96, 40, 30);
  BitBtn4->Glyph = "remove";
  BitBtn4->OnClick = [this](TObject* s) { BitBtn4Click(s); };
  BitBtn5 = Make<TBitBtn>(this, "BitBtn5", Panel1);
  BitBtn5->SetBounds(212, 160, 48, 25);
  BitBtn5->Glyph = "calc";
  BitBtn5->OnClick = [this](TObject* s) { BitBtn5Click(s); };

  ListBox2 = Make<TListBox>(this, "ListBox2", Panel1);
  ListBox2->SetBounds(268, 48, 236, 161);
  ListBox2->MultiSelect = true;
  ListBox2->Items.SetSorted(true);
  ListBox2->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };

  Label1 = Make<TLabel>(this, "Label1", Panel1);
  Label1->SetBounds(268, 8, 64, 13);
  Label2 = Make<TLabel>(this, "Label2", Panel1);
  Label2->SetBounds(268, 32, 80, 13);
  Label3 = Make<TLabel>(this, "Label3", Panel1);
  Label3->SetBounds(8, 8, 80, 13);

  mGrid = Make<TNewGrid>(this, "mGrid", this);
  mGrid->Visible = false;

  RegComp1.SetAlphaLevel(95);
  RegComp1.SetScanData(true);
}

bool TfrmReg::Prepare(const TColumnList& columns) {
  stats::LoadSheet(*mGrid, columns);
  RegComp1.MVPrepare();
  stats::DeleteIncompleteRows(*mGrid);
  if (!stats::EnoughObservations(*mGrid)) return false;
  // Room for every variable (number v in row v) and every observation (the dependent
  // one from position 1) now, so that no calculation has to grow the storage.
  const int variables = mGrid->ColCount() - kFirstVar;
  const int observations = mGrid->RowCount() - kFirstRow;
  RegComp1.Resize(std::max(TDataMatrix::kStdRows, variables + 1),
                  std::max(TDataMatrix::kStdPositions, observations + 1));
  return true;
}

void TfrmReg::IniObj() {
  const bool chinese = langCode_ == "C";
  Label3->Caption = chinese ? "可選變數" : "Variable";
  Label2->Caption = chinese ? "自變數Xi" : "Variable Xi";
  Label1->Caption = chinese ? "應變數Y" : "Variable Y";
  BitBtn5->Caption = chinese ? "計算" : "Calc.";
  BitCopy->Caption = chinese ? "複製" : "Copy";
  BitBtn1->Caption = chinese ? "清除" : "Clear";
  BitBtn2->Caption = chinese ? "結束" : "Exit";
  // The picture buttons between the lists say what they do.
  BitBtn3->Hint =
      chinese ? "加入自變數 (選取的可選變數移到右邊)" : "Add to Xi (the chosen variables)";
  BitBtn4->Hint =
      chinese ? "移出自變數 (選取的自變數移回)" : "Remove from Xi (the chosen variables)";
  BitBtn3->ShowHint = true;
  BitBtn4->ShowHint = true;
  for (int c = kFirstVar; c < mGrid->ColCount(); ++c) {
    const std::string entry = StrZero(c - 2, 2) + "-" + stats::ColumnTitle(*mGrid, c, langCode_);
    ListBox1->Items.Add(entry);
    ComboBox1->Items.Add(entry);
  }
  ComboBox1->SetItemIndex(0);
}

// Enter looks for the first entry that begins with the typed text (after the
// first entry, wrapping back to it); when none does, the first entry is taken.
void TfrmReg::ComboBox1KeyPress(TObject*, char& Key) {
  if (Key != VK_RETURN || ComboBox1->Text().empty()) return;
  const int i = ComboBox1->FindStringPrefix(ComboBox1->Text(), 0);
  if (i >= 0) {
    ComboBox1->SetItemIndex(i);
    return;
  }
  ComboBox1->SelectAll();
  ComboBox1->SetItemIndex(0);
  ComboBox1->SelectAll();
}

void TfrmReg::BitBtn3Click(TObject*) {
  for (int i = 0; i < ListBox1->Items.Count(); ++i) {
    if (!ListBox1->Selected(i)) continue;
    const std::string& entry = ListBox1->Items[i];
    const auto& listed = ListBox2->Items.Items();
    const bool already = std::any_of(listed.begin(), listed.end(), [&](const std::string& s) {
      return s.compare(0, entry.size(), entry) == 0;
    });
    if (!already) ListBox2->Items.Add(entry);
  }
}

void TfrmReg::BitBtn4Click(TObject*) {
  // Collect first: every change of the list clears its selection.
  std::vector<int> chosen;
  for (int i = 0; i < ListBox2->Items.Count(); ++i)
    if (ListBox2->Selected(i)) chosen.push_back(i);
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) ListBox2->Items.Delete(*it);
}

void TfrmReg::ListBox1DblClick(TObject* Sender) {
  if (Sender == ListBox1)
    BitBtn3Click(Sender);
  else if (Sender == ListBox2)
    BitBtn4Click(Sender);
}

void TfrmReg::BitBtn5Click(TObject*) {
  try {
    Calculate();
  } catch (const EConvertError& e) {
    // A value that is no number stops this calculation; the window stays.
    MessageDlg(e.what(), TMsgDlgType::mtError, mbOK);
  }
}

void TfrmReg::Calculate() {
  if (ComboBox1->ItemIndex < 0 || ListBox2->Items.Count() < 2) {
    stats::ShowTooFew(langCode_);
    return;
  }
  const int observations = mGrid->RowCount() - kFirstRow;
  std::vector<int> rows;
  for (int i = 0; i < ListBox2->Items.Count(); ++i)
    rows.push_back(VariableNumber(ListBox2->Items[i]));
  const int y = VariableNumber(ComboBox1->Items[ComboBox1->ItemIndex]);
  StoreObservations(*mGrid, rows, y, RegComp1);

  TBusyCursor busy;
  const TRegResult res =
      RegComp1.MVRegression(RegComp1.Matrix(), RegComp1.Dependent(), rows, observations);
  if (ReportDependence(res, ListBox2->Items, langCode_ == "C")) return;
  for (const std::string& line : Report(res, ReportContext(), langCode_ == "C"))
    Memo1->Lines.Add(line);
  ReportNoDegreesOfFreedom(res, langCode_ == "C");
}

TReportContext TfrmReg::ReportContext() const {
  TReportContext context;
  const bool chinese = langCode_ == "C";
  context.Names.push_back(chinese ? "常數項" : "(Constant)");
  for (int i = 0; i < ListBox2->Items.Count(); ++i) {
    const std::string& entry = ListBox2->Items[i];
    context.Names.push_back(entry.substr(entry.find('-') + 1));
  }
  // The rows left after listwise deletion are the observations used; they keep
  // the table's order, so their dates are compared, not taken by position.
  const int titleCol = chinese ? 1 : 2;
  for (int r = kFirstRow; r < mGrid->RowCount(); ++r) {
    const std::string title(mGrid->Cell(titleCol, r));
    if (!IsDateTitle(title)) return {context.Names, "", ""};
    if (context.FirstDate.empty() || title < context.FirstDate) context.FirstDate = title;
    if (context.LastDate.empty() || title > context.LastDate) context.LastDate = title;
  }
  return context;
}

void TfrmReg::BitBtn1Click(TObject*) {
  Memo1->Lines.Clear();
}

void TfrmReg::BitCopyClick(TObject*) {
  TBusyCursor busy;
  Clipboard()->SetAsText(Memo1->Lines.Text());
}

void FdReg_ShowReg(const std::string& langCode, const std::string& caption,
                   const TColumnList& columns) {
  auto form = std::make_unique<TfrmReg>(Application());
  form->Caption = caption;
  form->SetLangCode(langCode);
  bool ready = false;
  {
    TBusyCursor busy;
    ready = form->Prepare(columns);
  }
  if (!ready) {
    stats::ShowTooFew(langCode);
    return;
  }
  form->IniObj();
  form->ShowModal();
}

}  // namespace kestrin
