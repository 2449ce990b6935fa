// QuoteView: the query module for price quotes (module code "CEI").
#pragma once

#include <array>
#include <string_view>

#include "framework/ModuleForm.h"

namespace kestrin {

// The picker names of the menu definition, in slot order.
inline constexpr std::string_view kQuotePickers[] = {"STOCK", "SINGLE", "CROSS", "CCMDITM",
                                                     "KBXCFUN"};
// The fetchers, by fetcher code (QuoteViews.cpp).
extern const std::array<TFetcher, 2> kQuoteFetchers;

inline const TModuleConst kQuoteView{
    .Code = "CEI",
    .Title = "價格行情(大陸)",
    .GroupFile = "CEIGRP.TXT",
    .FormName = "frmCei",
    .FormClass = "TfrmCei",
    .EntryClass = "TMidObject19",
    .Pickers = kQuotePickers,
    .Fetchers = kQuoteFetchers,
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

 private:
  // Runs the picker of a picker slot; true when the user confirmed.
  bool RunPicker(int slot);
};

}  // namespace kestrin
