// Writing and reading the setup record.
#include "framework/SetupRecord.h"

#include "platform/SysUtils.h"

namespace kestrin {

// Fields go out in the order of their numbers in the record, each followed by a tab, so a record
// written from a full TSetupRecord holds 15 tabs, or 14 in the price-quote flavour.
std::string WriteSetupRecord(const TSetupRecord& r, TSetupFlavour flavour) {
  std::string out;
  auto text = [&](const std::optional<std::string>& v) { out += v.value_or("") + "\t"; };
  auto number = [&](const std::optional<int>& v) {
    out += (v ? std::to_string(*v) : std::string()) + "\t";
  };
  text(r.SavedAt);
  number(r.EntryIndex);
  text(r.LangCode);
  number(r.ComboIndex);
  text(r.ViewOption);
  text(r.DateFmt);
  text(r.StartDate);
  text(r.EndDate);
  number(r.LayoutCode);
  text(r.NaFmt);
  number(r.Dec);
  number(r.Com);
  text(r.SortKey);
  text(r.QueryWay);
  // The date list is joined with a ";" after every date and then closed by its tab: {"20240131",
  // "20240229"} gives "20240131;20240229;\t", and an empty or unset list gives just "\t".
  if (flavour != TSetupFlavour::Quote) {
    std::string dates;
    if (r.Dates)
      for (const auto& d : *r.Dates) dates += d + ";";
    out += dates + "\t";
  }
  return out;
}

bool ParseSetupRecord(const std::string& text, TSetupFlavour flavour, TSetupRecord& record,
                      std::string& error) {
  const size_t fieldCount = flavour == TSetupFlavour::Quote ? 14 : 15;
  std::vector<std::string> fields;
  size_t at = 0;
  while (fields.size() < fieldCount) {
    // The price-quote record's field 14 takes the whole rest of the text, so a tab inside it stays
    // part of the field instead of starting a new one.
    if (flavour == TSetupFlavour::Quote && fields.size() == 13) {
      // The last field is the rest of the text, less the tab that ends it.
      std::string rest = text.substr(at);
      if (!rest.empty() && rest.back() == '\t') rest.pop_back();
      fields.push_back(std::move(rest));
      break;
    }
    const size_t tab = text.find('\t', at);
    // Text after the last tab is dropped, and every field from there on stays unset.
    if (tab == std::string::npos) break;
    fields.push_back(text.substr(at, tab - at));
    at = tab + 1;
  }

  TSetupRecord r;
  auto has = [&](size_t n) { return fields.size() >= n; };
  // A missing numeric field is no failure and stays unset; only a present field that StrToInt
  // rejects stops the read.
  auto number = [&](size_t n, std::optional<int>& into) {
    if (!has(n)) return true;
    try {
      into = StrToInt(fields[n - 1]);
      return true;
    } catch (const EConvertError& e) {
      error = e.what();
      return false;
    }
  };
  auto textField = [&](size_t n, std::optional<std::string>& into) {
    if (has(n)) into = fields[n - 1];
  };
  textField(1, r.SavedAt);
  if (!number(2, r.EntryIndex)) return false;
  textField(3, r.LangCode);
  if (!number(4, r.ComboIndex)) return false;
  if (flavour == TSetupFlavour::Corp) {
    textField(5, r.ViewOption);
  } else {
    std::optional<int> option;
    if (!number(5, option)) return false;
    if (option) r.ViewOption = std::to_string(*option);
  }
  textField(6, r.DateFmt);
  textField(7, r.StartDate);
  textField(8, r.EndDate);
  if (!number(9, r.LayoutCode)) return false;
  textField(10, r.NaFmt);
  if (!number(11, r.Dec) || !number(12, r.Com)) return false;
  textField(13, r.SortKey);
  textField(14, r.QueryWay);
  if (flavour != TSetupFlavour::Quote && has(15)) {
    // Each date ends with ";"; a piece without one is not a date.
    std::vector<std::string> dates;
    const std::string& list = fields[14];
    size_t from = 0;
    // A trailing piece without its ";" is dropped: "A;B;C" gives A and B. An empty field gives an
    // empty list, which still counts as set.
    for (size_t semi = list.find(';'); semi != std::string::npos; semi = list.find(';', from)) {
      dates.push_back(list.substr(from, semi - from));
      from = semi + 1;
    }
    r.Dates = std::move(dates);
  }
  // The record is replaced only here, after every conversion has succeeded.
  record = std::move(r);
  return true;
}

}  // namespace kestrin
