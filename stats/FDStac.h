// TfrmStac: the window of simple statistics and of the correlation matrix.
// It loads the handed-over columns into its hidden data sheet (mGrid), copies
// the numbers into the data matrix of RegComp1, asks it for the results and
// lays them out in NewGrid1 with labels in the user's language. One window per
// call of FdStac_ShowStat: created, shown modally, freed before it returns.
#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/gridpack/NewGrid.h"
#include "services/numlib/RegComp.h"
#include "stats/StatView.h"

namespace kestrin {

class TfrmStac : public TForm {
 public:
  explicit TfrmStac(TComponent* owner);
  const char* ClassName() const override { return "TfrmStac"; }

  // Controls, owned by the form.
  TNewGrid* NewGrid1 = nullptr;  // the result grid
  TPanel* Panel1 = nullptr;      // top button panel
  TBitBtn* BitCopy = nullptr;
  TBitBtn* BitBtn2 = nullptr;  // exit: closes with mrOk
  // Beside the buttons, for simple statistics: how the coefficient of
  // variation is scaled (a percentage); the copy ends with the same line.
  TLabel* labNote = nullptr;
  TRegComp RegComp1;
  TNewGrid* mGrid = nullptr;  // hidden data sheet

  void SetLangCode(const std::string& langCode) { langCode_ = langCode; }

  // Loads the hand-over and computes: kind "S" simple statistics, any other
  // kind the correlation matrix. Returns false when the correlation is
  // refused (the message is shown). A value that does not convert throws
  // EConvertError.
  bool Prepare(const std::string& kind, const TColumnList& columns);

  // Fill the result grid from the loaded variables.
  void IniObj_Simple();
  void IniObj_Corr();

  void BitCopyClick(TObject* Sender);
  void NewGrid1GetCellFormat(TObject* Sender, int Col, int Row, TGridDrawState State,
                             TFormatOptions& FormatOptions);

 private:
  void SizeMatrixForGrid();
  void LoadSimple();
  bool LoadCorrelation();
  void SetCaptions();
  // Sizes the result grid and writes the variable titles into row 0.
  void PutTitles(int colCount, int rowCount);

  TStringList obsCounts_;  // per loaded variable, its number of values
  std::vector<std::string> titles_;
  std::string langCode_;
};

}  // namespace kestrin
