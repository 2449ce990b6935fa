// FundView: the query module for the fund database (module code "SFU").
#pragma once

#include "framework/ModuleForm.h"

namespace kestrin {

inline const TModuleConst kFundView{
    .Code = "SFU",
    .Title = "基金資料庫(大陸)",
    .GroupFile = "SFUGRP.TXT",
    .FormName = "frmsFu",
    .FormClass = "TfrmsFu",
    .EntryClass = "TMidObject22",
    .ViewList = "STOCK_O ,STOCK_D ,FUND_FIN,",
    .PickerList = "STOCK   ,SINGLE  ,CROSS   ,SFUFUND ,SFUITM  ,SFUNFIN ,",
    .FetcherList = "KBXBDE  ,NODBDE  ,FUNSHLR ,NODMUL  ,EXKBXBDE,",
    .EmptyFetcherSlot = 0,
    .RegTag = "J6",
    .LinkMark = "FTT",
    .HasItemGroups = true,
    .DashInChineseCaption = false,
    .IsQuote = false,
    .IsFund = true,
};

class TfrmsFu : public TModuleForm {
 public:
  explicit TfrmsFu(TComponent* owner) : TModuleForm(owner, kFundView) {}

  void BitItemClick(TObject* Sender) override;

  // The three views: fund data without dates, dated fund data (announcements
  // among them), fund financial data reached through its picker.
  void FundbasInit();
  void FUN_SHOLDEInit();
  void FUN_FINinit();
  // Query-way box of the first two views; Go of the financial view.
  void FUNRGPClick(TObject* Sender);
  void Fin_BitGoClick(TObject* Sender);
  // Opens the announcement text of a double-clicked announcement cell.
  void PROCLAIM_DblClick(TObject* Sender, int Col, int Row);
  // Opens the view of a view-list slot (also for a restored setup).
  void OpenView(int slot);

 protected:
  void OpenEntryView() override;
  void RestoreEntryView() override;
  void FetchSlot(int slot) override;
  bool ReadViewLists() override;

 private:
  enum class Loading { ViewOpen, AllItems, DatedOpen };
  // Fills the lists for the entry code, as the view step asks; nothing is
  // asked of a data store that failed in this same step already.
  void LoadByEntry(Loading when);
  Loading loading_ = Loading::ViewOpen;  // what the view's lists were read for
  // Lays out the shared controls of the first two views and names them.
  void LayOutView(bool dated);
  int QueryWay() const { return rdoQryWay->ItemIndex(); }
};

}  // namespace kestrin
