// QuoteView: the query module for price quotes (module code "CEI").
#pragma once

#include "framework/ModuleForm.h"

namespace kestrin {

inline const TModuleConst kQuoteView{
    .Code = "CEI",
    .Title = "價格行情(大陸)",
    .GroupFile = "CEIGRP.TXT",
    .FormName = "frmCei",
    .FormClass = "TfrmCei",
    .EntryClass = "TMidObject19",
    .ViewList = "",
    .PickerList = "STOCK   ,SINGLE  ,CROSS   ,CCMDITM ,KBXCFUN",
    .FetcherList = "KBXBDE  ,CCMDBDE ,",
    .RegTag = "J9",
    .LinkMark = "COR",
    .HasItemGroups = false,
    .DashInChineseCaption = true,
    .IsQuote = true,
    .IsFund = false,
};

class TfrmCei : public TModuleForm {
 public:
  explicit TfrmCei(TComponent* owner) : TModuleForm(owner, kQuoteView) {}

 protected:
  void OpenEntryView() override;
  void RestoreEntryView() override;
  void RunItemPicker(int slot) override { RunPicker(slot); }
  void AfterItemPicker() override { CkGroup_Menu(); }
  void FetchSlot(int slot) override;

 private:
  // Runs the picker of a picker-list slot; true when the user confirmed.
  bool RunPicker(int slot);
};

}  // namespace kestrin
