// FundView: the query module for the fund database (module code "SFU").
#pragma once

#include <array>
#include <string_view>

#include "framework/ModuleForm.h"

namespace kestrin {

// The view and picker names of the menu definition, in slot order.
inline constexpr std::string_view kFundViews[] = {"STOCK_O", "STOCK_D", "FUND_FIN"};
inline constexpr std::string_view kFundPickers[] = {"STOCK",   "SINGLE", "CROSS",
                                                    "SFUFUND", "SFUITM", "SFUNFIN"};
// The fetchers, by fetcher code (FundViews.cpp).
extern const std::array<TFetcher, 5> kFundFetchers;

inline const TModuleConst kFundView{
    .Code = "SFU",
    .Title = "基金資料庫(大陸)",
    .GroupFile = "SFUGRP.TXT",
    .FormName = "frmsFu",
    .FormClass = "TfrmsFu",
    .EntryClass = "TMidObject22",
    .Views = kFundViews,
    .Pickers = kFundPickers,
    .Fetchers = kFundFetchers,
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
  // Opens the view of a view slot (its name's position in the module's views;
  // also for a restored setup).
  void OpenView(int slot);

 protected:
  void OpenEntryView() override;
  void RestoreEntryView() override;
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
