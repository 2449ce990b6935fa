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

 protected:
  void OpenEntryView() override;
  void FetchSlot(int slot) override;
};

}  // namespace kestrin
