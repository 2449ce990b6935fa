// TfrmReg: the regression window. The user picks one dependent variable
// (ComboBox1) and two or more independent ones (from ListBox1 into ListBox2);
// each calculation stores their complete observations in RegComp1, runs the
// multiple regression with intercept and appends a fixed-width report to
// Memo1. One window per call of FdReg_ShowReg: created, shown modally, freed
// before it returns.
#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/gridpack/NewGrid.h"
#include "services/numlib/RegComp.h"
#include "stats/StatView.h"

namespace kestrin {

struct TReportContext;

class TfrmReg : public TForm {
 public:
  explicit TfrmReg(TComponent* owner);
  const char* ClassName() const override { return "TfrmReg"; }

  // Controls, owned by the form.
  TPanel* Panel1 = nullptr;  // upper panel: the variable lists
  TMemo* Memo1 = nullptr;    // the reports
  TSplitter* Splitter1 = nullptr;
  TPanel* Panel2 = nullptr;    // button bar
  TBitBtn* BitBtn1 = nullptr;  // clear
  TBitBtn* BitCopy = nullptr;
  TBitBtn* BitBtn2 = nullptr;      // exit: closes with mrOk
  TListBox* ListBox1 = nullptr;    // available variables
  TComboBox* ComboBox1 = nullptr;  // dependent variable
  TBitBtn* BitBtn3 = nullptr;      // add to the independent list
  TBitBtn* BitBtn4 = nullptr;      // remove from it
  TBitBtn* BitBtn5 = nullptr;      // calculate
  TListBox* ListBox2 = nullptr;    // independent variables
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TNewGrid* mGrid = nullptr;  // hidden data sheet
  TRegComp RegComp1;

  void SetLangCode(const std::string& langCode) { langCode_ = langCode; }

  // Loads the hand-over and drops incomplete rows; false when there are not
  // more complete observations than variables.
  bool Prepare(const TColumnList& columns);

  // Captions by language; one entry "NN-Title" per variable in both lists.
  void IniObj();

  void ComboBox1KeyPress(TObject* Sender, char& Key);
  void BitBtn3Click(TObject* Sender);
  void BitBtn4Click(TObject* Sender);
  void ListBox1DblClick(TObject* Sender);
  void BitBtn5Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void BitCopyClick(TObject* Sender);

 private:
  void Calculate();
  // The variable names and the observation period the report shows.
  TReportContext ReportContext() const;

  std::string langCode_;
};

}  // namespace kestrin
