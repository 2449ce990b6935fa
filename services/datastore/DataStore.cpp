// Read-only access to the data folder's database.
#include "services/datastore/DataStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "services/datastore/PgDataStore.h"

namespace kestrin {

std::string QuoteIdentifier(const std::string& name) {
  std::string s = "\"";
  for (char c : name) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + "\"";
}

std::string DataStoreErrorText(const std::exception& e) {
  const auto* d = dynamic_cast<const EDataStoreError*>(&e);
  if (!d || d->Reason().empty()) return e.what();
  return std::string(e.what()) + "\n" + d->Reason();
}

namespace {

std::string ColumnText(sqlite3_stmt* st, int i) {
  const unsigned char* t = sqlite3_column_text(st, i);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<size_t>(sqlite3_column_bytes(st, i)))
           : std::string();
}

std::string_view ColumnView(sqlite3_stmt* st, int i) {
  const unsigned char* t = sqlite3_column_text(st, i);
  return t ? std::string_view(reinterpret_cast<const char*>(t),
                              static_cast<size_t>(sqlite3_column_bytes(st, i)))
           : std::string_view();
}

// Binds texts and resets the statement when it goes out of scope.
class TQuery {
 public:
  TQuery(sqlite3_stmt* st, const std::string& file) : st_(st), file_(file) {}
  ~TQuery() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;
  TQuery& Bind(int i, std::string_view s) {
    sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    return *this;
  }
  TQuery& Bind(int i, int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  // True while there is a row; throws on an error.
  bool Step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw EDataStoreError("Cannot read database \"" + file_ +
                          "\": " + sqlite3_errmsg(sqlite3_db_handle(st_)));
  }
  sqlite3_stmt* operator*() const { return st_; }

 private:
  sqlite3_stmt* st_;
  const std::string& file_;
};

// Placeholders "?,?,…" for n values.
std::string Placeholders(size_t n) {
  std::string s;
  s.reserve(n * 2);
  for (size_t k = 0; k < n; ++k) s += k ? ",?" : "?";
  return s;
}

// n rounded up to a power of two, so that a few statement texts serve every list length.
size_t Padded(size_t n) {
  size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// The sorted, duplicate-free values of a list and, for each, its positions in the list.
struct TKeys {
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
    auto it = std::lower_bound(
        Values.begin(), Values.end(), v,
        [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
    return it != Values.end() && *it == v ? it - Values.begin() : -1;
  }
};

constexpr size_t kCodeBlock = 256;  // codes per statement
constexpr size_t kItemBlock = 256;  // items per statement
constexpr size_t kDateList = 512;   // most dates looked up one by one; more read as a range

TDataCode ReadCode(sqlite3_stmt* st) {
  TDataCode c;
  c.Code = ColumnText(st, 0);
  c.NameC = ColumnText(st, 1);
  c.NameE = ColumnText(st, 2);
  c.Class = ColumnText(st, 3);
  c.ClassC = ColumnText(st, 4);
  c.ClassE = ColumnText(st, 5);
  c.GroupC = ColumnText(st, 6);
  c.GroupE = ColumnText(st, 7);
  c.Active = sqlite3_column_int(st, 8) != 0;
  return c;
}

TDataItem ReadItem(sqlite3_stmt* st) {
  TDataItem it;
  it.Item = ColumnText(st, 0);
  it.NameC = ColumnText(st, 1);
  it.NameE = ColumnText(st, 2);
  it.QualC = ColumnText(st, 3);
  it.QualE = ColumnText(st, 4);
  it.Type = ColumnText(st, 5);
  it.Part = ColumnText(st, 6);
  it.Link = sqlite3_column_int(st, 7) != 0;
  it.Seq = sqlite3_column_int(st, 8);
  return it;
}

const char* const kCodeColumns =
    "c.code, c.name_c, c.name_e, c.class, c.class_c, c.class_e, c.group_c, c.group_e, c.active";
const char* const kItemColumns = "item, name_c, name_e, qual_c, qual_e, type, part, link, seq";

// A LIKE pattern that matches the text literally ('\' escapes).
std::string LikeLiteral(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') s += '\\';
    s += c;
  }
  return s;
}

}  // namespace

TValueSlice::TValueSlice(size_t codes, size_t items, size_t dates)
    : nc_(codes),
      ni_(items),
      nd_(dates),
      cells_(codes * items * dates),
      present_(codes * items * dates, 0) {}

size_t TValueSlice::Filled() const {
  return static_cast<size_t>(std::count(present_.begin(), present_.end(), uint8_t{1}));
}

namespace {

// Position of a value in a sorted list, or -1.
ptrdiff_t Position(const std::vector<std::string>& list, std::string_view v) {
  auto it = std::lower_bound(
      list.begin(), list.end(), v,
      [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
  return it != list.end() && *it == v ? it - list.begin() : -1;
}

}  // namespace

void TSliceCursor::Row(std::string_view code, std::string_view item, std::string_view date,
                       std::string_view value) {
  if (ci_ < 0 || code != lastCode_) {
    lastCode_.assign(code);
    ci_ = Position(codes_, code);
    lastItem_.clear();
    ii_ = -1;
    di_ = 0;
  }
  if (ii_ < 0 || item != lastItem_) {
    lastItem_.assign(item);
    ii_ = Position(items_, item);
    di_ = 0;
  }
  if (ci_ < 0 || ii_ < 0) return;
  if (di_ < dates_.size() && dates_[di_] == date) {
    cell_(static_cast<size_t>(ci_), static_cast<size_t>(ii_), di_++, value);
    return;
  }
  const ptrdiff_t d = Position(dates_, date);
  if (d < 0) return;
  di_ = static_cast<size_t>(d);
  cell_(static_cast<size_t>(ci_), static_cast<size_t>(ii_), di_++, value);
}

// ---------------------------------------------------------------------------
// What both backends share: the catalogue, the checks of table names and memo
// fields, and the spreading of a slice's answer over duplicate positions.

TDataStore::~TDataStore() = default;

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
  holdsLives_ = held.count("listings") && held.count("suspensions");
}

TCodeLife TDataStore::CodeLife(const std::string& module, const std::string& code) const {
  return holdsLives_ ? ReadLife(module, code) : TCodeLife{};
}

namespace {

// Days since 1970-01-01 of a civil date.
long CivilDays(long y, long m, long d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + (yoe * 365 + yoe / 4 - yoe / 100 + doy) - 719468;
}

// The YYYYMMDD text of a day number.
std::string CivilText(long days) {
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
  if (!t.Dated || !PeriodDays(t.Freq, date, first, last)) return TBlankCause::Unknown;
  // A day the exchange was closed: a weekend, or a weekday the daily table
  // lacks although it holds days on both sides of it within three weeks.
  if (t.Freq == "D") {
    const long day = CivilDays(std::stol(date.substr(0, 4)), std::stol(date.substr(4, 2)),
                               std::stol(date.substr(6, 2)));
    if ((day + 3) % 7 >= 5) return TBlankCause::Weekend;  // 1970-01-01 was a Thursday
    if (ReadDates(t, date, date).empty() && !ReadLastDates(t, date, 1).empty() &&
        !ReadDates(t, date, CivilText(day + 21)).empty())
      return TBlankCause::Holiday;
  }
  const TCodeLife life = CodeLife(t.Module, code);
  if (!life.Listed.empty() && last < life.Listed) return TBlankCause::NotYetListed;
  if (!life.Delisted.empty() && first > life.Delisted) return TBlankCause::Delisted;
  if (t.Freq == "D")
    for (const auto& [from, to] : life.Suspensions)
      if (from <= date && date <= to) return TBlankCause::Suspended;
  if (t.Freq == "Q" || t.Freq == "H" || t.Freq == "Y") return TBlankCause::NoReport;
  return TBlankCause::Unknown;
}

std::vector<TDataTable> TDataStore::Tables(const std::string& module) const {
  std::vector<TDataTable> out;
  for (const auto& t : tables_)
    if (module.empty() || t.Module == module) out.push_back(t);
  return out;
}

bool TDataStore::HasTable(const std::string& table) const {
  return tableIndex_.count(table) != 0;
}

const TDataTable& TDataStore::Table(const std::string& table) const {
  auto it = tableIndex_.find(table);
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
  if (count <= 0) return {};
  // Date texts of a table all have the length of its frequency; a day's text cut
  // to that length names the period the day falls in.
  size_t len = 8;
  if (t.Freq == "M" || t.Freq == "Q" || t.Freq == "H") len = 6;
  if (t.Freq == "Y") len = 4;
  if (!t.Dated) len = 0;
  std::vector<std::string> out =
      ReadLastDates(t, upTo.substr(0, std::min(len, upTo.size())), count);
  std::reverse(out.begin(), out.end());
  return out;
}

void TDataStore::Fetch(const TSliceRequest& request, const TSliceVisitor& visit) const {
  const TDataTable& t = Table(request.Table);
  const TKeys codes(request.Codes), items(request.Items), dates(request.Dates);
  if (codes.Values.empty() || items.Values.empty() || dates.Values.empty()) return;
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
  if (request.Codes.empty()) return;
  // The items and dates are sorted once for all the codes.
  const TKeys items(request.Items), dates(request.Dates);
  const bool reads = !items.Values.empty() && !dates.Values.empty();
  struct THold {
    const TDataStore& Store;
    ~THold() { Store.HoldReads(false); }
  };
  HoldReads(true);
  const THold hold{*this};
  std::vector<std::string> one(1);
  size_t c = 0;
  const TCellSink sink = [&](size_t, size_t i, size_t d, std::string_view v) {
    for (size_t pi : items.Positions[i])
      for (size_t pd : dates.Positions[d]) visit(c, pi, pd, v);
  };
  for (; c < request.Codes.size(); ++c) {
    if (reads) {
      one[0] = request.Codes[c];
      ReadSlice(t, one, items.Values, dates.Values, sink);
    }
    if (codeDone(c)) break;
  }
}

TValueSlice TDataStore::Fetch(const TSliceRequest& request) const {
  const TDataTable& t = Table(request.Table);
  TValueSlice slice(request.Codes.size(), request.Items.size(), request.Dates.size());
  const TKeys codes(request.Codes), items(request.Items), dates(request.Dates);
  if (codes.Values.empty() || items.Values.empty() || dates.Values.empty()) return slice;
  ReadSlice(t, codes.Values, items.Values, dates.Values,
            [&](size_t c, size_t i, size_t d, std::string_view v) {
              const auto& pcs = codes.Positions[c];
              const auto& pis = items.Positions[i];
              const auto& pds = dates.Positions[d];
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
  if (std::find(memoFields_.begin(), memoFields_.end(), field) == memoFields_.end())
    throw EDataStoreError("\"" + field + "\" is not a memo field of \"" + fileName_ + "\"");
  return ReadMemo(t, field, recordNumber);
}

std::vector<TDataCode> TDataStore::SearchCodes(const std::string& table,
                                               const std::string& text) const {
  const TDataTable& t = Table(table);
  const std::string literal = LikeLiteral(text);
  return ReadSearchCodes(t, literal + "%", "%" + literal + "%");
}

std::vector<TDataItem> TDataStore::SearchItems(const std::string& table,
                                               const std::string& text) const {
  const TDataTable& t = Table(table);
  const std::string literal = LikeLiteral(text);
  return ReadSearchItems(t, literal + "%", "%" + literal + "%");
}

std::unique_ptr<TDataStore> TDataStore::OpenFolder(const std::string& dataFolder) {
  const std::string conn = dataFolder + kConnectionFileName;
  struct stat st {};
  if (::stat(conn.c_str(), &st) == 0) return OpenServerFile(conn);
  return Open(dataFolder + kDataBaseFileName);
}

// ---------------------------------------------------------------------------
// The SQLite file.

namespace {

class TSqliteDataStore final : public TDataStore {
 public:
  TSqliteDataStore(std::string fileName, sqlite3* db) : TDataStore(std::move(fileName)), db_(db) {}
  ~TSqliteDataStore() override {
    for (auto& [sql, st] : statements_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  void LoadCatalogue();

 protected:
  std::vector<TDataCode> ReadCodes(const TDataTable& t) const override;
  std::vector<TDataCode> ReadModuleCodes(const std::string& module) const override;
  std::vector<TDataItem> ReadItems(const TDataTable& t, const std::string& part) const override;
  std::vector<std::string> ReadDates(const TDataTable& t) const override;
  std::vector<std::string> ReadDates(const TDataTable& t, const std::string& first,
                                     const std::string& last) const override;
  std::vector<std::string> ReadLastDates(const TDataTable& t, const std::string& limit,
                                         int count) const override;
  void ReadSlice(const TDataTable& t, const std::vector<std::string>& codes,
                 const std::vector<std::string>& items, const std::vector<std::string>& dates,
                 const TCellSink& cell) const override;
  std::optional<std::string> ReadMemo(const TDataTable& t, const std::string& field,
                                      int64_t recordNumber) const override;
  void HoldReads(bool hold) const override;
  TCodeLife ReadLife(const std::string& module, const std::string& code) const override;
  std::vector<TDataCode> ReadSearchCodes(const TDataTable& t, const std::string& prefix,
                                         const std::string& inner) const override;
  std::vector<TDataItem> ReadSearchItems(const TDataTable& t, const std::string& prefix,
                                         const std::string& inner) const override;

 private:
  // The prepared statement for the SQL text, kept for the store's life.
  sqlite3_stmt* Prepare(const std::string& sql) const;
  std::vector<std::string> DateColumn(TQuery& q) const {
    std::vector<std::string> out;
    while (q.Step()) out.push_back(ColumnText(*q, 0));
    return out;
  }

  // Whether a list of dates is read as the range it spans: when it holds at
  // least half the table's dates in that range, or too many to look up.
  bool ReadsDateRange(const TDataTable& t, const std::vector<std::string>& dates) const;

  sqlite3* db_ = nullptr;  // owned; closed by the destructor
  mutable std::unordered_map<std::string, sqlite3_stmt*> statements_;  // owned
  // The last answer of ReadsDateRange: a fetch code by code asks it once a code.
  struct TRangeChoice {
    std::string Table, First, Last;
    size_t Count = 0;
    bool Range = false;
  };
  mutable std::optional<TRangeChoice> lastRange_;
};

void TSqliteDataStore::HoldReads(bool hold) const {
  if (hold) {
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
      throw EDataStoreError("Cannot read database \"" + FileName() + "\": " + sqlite3_errmsg(db_));
    return;
  }
  // Ending a transaction that only read cannot lose anything; a failure here
  // (the transaction already gone) is not worth a message.
  if (!sqlite3_get_autocommit(db_) &&
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool TSqliteDataStore::ReadsDateRange(const TDataTable& t,
                                      const std::vector<std::string>& dates) const {
  if (dates.size() > kDateList) return true;
  if (lastRange_ && lastRange_->Table == t.Name && lastRange_->Count == dates.size() &&
      lastRange_->First == dates.front() && lastRange_->Last == dates.back())
    return lastRange_->Range;
  TQuery q(
      Prepare(
          "SELECT count(*) FROM table_dates WHERE table_name = ?1 AND date >= ?2 AND date <= ?3"),
      FileName());
  q.Bind(1, t.Name).Bind(2, dates.front()).Bind(3, dates.back());
  const int64_t inRange = q.Step() ? sqlite3_column_int64(*q, 0) : 0;
  const bool range = static_cast<int64_t>(dates.size()) * 2 >= inRange;
  lastRange_ = TRangeChoice{t.Name, dates.front(), dates.back(), dates.size(), range};
  return range;
}

sqlite3_stmt* TSqliteDataStore::Prepare(const std::string& sql) const {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
      SQLITE_OK)
    throw EDataStoreError("Cannot read database \"" + FileName() + "\": " + sqlite3_errmsg(db_));
  statements_.emplace(sql, st);
  return st;
}

void TSqliteDataStore::LoadCatalogue() {
  std::set<std::string> schemaTables;
  {
    TQuery q(Prepare("SELECT name FROM sqlite_master WHERE type = 'table'"), FileName());
    while (q.Step()) schemaTables.insert(ColumnText(*q, 0));
  }
  if (!schemaTables.count("data_tables"))
    throw EDataStoreError("Database \"" + FileName() + "\" has no catalogue of data tables");
  std::vector<TDataTable> tables;
  {
    TQuery q(
        Prepare("SELECT name, module, freq, dated, desc_c, desc_e FROM data_tables ORDER BY name"),
        FileName());
    while (q.Step())
      tables.push_back({ColumnText(*q, 0), ColumnText(*q, 1), ColumnText(*q, 2),
                        sqlite3_column_int(*q, 3) != 0, ColumnText(*q, 4), ColumnText(*q, 5)});
  }
  std::vector<std::string> memo;
  TQuery cols(Prepare("SELECT name FROM pragma_table_info('announcements')"), FileName());
  while (cols.Step()) {
    std::string c = ColumnText(*cols, 0);
    if (c != "table_name" && c != "recno" && c != "code" && c != "date")
      memo.push_back(std::move(c));
  }
  SetCatalogue(std::move(tables), schemaTables, std::move(memo));
}

std::vector<TDataCode> TSqliteDataStore::ReadCodes(const TDataTable& t) const {
  TQuery q(Prepare(std::string("SELECT ") + kCodeColumns +
                   " FROM table_codes t JOIN codes c ON c.module = ?2 AND c.code = t.code"
                   " WHERE t.table_name = ?1 ORDER BY t.code"),
           FileName());
  q.Bind(1, t.Name).Bind(2, t.Module);
  std::vector<TDataCode> out;
  while (q.Step()) out.push_back(ReadCode(*q));
  return out;
}

std::vector<TDataCode> TSqliteDataStore::ReadModuleCodes(const std::string& module) const {
  TQuery q(Prepare(std::string("SELECT ") + kCodeColumns +
                   " FROM codes c WHERE c.module = ?1 ORDER BY c.code"),
           FileName());
  q.Bind(1, module);
  std::vector<TDataCode> out;
  while (q.Step()) out.push_back(ReadCode(*q));
  return out;
}

std::vector<TDataItem> TSqliteDataStore::ReadItems(const TDataTable& t,
                                                   const std::string& part) const {
  TQuery q(Prepare(std::string("SELECT ") + kItemColumns +
                   " FROM items WHERE table_name = ?1 AND (?2 = '' OR part = ?2) ORDER BY seq"),
           FileName());
  q.Bind(1, t.Name).Bind(2, part);
  std::vector<TDataItem> out;
  while (q.Step()) out.push_back(ReadItem(*q));
  return out;
}

std::vector<std::string> TSqliteDataStore::ReadDates(const TDataTable& t) const {
  TQuery q(Prepare("SELECT date FROM table_dates WHERE table_name = ?1 ORDER BY date"), FileName());
  q.Bind(1, t.Name);
  return DateColumn(q);
}

std::vector<std::string> TSqliteDataStore::ReadDates(const TDataTable& t, const std::string& first,
                                                     const std::string& last) const {
  TQuery q(Prepare("SELECT date FROM table_dates WHERE table_name = ?1 AND date >= ?2 AND date <= "
                   "?3 ORDER BY date"),
           FileName());
  q.Bind(1, t.Name).Bind(2, first).Bind(3, last);
  return DateColumn(q);
}

std::vector<std::string> TSqliteDataStore::ReadLastDates(const TDataTable& t,
                                                         const std::string& limit,
                                                         int count) const {
  TQuery q(Prepare("SELECT date FROM table_dates WHERE table_name = ?1 AND date <= ?2 ORDER BY "
                   "date DESC LIMIT ?3"),
           FileName());
  q.Bind(1, t.Name).Bind(2, limit).Bind(3, static_cast<int64_t>(count));
  return DateColumn(q);
}

void TSqliteDataStore::ReadSlice(const TDataTable& t, const std::vector<std::string>& codes,
                                 const std::vector<std::string>& items,
                                 const std::vector<std::string>& dates,
                                 const TCellSink& cell) const {
  const std::string quoted = QuoteIdentifier(t.Name);
  // Few dates out of many: look each up. Otherwise read the range and keep the wanted ones.
  const bool range = ReadsDateRange(t, dates);
  const size_t dateSlots = range ? 2 : Padded(dates.size());

  for (size_t c0 = 0; c0 < codes.size(); c0 += kCodeBlock) {
    const size_t nc = std::min(kCodeBlock, codes.size() - c0);
    for (size_t i0 = 0; i0 < items.size(); i0 += kItemBlock) {
      const size_t ni = std::min(kItemBlock, items.size() - i0);
      const size_t codeSlots = Padded(nc), itemSlots = Padded(ni);
      std::string sql = "SELECT code, item, date, value FROM " + quoted + " WHERE code IN (" +
                        Placeholders(codeSlots) + ") AND item IN (" + Placeholders(itemSlots) +
                        ") AND ";
      sql += range ? "date >= ? AND date <= ?" : "date IN (" + Placeholders(dateSlots) + ")";
      TQuery q(Prepare(sql), FileName());
      int p = 1;
      for (size_t k = 0; k < codeSlots; ++k) q.Bind(p++, codes[c0 + std::min(k, nc - 1)]);
      for (size_t k = 0; k < itemSlots; ++k) q.Bind(p++, items[i0 + std::min(k, ni - 1)]);
      if (range) {
        q.Bind(p++, dates.front());
        q.Bind(p++, dates.back());
      } else {
        for (size_t k = 0; k < dateSlots; ++k) q.Bind(p++, dates[std::min(k, dates.size() - 1)]);
      }
      // Rows arrive in key order (code, item, date).
      TSliceCursor cursor(codes, items, dates, cell);
      while (q.Step())
        cursor.Row(ColumnView(*q, 0), ColumnView(*q, 1), ColumnView(*q, 2), ColumnView(*q, 3));
    }
  }
}

TCodeLife TSqliteDataStore::ReadLife(const std::string& module, const std::string& code) const {
  TCodeLife life;
  {
    TQuery q(Prepare("SELECT listed, delisted FROM listings WHERE module = ?1 AND code = ?2"),
             FileName());
    q.Bind(1, module).Bind(2, code);
    if (q.Step()) {
      life.Listed = ColumnText(*q, 0);
      life.Delisted = ColumnText(*q, 1);
    }
  }
  TQuery q(
      Prepare(
          "SELECT first_day, last_day FROM suspensions WHERE module = ?1 AND code = ?2 ORDER BY "
          "first_day"),
      FileName());
  q.Bind(1, module).Bind(2, code);
  while (q.Step()) life.Suspensions.emplace_back(ColumnText(*q, 0), ColumnText(*q, 1));
  return life;
}

std::optional<std::string> TSqliteDataStore::ReadMemo(const TDataTable& t, const std::string& field,
                                                      int64_t recordNumber) const {
  TQuery q(Prepare("SELECT " + QuoteIdentifier(field) +
                   " FROM announcements WHERE table_name = ?1 AND recno = ?2"),
           FileName());
  q.Bind(1, t.Name).Bind(2, recordNumber);
  if (!q.Step()) return std::nullopt;
  return ColumnText(*q, 0);
}

std::vector<TDataCode> TSqliteDataStore::ReadSearchCodes(const TDataTable& t,
                                                         const std::string& prefix,
                                                         const std::string& inner) const {
  TQuery q(
      Prepare(
          std::string("SELECT ") + kCodeColumns +
          " FROM table_codes t JOIN codes c ON c.module = ?2 AND c.code = t.code"
          " WHERE t.table_name = ?1 AND (c.code LIKE ?3 ESCAPE '\\' OR c.name_c LIKE ?4 ESCAPE '\\'"
          " OR c.name_e LIKE ?4 ESCAPE '\\') ORDER BY t.code"),
      FileName());
  q.Bind(1, t.Name).Bind(2, t.Module).Bind(3, prefix).Bind(4, inner);
  std::vector<TDataCode> out;
  while (q.Step()) out.push_back(ReadCode(*q));
  return out;
}

std::vector<TDataItem> TSqliteDataStore::ReadSearchItems(const TDataTable& t,
                                                         const std::string& prefix,
                                                         const std::string& inner) const {
  TQuery q(Prepare(std::string("SELECT ") + kItemColumns +
                   " FROM items WHERE table_name = ?1 AND (item LIKE ?2 ESCAPE '\\' OR name_c LIKE "
                   "?3 ESCAPE '\\'"
                   " OR name_e LIKE ?3 ESCAPE '\\') ORDER BY seq"),
           FileName());
  q.Bind(1, t.Name).Bind(2, prefix).Bind(3, inner);
  std::vector<TDataItem> out;
  while (q.Step()) out.push_back(ReadItem(*q));
  return out;
}

}  // namespace

std::unique_ptr<TDataStore> TDataStore::Open(const std::string& fileName) {
  sqlite3* db = nullptr;
  // Read-only and without SQLITE_OPEN_CREATE: a missing file is an error, never a new database.
  const int rc =
      sqlite3_open_v2(fileName.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw EDataStoreError("Cannot open database \"" + fileName + "\": " + msg);
  }
  auto store = std::make_unique<TSqliteDataStore>(fileName, db);
  store->LoadCatalogue();
  return store;
}

}  // namespace kestrin
