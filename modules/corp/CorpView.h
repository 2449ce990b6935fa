// CorpView: the query module for the listed-company database (module code
// "SGP"). The framework with the module's constants; its three views open
// from their menu entries.
#pragma once

#include <array>
#include <string_view>

#include "framework/ModuleForm.h"

namespace kestrin {

// The view and picker names of the menu definition, in slot order.
inline constexpr std::string_view kCorpViews[] = {"STOCK_O", "STOCK_D", "FINRFIN"};
inline constexpr std::string_view kCorpPickers[] = {"SGPSTOCK"};
// The fetchers, by fetcher code (CorpViews.cpp).
extern const std::array<TFetcher, 6> kCorpFetchers;

inline const TModuleConst kCorpView{
    .Code = "SGP",
    .Title = "上市企業資料庫(大陸)",
    .GroupFile = "SGPGRP.TXT",
    .FormName = "frmSgp",
    .FormClass = "TfrmSgp",
    .EntryClass = "TMidObject20",
    .Views = kCorpViews,
    .Pickers = kCorpPickers,
    .Fetchers = kCorpFetchers,
    .RegTag = "",
    .LinkMark = "COR",
};

class TfrmSgp : public TModuleForm {
 public:
  // The date button edits the date list from the start: the statement view,
  // which sets no handler of its own, finds it there in a fresh form too.
  explicit TfrmSgp(TComponent* owner) : TModuleForm(owner, kCorpView) {
    BitDate->OnClick = [this](TObject* s) { ViewDateClick(s); };
  }

  // The three views: company data without dates, dated company data, and
  // financial statements over a list of dates.
  void CorbasInit();
  void SGP_PGBLISTInit();
  void Sgp_FINinit();
  // Query-way box handlers and Go handlers of the views.
  void RGPClick(TObject* Sender);
  void RGPPGBClick(TObject* Sender);
  void RGPFinClick(TObject* Sender);
  void Fin_BitGoClick(TObject* Sender);
  void BitItemClick(TObject* Sender) override;
  // Opens the view of a view slot (its name's position in the module's views;
  // also for a restored setup).
  void OpenView(int slot);

 protected:
  void OpenEntryView() override;
  void RestoreEntryView() override;
  bool ReadViewLists() override;

 private:
  enum class View { StockO, StockD, Fin };
  // Steps the three views share when they open.
  void OpenCommon(View view);
  // Every company and item of the entry; nothing is asked of a data store
  // that failed in this same step already.
  void LoadAll();
  // The query-way switch of the profile view (dated false) and the dated view.
  void SwitchWay(bool dated);
  // The query way chosen (0 all items, 1 multi-select).
  int QueryWay() const { return rdoQryWay->ItemIndex(); }
  void StoreWay() { Query.ViewMemo = std::to_string(QueryWay()) + ";"; }
};

}  // namespace kestrin
