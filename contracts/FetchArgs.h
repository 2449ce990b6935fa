// The fetch argument list: what the module hands a fetcher, by position.
// Positions 0-5 are texts (language code, data folder, layout code, combo
// index, view option, dimension code); 6-11 are the form's objects that the
// fetcher fills or advances in place (master grid, date list, item list, code
// list, second code list, progress gauge). Rebuilt before every fetch.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "contracts/Records.h"
#include "platform/Export.h"

namespace kestrin {

class TStringGrid;
class TGauge;

class KESTRIN_EXPORT TFetchArgList {
 public:
  using Arg = std::variant<std::string, TStringGrid*, TDateList*, TEdbList*, TCorList*, TGauge*>;
  enum Position {
    kLang = 0,
    kDataFolder,
    kLayout,
    kComboIndex,
    kViewOption,
    kDimCode,
    kMasterGrid,
    kDates,
    kItems,
    kCodes,
    kCodes2,
    kGauge
  };

  void Clear() { args_.clear(); }
  void Add(Arg a) { args_.push_back(std::move(a)); }
  int Count() const { return static_cast<int>(args_.size()); }
  const Arg& operator[](int i) const { return args_.at(static_cast<size_t>(i)); }

  const std::string& Text(int i) const { return std::get<std::string>((*this)[i]); }
  TStringGrid* Grid() const { return std::get<TStringGrid*>((*this)[kMasterGrid]); }
  TDateList* Dates() const { return std::get<TDateList*>((*this)[kDates]); }
  TEdbList* Items() const { return std::get<TEdbList*>((*this)[kItems]); }
  TCorList* Codes() const { return std::get<TCorList*>((*this)[kCodes]); }
  TCorList* Codes2() const { return std::get<TCorList*>((*this)[kCodes2]); }
  TGauge* Gauge() const { return std::get<TGauge*>((*this)[kGauge]); }

 private:
  std::vector<Arg> args_;
};

}  // namespace kestrin
