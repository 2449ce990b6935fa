// The setup record: the text a saved setup keeps of a query. Every field,
// the last one included, is followed by a tab:
//    1 saving time (YYYYMMDDHHMMSS)      9 layout code
//    2 chosen entry index                10 NA format
//    3 language code                     11 decimals (-1, 0, 2, 4)
//    4 combo index                       12 thousands separator (1 on, 0 off)
//    5 view option                       13 sort state
//    6 date format code                  14 query way ("1;")
//    7 start date (Edit1)                15 the date list, each date followed by ";"
//    8 end date (Edit2)
// Fields 2, 4, 9, 11 and 12 are decimal numbers, and so is field 5 in the
// fund and price-quote modules. The price-quote record has no date list: its
// field 14 is the last one, and on reading it is everything after the
// thirteenth tab.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrin {

enum class TSetupFlavour {
  Corp,   // view option as text
  Fund,   // view option in decimal
  Quote,  // view option in decimal, ends at field 14
};

struct TSetupRecord {
  // A field read from a record is set only when its terminating tab was found.
  std::optional<std::string> SavedAt;
  std::optional<int> EntryIndex;
  std::optional<std::string> LangCode;
  std::optional<int> ComboIndex;
  std::optional<std::string> ViewOption;  // decimal text in the fund and price-quote flavours
  std::optional<std::string> DateFmt;
  std::optional<std::string> StartDate, EndDate;
  std::optional<int> LayoutCode;
  std::optional<std::string> NaFmt;
  std::optional<int> Dec, Com;
  std::optional<std::string> SortKey;
  std::optional<std::string> QueryWay;
  std::optional<std::vector<std::string>> Dates;
  bool operator==(const TSetupRecord&) const = default;
};

// The record as text; fields left unset are written empty (the date list of
// the price-quote flavour is never written).
std::string WriteSetupRecord(const TSetupRecord& record, TSetupFlavour flavour);

// Reads a record: splits it at tabs from the left and converts the numeric
// fields. False, with the conversion's message in error, when a numeric field
// is not a decimal number; record is then left as it was. Any text is safe to
// pass.
bool ParseSetupRecord(const std::string& text, TSetupFlavour flavour, TSetupRecord& record,
                      std::string& error);

}  // namespace kestrin
