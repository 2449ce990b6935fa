// TfrmStac and the export FdStac_ShowStat.
#include "stats/FDStac.h"

#include <algorithm>
#include <memory>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "stats/StatSheet.h"

namespace kestrin {

using stats::kFirstRow;
using stats::kFirstVar;

namespace {

// The labels of the simple-statistics rows 1 to 12, Chinese and English.
constexpr const char* kSimpleLabels[12][2] = {
    {"個數", "N"},           {"合計", "Sum."},      {"最小值", "Mini."}, {"最大值", "Max."},
    {"全距", "Range."},      {"中位數", "Median."}, {"平均值", "Mean."}, {"標準差", "StdDec."},
    {"變異數", "Variance."}, {"變異係數", "CofV."}, {"偏度", "Skew."},   {"峰度", "Kurt."},
};
constexpr int kSimpleRows = 13;
constexpr const char* kResultPattern = "0.####";

}  // namespace

TfrmStac::TfrmStac(TComponent* owner) : TForm(owner) {
  Name = "frmStac";
  ToolWindow = true;
  Sizeable = true;
  SetBounds(0, 0, 516, 343);

  NewGrid1 = new TNewGrid(this);
  NewGrid1->Name = "NewGrid1";
  NewGrid1->SetParent(this);
  NewGrid1->Align = TAlign::alClient;
  NewGrid1->ParentFont = false;
  NewGrid1->Font.SetName("細明體");
  NewGrid1->Font.SetHeight(-12);
  NewGrid1->Font.SetCharset(136);  // Big5
  NewGrid1->SetDefaultColWidth(80);
  NewGrid1->SetDefaultRowHeight(16);
  NewGrid1->ClickSorting = false;
  NewGrid1->SetRowCount(kSimpleRows);
  NewGrid1->OnGetCellFormat = [this](TObject* s, int c, int r, TGridDrawState st,
                                     TFormatOptions& f) { NewGrid1GetCellFormat(s, c, r, st, f); };

  Panel1 = new TPanel(this);
  Panel1->Name = "Panel1";
  Panel1->SetParent(this);
  Panel1->Height = 41;
  Panel1->Align = TAlign::alTop;

  BitCopy = new TBitBtn(this);
  BitCopy->Name = "BitCopy";
  BitCopy->SetParent(Panel1);
  BitCopy->SetBounds(8, 8, 75, 25);
  BitCopy->Glyph = "copy";
  BitCopy->OnClick = [this](TObject* s) { BitCopyClick(s); };

  BitBtn2 = new TBitBtn(this);
  BitBtn2->Name = "BitBtn2";
  BitBtn2->SetParent(Panel1);
  BitBtn2->SetBounds(88, 8, 75, 25);
  BitBtn2->Glyph = "ok";
  BitBtn2->ModalResult = mrOk;

  labNote = new TLabel(this);
  labNote->Name = "labNote";
  labNote->SetParent(Panel1);
  labNote->SetBounds(172, 12, 330, 18);

  RegComp1.SetAlphaLevel(95);
  RegComp1.SetScanData(true);

  mGrid = new TNewGrid(this);
  mGrid->Name = "mGrid";
  mGrid->Visible = false;
  mGrid->SetParent(this);
}

bool TfrmStac::Prepare(const std::string& kind, const TColumnList& columns) {
  TBusyCursor busy;
  stats::LoadSheet(*mGrid, columns);
  RegComp1.MVPrepare();
  if (kind == "S") {
    LoadSimple();
    IniObj_Simple();
    return true;
  }
  if (!LoadCorrelation()) return false;
  IniObj_Corr();
  return true;
}

// The matrix takes every variable and row of the sheet at once, so a long
// column is not copied again each time the matrix outgrows itself; it has
// no rows past the sheet's variables, which nothing reads and which would
// each be cleared for every row of a long sheet.
void TfrmStac::SizeMatrixForGrid() {
  const int variables = std::max(mGrid->ColCount() - kFirstVar, 0);
  const int rows = std::max(mGrid->RowCount() - kFirstRow, 0);
  RegComp1.Resize(variables + 1, std::max(TDataMatrix::kStdPositions, rows));
}

// Each variable keeps only its own values; rows are not aligned across
// variables, and a column without any value is left out.
void TfrmStac::LoadSimple() {
  SizeMatrixForGrid();
  int v = 1;
  for (int c = kFirstVar; c < mGrid->ColCount(); ++c) {
    int n = 0;
    for (int r = kFirstRow; r < mGrid->RowCount(); ++r) {
      const std::string_view text = mGrid->Cell(c, r);
      if (!text.empty()) RegComp1.SetData(v, n++, stats::ReadNumber(text));
    }
    if (n == 0) continue;
    titles_.push_back(stats::ColumnTitle(*mGrid, c, langCode_));
    obsCounts_.Add(IntToStr(n));
    ++v;
  }
  PutTitles(std::max(static_cast<int>(titles_.size()) + 1, 2), kSimpleRows);
}

// Observations only where every variable has a value: incomplete rows go
// first, then every variable has the same count.
bool TfrmStac::LoadCorrelation() {
  stats::DeleteIncompleteRows(*mGrid);
  if (!stats::EnoughObservations(*mGrid)) return false;
  SizeMatrixForGrid();
  int v = 1;
  for (int c = kFirstVar; c < mGrid->ColCount(); ++c, ++v) {
    int n = 0;
    for (int r = kFirstRow; r < mGrid->RowCount(); ++r)
      RegComp1.SetData(v, n++, stats::ReadNumber(mGrid->Cell(c, r)));
    titles_.push_back(stats::ColumnTitle(*mGrid, c, langCode_));
    obsCounts_.Add(IntToStr(n));
  }
  const int size = std::max(static_cast<int>(titles_.size()) + 1, 2);
  PutTitles(size, size);
  return true;
}

void TfrmStac::PutTitles(int colCount, int rowCount) {
  NewGrid1->SetColCount(colCount);
  NewGrid1->SetRowCount(rowCount);
  for (size_t i = 0; i < titles_.size(); ++i)
    NewGrid1->SetCell(static_cast<int>(i) + 1, 0, titles_[i]);
}

void TfrmStac::SetCaptions() {
  const bool chinese = langCode_ == "C";
  BitCopy->Caption = chinese ? "複製" : "Copy";
  BitBtn2->Caption = chinese ? "結束" : "Exit";
}

void TfrmStac::IniObj_Simple() {
  SetCaptions();
  labNote->Caption = langCode_ == "C" ? "變異係數 = 標準差 ÷ 平均值 × 100 (百分比)"
                                      : "CofV. = StdDec. / Mean. x 100 (a percentage)";
  const int lang = langCode_ == "C" ? 0 : 1;
  for (int row = 1; row < kSimpleRows; ++row)
    NewGrid1->SetCell(0, row, kSimpleLabels[row - 1][lang]);
  for (int i = 0; i < obsCounts_.Count(); ++i) {
    const TSummary s = RegComp1.YSummary(RegComp1.DataRow(i + 1), StrToInt(obsCounts_[i]));
    const long double figures[] = {s.Sum,    s.Minimum,  s.Maximum, s.Range,    s.Median,  s.Mean,
                                   s.StdDev, s.Variance, s.CofV,    s.Skewness, s.Kurtosis};
    const int col = i + 1;
    NewGrid1->SetCell(col, 1, IntToStr(s.Count));
    for (int k = 0; k < 11; ++k)
      NewGrid1->SetCell(col, k + 2, stats::FormatFloat(kResultPattern, figures[k]));
  }
  NewGrid1->FitColumns(true, 8);
}

void TfrmStac::IniObj_Corr() {
  SetCaptions();
  for (int i = 0; i < NewGrid1->ColCount(); ++i) NewGrid1->SetCell(0, i, NewGrid1->Cell(i, 0));
  const int k = obsCounts_.Count();
  const int n = k > 0 ? StrToInt(obsCounts_[0]) : 0;
  const TCorrelation r = RegComp1.CorrelationMatrix(RegComp1.Matrix(), k, n);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j)
      NewGrid1->SetCell(i + 1, j + 1, stats::FormatFloat(kResultPattern, r(i, j)));
  NewGrid1->FitColumns(true, 8);
}

void TfrmStac::BitCopyClick(TObject*) {
  TBusyCursor busy;
  std::string text;
  for (int r = 0; r < NewGrid1->RowCount(); ++r) {
    for (int c = 0; c < NewGrid1->ColCount(); ++c) (text += "\t") += NewGrid1->Cell(c, r);
    text += "\r\n";
  }
  // The note says how the figures are scaled, in the copy as in the window.
  if (!labNote->Caption().empty()) text += "\t" + labNote->Caption() + "\r\n";
  Clipboard()->SetAsText(text);
}

void TfrmStac::NewGrid1GetCellFormat(TObject*, int Col, int Row, TGridDrawState,
                                     TFormatOptions& FormatOptions) {
  FormatOptions.HorAlign = (Row == 0 || Col == 0) ? 0 : 1;
}

void FdStac_ShowStat(const std::string& kind, const std::string& langCode,
                     const std::string& caption, const TColumnList& columns) {
  auto form = std::make_unique<TfrmStac>(Application());
  form->Caption = caption;
  form->SetLangCode(langCode);
  bool ready = false;
  try {
    ready = form->Prepare(kind, columns);
  } catch (const EConvertError& e) {
    // A value that is no number ends the call; the window is not shown.
    MessageDlg(e.what(), TMsgDlgType::mtError, mbOK);
    return;
  }
  if (!ready) {
    stats::ShowTooFew(langCode);
    return;
  }
  form->ShowModal();
}

}  // namespace kestrin
