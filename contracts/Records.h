// Records exchanged between the module form and the outside services: menu
// records read from the menu definition, selection records filled by pickers,
// groups and saved setups, and the default date ranges.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrin {

// A menu group (one per group line of the menu definition).
struct TEdbMenu {
  std::string Code;   // four characters
  std::string NameC;  // Chinese caption
  std::string NameE;  // English caption
  int32_t Shown = 0;  // the group and its entries appear only when > 0
};

// A menu entry: thirteen texts, numbered 1..13 as the menu definition lists them.
struct TsysMenu {
  std::array<std::string, 13> F;
  // Field n counted from 1, as the menu definition numbers them.
  const std::string& operator()(int n) const { return F.at(n - 1); }
  std::string& operator()(int n) { return F.at(n - 1); }
  const std::string& GroupCode() const { return F[0]; }
  const std::string& Freq() const { return F[2]; }
  const std::string& EntryCode() const { return F[3]; }
  const std::string& CaptionC() const { return F[4]; }
  const std::string& CaptionE() const { return F[5]; }
  const std::string& DimCode() const { return F[6]; }
  const std::string& PickerCode() const { return F[7]; }
  const std::string& ViewCode() const { return F[8]; }
  const std::string& PickerOptions() const { return F[9]; }
  const std::string& PickerParam() const { return F[10]; }
  const std::string& FetcherCode() const { return F[11]; }
  const std::string& TableName() const { return F[12]; }
};

// A code: a company, a fund or a price series.
struct TCorRec {
  std::string Code;   // the code as stored in the data tables
  std::string Kind;   // the source table or market, free for the services
  std::string NameC;  // Chinese name (read by the module)
  std::string NameE;  // English name (read by the module)
  int32_t Num = 0;
  bool operator==(const TCorRec&) const = default;
};

// A data item.
struct TEdbRec {
  std::string NameC;  // Chinese name
  std::string NameE;  // English name
  std::string QualC;  // Chinese qualifier, shown in parentheses (unit)
  std::string QualE;  // English qualifier
  std::string Code;   // item code in the data tables
  std::string Field;  // source field or statement part, free for the services
  std::string Unit;   // free for the services
  std::string Type;   // "N", "D" or "C"
  int32_t Num = 0;
  bool operator==(const TEdbRec&) const = default;
};

// A date of the query.
struct TDateRec {
  std::string Date;
  uint8_t Flag = 1;  // 1 built from the date boxes, 0 restored from a setup
  bool operator==(const TDateRec&) const = default;
};

using TCorList = std::vector<TCorRec>;
using TEdbList = std::vector<TEdbRec>;
using TDateList = std::vector<TDateRec>;
using TMenuGroupList = std::vector<TEdbMenu>;
using TMenuEntryList = std::vector<TsysMenu>;

// Default range lengths for days, weeks, months, quarters and years.
struct TDateRang {
  int32_t D = 30;
  int32_t W = 24;
  int32_t M = 12;
  int32_t Q = 8;
  int32_t Y = 4;
};

}  // namespace kestrin
