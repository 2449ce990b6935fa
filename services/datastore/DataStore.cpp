// What both backends of the data store share: the catalogue, the checks of
// table names and memo fields, the spreading of a slice's answer over
// duplicate positions, and the reasons for a blank cell.
#include "services/datastore/DataStore.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/Dialogs.h"

namespace kestrin {

// An exception that is not a data-store error gives just its what() text. A timeout gets a message
// of its own: both languages when lang is empty, Chinese for "C", English otherwise. Any reason
// the error carries is added on a new line.
std::string DataStoreErrorText(const std::exception& e, const std::string& lang) {
  const auto* d = dynamic_cast<const EDataStoreError*>(&e);
  if (!d) return e.what();
  std::string text = e.what();
  if (d->Fault() == TStoreFault::TimedOut) {
    const std::string zh = "連線檔 \"" + d->Source() + "\" 所指的資料庫伺服器逾時未回應";
    const std::string en = "The database server of \"" + d->Source() + "\" did not answer in time";
    text = lang.empty() ? zh + "\n" + en : lang == "C" ? zh : en;
  }
  if (!d->Reason().empty()) text += "\n" + d->Reason();
  return text;
}

void ShowDataStoreError(const std::exception& e, const std::string& lang) {
  // A stop by the user shows no dialog.
  if (StoppedByUser(e)) return;
  MessageDlg(DataStoreErrorText(e, lang), TMsgDlgType::mtError, mbOK);
}

bool StoppedByUser(const std::exception& e) {
  const auto* d = dynamic_cast<const EDataStoreError*>(&e);
  return d && d->Fault() == TStoreFault::Stopped;
}

// Embedded quotes are doubled: a"b becomes "a""b".
std::string QuoteIdentifier(const std::string& name) {
  std::string s = "\"";
  for (char c : name) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + "\"";
}

namespace {

// The sorted, duplicate-free values of a list and, for each, its positions in the list.
struct TKeys {
  // Values are sorted and distinct. Positions[k] lists, in ascending order thanks to the stable
  // sort, where Values[k] occurs in the input. Example: {"B","A","B"} gives Values {"A","B"} and
  // Positions {{1},{0,2}}.
  std::vector<std::string> Values;
  std::vector<std::vector<size_t>> Positions;
  explicit TKeys(const std::vector<std::string>& list) {
    std::vector<size_t> order(list.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return list[a] < list[b]; });
    for (size_t k : order) {
      if (Values.empty() || Values.back() != list[k]) {
        Values.push_back(list[k]);
        Positions.emplace_back();
      }
      Positions.back().push_back(k);
    }
  }
  // Index of a value, or -1.
  ptrdiff_t Find(std::string_view v) const {
    // Binary search, valid because Values is sorted.
    auto it = std::lower_bound(
        Values.begin(), Values.end(), v,
        [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
    return it != Values.end() && *it == v ? it - Values.begin() : -1;
  }
};

// A LIKE pattern that matches the text literally ('\' escapes).
std::string LikeLiteral(const std::string& text) {
  // '%', '_' and '\' each get a backslash before them, so "5%_" becomes "5\%\_" and matches only
  // those characters.
  std::string s;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') s += '\\';
    s += c;
  }
  return s;
}

}  // namespace

// Holds one cell and one presence flag for each (code, item, date) triple; every flag starts at 0,
// so a cell nobody sets counts as absent.
TValueSlice::TValueSlice(size_t codes, size_t items, size_t dates)
    : nc_(codes),
      ni_(items),
      nd_(dates),
      cells_(codes * items * dates),
      present_(codes * items * dates, 0) {}

size_t TValueSlice::Filled() const {
  // Counts the presence flags equal to 1, which is the number of cells set.
  return static_cast<size_t>(std::count(present_.begin(), present_.end(), uint8_t{1}));
}

namespace {

// Position of a value in a sorted list, or -1.
ptrdiff_t Position(const std::vector<std::string>& list, std::string_view v) {
  // The list must be sorted ascending, as codes_, items_ and dates_ are.
  auto it = std::lower_bound(
      list.begin(), list.end(), v,
      [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
  return it != list.end() && *it == v ? it - list.begin() : -1;
}

}  // namespace

void TSliceCursor::Row(std::string_view code, std::string_view item, std::string_view date,
                       std::string_view value) {
  // The code and item positions are looked up only when they change. Rows of the same code and
  // item reuse them, and a new code also forces a new item lookup.
  if (ci_ < 0 || code != lastCode_) {
    lastCode_.assign(code);
    ci_ = Position(codes_, code);
    lastItem_.clear();
    ii_ = -1;
    // di_ is where the next date is expected; it is reset whenever the code or item changes.
    di_ = 0;
  }
  if (ii_ < 0 || item != lastItem_) {
    lastItem_.assign(item);
    ii_ = Position(items_, item);
    di_ = 0;
  }
  // Rows with a code or item outside the requested lists are dropped.
  if (ci_ < 0 || ii_ < 0) return;
  // Fast path for rows arriving in date order: when the row's date is the next one expected, no
  // search is made. Example: dates d0, d1, d2 arrive in order and match with no lookup.
  if (di_ < dates_.size() && dates_[di_] == date) {
    cell_(static_cast<size_t>(ci_), static_cast<size_t>(ii_), di_++, value);
    return;
  }
  // Otherwise the date is searched, and a date that was not requested is dropped. On a hit the
  // cursor continues from there, so a gap in the data costs one search.
  const ptrdiff_t d = Position(dates_, date);
  if (d < 0) return;
  di_ = static_cast<size_t>(d);
  cell_(static_cast<size_t>(ci_), static_cast<size_t>(ii_), di_++, value);
}

// ---------------------------------------------------------------------------
// What both backends share: the catalogue, the checks of table names and memo
// fields, and the spreading of a slice's answer over duplicate positions.

TDataStore::~TDataStore() = default;

// Throws on the first listed table that the store does not hold; the tables before it are already
// indexed. For a repeated name the index keeps the first position, so Table() returns the first.
void TDataStore::SetCatalogue(std::vector<TDataTable> tables, const std::set<std::string>& held,
                              std::vector<std::string> memoFields) {
  for (auto& t : tables) {
    if (!held.count(t.Name))
      throw EDataStoreError("Database \"" + fileName_ + "\" lists the data table " + t.Name +
                            " but does not hold it");
    tableIndex_.emplace(t.Name, tables_.size());
    tables_.push_back(std::move(t));
  }
  memoFields_ = std::move(memoFields);
  // Code lives can be read only when the store holds both the "listings" and the "suspensions"
  // tables.
  holdsLives_ = held.count("listings") && held.count("suspensions");
}

TCodeLife TDataStore::CodeLife(const std::string& module, const std::string& code) const {
  // Without those tables the answer is an empty TCodeLife, so BlankCause skips the listing,
  // delisting and suspension checks.
  return holdsLives_ ? ReadLife(module, code) : TCodeLife{};
}

namespace {

// Days since 1970-01-01 of a civil date.
long CivilDays(long y, long m, long d) {
  // Counts years from March so that the leap day comes last in the year. The 400-year era keeps
  // the arithmetic exact, and 1970-01-01 gives 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + (yoe * 365 + yoe / 4 - yoe / 100 + doy) - 719468;
}

// The YYYYMMDD text of a day number.
std::string CivilText(long days) {
  // Inverse of CivilDays: day 0 gives "19700101". A year before March is moved back by one at the
  // end (m <= 2).
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp + (mp < 10 ? 3 : -9);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04ld%02ld%02ld", (yoe + era * 400) + (m <= 2), m, d);
  return buf;
}

// The first and last day of the period a stored date text names: a day
// (D, W, X), a month, the quarter or half year ending in a month, a year.
bool PeriodDays(const std::string& freq, const std::string& date, std::string& first,
                std::string& last) {
  // Only digit texts are taken, and an empty text fails the length checks. An 8-digit text is its
  // own day, and a 4-digit text covers 1 January to 31 December.
  if (date.find_first_not_of("0123456789") != std::string::npos) return false;
  if (date.size() == 8) {
    first = last = date;
    return true;
  }
  if (date.size() == 4) {
    first = date + "0101";
    last = date + "1231";
    return true;
  }
  if (date.size() != 6) return false;
  const long y = std::stol(date.substr(0, 4)), m = std::stol(date.substr(4, 2));
  if (m < 1 || m > 12) return false;
  // A 6-digit text is the month, quarter or half year ending in that month. Example: "Q" with
  // "202403" gives 20240101 to 20240331, and "Q" with "202402" reaches back across the year to
  // 20231201 to 20240229.
  const long months = freq == "Q" ? 3 : freq == "H" ? 6 : 1;
  const long firstMonth = m - months + 1;
  first = CivilText(firstMonth >= 1 ? CivilDays(y, firstMonth, 1)
                                    : CivilDays(y - 1, firstMonth + 12, 1));
  last = CivilText((m == 12 ? CivilDays(y + 1, 1, 1) : CivilDays(y, m + 1, 1)) - 1);
  return true;
}

}  // namespace

TBlankCause TDataStore::BlankCause(const std::string& table, const std::string& code,
                                   const std::string& date) const {
  const TDataTable& t = Table(table);
  std::string first, last;
  // Undated tables and date texts PeriodDays cannot read get no cause.
  if (!t.Dated || !PeriodDays(t.Freq, date, first, last)) return TBlankCause::Unknown;
  // A day the exchange was closed: a weekend, or a weekday the daily table
  // lacks although it holds days on both sides of it within three weeks.
  if (t.Freq == "D") {
    const long day = CivilDays(std::stol(date.substr(0, 4)), std::stol(date.substr(4, 2)),
                               std::stol(date.substr(6, 2)));
    // Day 0 (1970-01-01) gives 3, so Monday is 0 and values 5 and 6 are Saturday and Sunday.
    // Example: 1970-01-03 is day 2, giving 5, a weekend.
    if ((day + 3) % 7 >= 5) return TBlankCause::Weekend;  // 1970-01-01 was a Thursday
    // A holiday is a day the table lacks while it holds some earlier date and some date within the
    // 21 days that follow.
    if (ReadDates(t, date, date).empty() && !ReadLastDates(t, date, 1).empty() &&
        !ReadDates(t, date, CivilText(day + 21)).empty())
      return TBlankCause::Holiday;
  }
  const TCodeLife life = CodeLife(t.Module, code);
  // Dates are YYYYMMDD texts of equal length, so text comparison orders them. A period that ends
  // before the listing day is "not yet listed"; one that starts after the delisting day is
  // "delisted".
  if (!life.Listed.empty() && last < life.Listed) return TBlankCause::NotYetListed;
  if (!life.Delisted.empty() && first > life.Delisted) return TBlankCause::Delisted;
  // Suspensions count only for daily tables, where the date is a single day.
  if (t.Freq == "D")
    for (const auto& [from, to] : life.Suspensions)
      if (from <= date && date <= to) return TBlankCause::Suspended;
  // Quarterly, half-yearly and yearly tables otherwise blame a missing report. Weekly and monthly
  // blanks stay Unknown.
  if (t.Freq == "Q" || t.Freq == "H" || t.Freq == "Y") return TBlankCause::NoReport;
  return TBlankCause::Unknown;
}

std::vector<TDataTable> TDataStore::Tables(const std::string& module) const {
  std::vector<TDataTable> out;
  // An empty module returns every table, as copies.
  for (const auto& t : tables_)
    if (module.empty() || t.Module == module) out.push_back(t);
  return out;
}

bool TDataStore::HasTable(const std::string& table) const {
  return tableIndex_.count(table) != 0;
}

const TDataTable& TDataStore::Table(const std::string& table) const {
  auto it = tableIndex_.find(table);
  // An unknown table name throws rather than returning a value, so every method that goes through
  // Table() rejects tables outside the catalogue.
  if (it == tableIndex_.end())
    throw EDataStoreError("Data table \"" + table + "\" is not in the catalogue of \"" + fileName_ +
                          "\"");
  return tables_[it->second];
}

std::vector<TDataCode> TDataStore::Codes(const std::string& table) const {
  return ReadCodes(Table(table));
}

std::vector<TDataCode> TDataStore::ModuleCodes(const std::string& module) const {
  return ReadModuleCodes(module);
}

std::vector<TDataItem> TDataStore::Items(const std::string& table, const std::string& part) const {
  return ReadItems(Table(table), part);
}

std::vector<std::string> TDataStore::Dates(const std::string& table) const {
  return ReadDates(Table(table));
}

std::vector<std::string> TDataStore::Dates(const std::string& table, const std::string& first,
                                           const std::string& last) const {
  return ReadDates(Table(table), first, last);
}

std::vector<std::string> TDataStore::LastDates(const std::string& table, int count,
                                               const std::string& upTo) const {
  const TDataTable& t = Table(table);
  // The table is looked up first, so an unknown table throws even when count is 0 or less.
  if (count <= 0) return {};
  // Date texts of a table all have the length of its frequency; a day's text cut
  // to that length names the period the day falls in.
  size_t len = 8;
  if (t.Freq == "M" || t.Freq == "Q" || t.Freq == "H") len = 6;
  if (t.Freq == "Y") len = 4;
  if (!t.Dated) len = 0;
  std::vector<std::string> out =
      ReadLastDates(t, upTo.substr(0, std::min(len, upTo.size())), count);
  // The backend's order is reversed before returning.
  std::reverse(out.begin(), out.end());
  return out;
}

void TDataStore::Fetch(const TSliceRequest& request, const TSliceVisitor& visit) const {
  const TDataTable& t = Table(request.Table);
  const TKeys codes(request.Codes), items(request.Items), dates(request.Dates);
  // Nothing is visited when any of the three lists is empty.
  if (codes.Values.empty() || items.Values.empty() || dates.Values.empty()) return;
  // The backend reads each distinct value once and reports indexes into the sorted lists. The
  // callback repeats each value at every request position it came from, so with codes
  // {"B","A","B"} a "B" cell is visited at positions 0 and 2.
  ReadSlice(t, codes.Values, items.Values, dates.Values,
            [&](size_t c, size_t i, size_t d, std::string_view v) {
              for (size_t pc : codes.Positions[c])
                for (size_t pi : items.Positions[i])
                  for (size_t pd : dates.Positions[d]) visit(pc, pi, pd, v);
            });
}

void TDataStore::FetchByCode(const TSliceRequest& request, const TSliceVisitor& visit,
                             const std::function<bool(size_t)>& codeDone) const {
  const TDataTable& t = Table(request.Table);
  // Codes are not deduplicated: each is read on its own in request order, so c is already a
  // request position and a repeated code is read twice.
  if (request.Codes.empty()) return;
  // The items and dates are sorted once for all the codes.
  const TKeys items(request.Items), dates(request.Dates);
  if (items.Values.empty() || dates.Values.empty()) {
    // With no items or dates there is nothing to read, but codeDone still sees each code, and it
    // can stop the loop early by returning true.
    for (size_t c = 0; c < request.Codes.size(); ++c)
      if (codeDone(c)) return;
    return;
  }
  ReadSliceByCode(
      t, request.Codes, items.Values, dates.Values,
      [&](size_t c, size_t i, size_t d, std::string_view v) {
        for (size_t pi : items.Positions[i])
          for (size_t pd : dates.Positions[d]) visit(c, pi, pd, v);
      },
      codeDone);
}

void TDataStore::ReadSliceByCode(const TDataTable& t, const std::vector<std::string>& codes,
                                 const std::vector<std::string>& items,
                                 const std::vector<std::string>& dates, const TCellSink& cell,
                                 const std::function<bool(size_t)>& codeDone) const {
  // THold's destructor ends the read hold on any exit, whether a normal return, a stop through
  // codeDone or an exception from ReadSlice.
  struct THold {
    const TDataStore& Store;
    ~THold() { Store.HoldReads(false); }
  };
  HoldReads(true);
  const THold hold{*this};
  std::vector<std::string> one(1);
  size_t k = 0;
  // The backend reports code index 0 of its one-element list, and the sink puts the current
  // request index k in its place. k is captured by reference, so it follows the loop.
  const TCellSink sink = [&](size_t, size_t i, size_t d, std::string_view v) { cell(k, i, d, v); };
  for (; k < codes.size(); ++k) {
    one[0] = codes[k];
    ReadSlice(t, one, items, dates, sink);
    // A true answer stops the remaining codes.
    if (codeDone(k)) return;
  }
}

TValueSlice TDataStore::Fetch(const TSliceRequest& request) const {
  const TDataTable& t = Table(request.Table);
  // The slice is sized by the request lists as given, duplicates included, so the positions set
  // below fit it.
  TValueSlice slice(request.Codes.size(), request.Items.size(), request.Dates.size());
  const TKeys codes(request.Codes), items(request.Items), dates(request.Dates);
  if (codes.Values.empty() || items.Values.empty() || dates.Values.empty()) return slice;
  ReadSlice(t, codes.Values, items.Values, dates.Values,
            [&](size_t c, size_t i, size_t d, std::string_view v) {
              const auto& pcs = codes.Positions[c];
              const auto& pis = items.Positions[i];
              const auto& pds = dates.Positions[d];
              // The common case of values requested once sets a single cell without the nested
              // loops.
              if (pcs.size() == 1 && pis.size() == 1 && pds.size() == 1) {
                slice.Set(pcs[0], pis[0], pds[0], v);
                return;
              }
              for (size_t pc : pcs)
                for (size_t pi : pis)
                  for (size_t pd : pds) slice.Set(pc, pi, pd, v);
            });
  return slice;
}

std::optional<std::string> TDataStore::MemoText(const std::string& table, const std::string& field,
                                                int64_t recordNumber) const {
  const TDataTable& t = Table(table);
  // The table name is checked first, then the field must be one of the catalogue's memo fields,
  // otherwise it throws.
  if (std::find(memoFields_.begin(), memoFields_.end(), field) == memoFields_.end())
    throw EDataStoreError("\"" + field + "\" is not a memo field of \"" + fileName_ + "\"");
  return ReadMemo(t, field, recordNumber);
}

std::vector<TDataCode> TDataStore::SearchCodes(const std::string& table,
                                               const std::string& text) const {
  const TDataTable& t = Table(table);
  const std::string literal = LikeLiteral(text);
  // Two patterns are passed: one for a code that starts with the text and one for a code that
  // contains it. Example: "50%" gives "50\%%" and "%50\%%".
  return ReadSearchCodes(t, literal + "%", "%" + literal + "%");
}

std::vector<TDataItem> TDataStore::SearchItems(const std::string& table,
                                               const std::string& text) const {
  const TDataTable& t = Table(table);
  const std::string literal = LikeLiteral(text);
  // Same pattern pair as for codes, applied to items.
  return ReadSearchItems(t, literal + "%", "%" + literal + "%");
}

}  // namespace kestrin
