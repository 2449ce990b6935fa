// Read-only access to the data folder's database.
#include "services/datastore/DataStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

namespace kestrin {

namespace {

std::string QuoteIdentifier(const std::string& name) {
  std::string s = "\"";
  for (char c : name) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + "\"";
}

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
  std::unique_ptr<TDataStore> store(new TDataStore(fileName, db));
  store->LoadCatalogue();
  return store;
}

std::unique_ptr<TDataStore> TDataStore::OpenFolder(const std::string& dataFolder) {
  return Open(dataFolder + kDataBaseFileName);
}

TDataStore::TDataStore(std::string fileName, sqlite3* db)
    : fileName_(std::move(fileName)), db_(db) {}

TDataStore::~TDataStore() {
  for (auto& [sql, st] : statements_) sqlite3_finalize(st);
  sqlite3_close(db_);
}

sqlite3_stmt* TDataStore::Prepare(const std::string& sql) const {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
      SQLITE_OK)
    throw EDataStoreError("Cannot read database \"" + fileName_ + "\": " + sqlite3_errmsg(db_));
  statements_.emplace(sql, st);
  return st;
}

void TDataStore::LoadCatalogue() {
  std::set<std::string> schemaTables;
  {
    TQuery q(Prepare("SELECT name FROM sqlite_master WHERE type = 'table'"), fileName_);
    while (q.Step()) schemaTables.insert(ColumnText(*q, 0));
  }
  if (!schemaTables.count("data_tables"))
    throw EDataStoreError("Database \"" + fileName_ + "\" has no catalogue of data tables");
  TQuery q(
      Prepare("SELECT name, module, freq, dated, desc_c, desc_e FROM data_tables ORDER BY name"),
      fileName_);
  while (q.Step()) {
    TDataTable t{ColumnText(*q, 0), ColumnText(*q, 1),
                 ColumnText(*q, 2), sqlite3_column_int(*q, 3) != 0,
                 ColumnText(*q, 4), ColumnText(*q, 5)};
    if (!schemaTables.count(t.Name))
      throw EDataStoreError("Database \"" + fileName_ + "\" lists the data table " + t.Name +
                            " but does not hold it");
    tableIndex_.emplace(t.Name, tables_.size());
    tables_.push_back(std::move(t));
  }
  TQuery cols(Prepare("SELECT name FROM pragma_table_info('announcements')"), fileName_);
  while (cols.Step()) {
    std::string c = ColumnText(*cols, 0);
    if (c != "table_name" && c != "recno" && c != "code" && c != "date")
      memoFields_.push_back(std::move(c));
  }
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

std::string TDataStore::QuotedTable(const std::string& table) const {
  return QuoteIdentifier(Table(table).Name);
}

std::vector<TDataCode> TDataStore::Codes(const std::string& table) const {
  const TDataTable& t = Table(table);
  TQuery q(Prepare(std::string("SELECT ") + kCodeColumns +
                   " FROM table_codes t JOIN codes c ON c.module = ?2 AND c.code = t.code"
                   " WHERE t.table_name = ?1 ORDER BY t.code"),
           fileName_);
  q.Bind(1, t.Name).Bind(2, t.Module);
  std::vector<TDataCode> out;
  while (q.Step()) out.push_back(ReadCode(*q));
  return out;
}

std::vector<TDataCode> TDataStore::ModuleCodes(const std::string& module) const {
  TQuery q(Prepare(std::string("SELECT ") + kCodeColumns +
                   " FROM codes c WHERE c.module = ?1 ORDER BY c.code"),
           fileName_);
  q.Bind(1, module);
  std::vector<TDataCode> out;
  while (q.Step()) out.push_back(ReadCode(*q));
  return out;
}

std::vector<TDataItem> TDataStore::Items(const std::string& table, const std::string& part) const {
  const TDataTable& t = Table(table);
  TQuery q(Prepare(std::string("SELECT ") + kItemColumns +
                   " FROM items WHERE table_name = ?1 AND (?2 = '' OR part = ?2) ORDER BY seq"),
           fileName_);
  q.Bind(1, t.Name).Bind(2, part);
  std::vector<TDataItem> out;
  while (q.Step()) out.push_back(ReadItem(*q));
  return out;
}

std::vector<std::string> TDataStore::Dates(const std::string& table) const {
  const TDataTable& t = Table(table);
  TQuery q(Prepare("SELECT date FROM table_dates WHERE table_name = ?1 ORDER BY date"), fileName_);
  q.Bind(1, t.Name);
  std::vector<std::string> out;
  while (q.Step()) out.push_back(ColumnText(*q, 0));
  return out;
}

std::vector<std::string> TDataStore::Dates(const std::string& table, const std::string& first,
                                           const std::string& last) const {
  const TDataTable& t = Table(table);
  TQuery q(Prepare("SELECT date FROM table_dates WHERE table_name = ?1 AND date >= ?2 AND date <= "
                   "?3 ORDER BY date"),
           fileName_);
  q.Bind(1, t.Name).Bind(2, first).Bind(3, last);
  std::vector<std::string> out;
  while (q.Step()) out.push_back(ColumnText(*q, 0));
  return out;
}

std::vector<std::string> TDataStore::LastDates(const std::string& table, int count,
                                               const std::string& upTo) const {
  const TDataTable& t = Table(table);
  std::vector<std::string> out;
  if (count <= 0) return out;
  // Date texts of a table all have the length of its frequency; a day's text cut
  // to that length names the period the day falls in.
  size_t len = 8;
  if (t.Freq == "M" || t.Freq == "Q" || t.Freq == "H") len = 6;
  if (t.Freq == "Y") len = 4;
  if (!t.Dated) len = 0;
  const std::string limit = upTo.substr(0, std::min(len, upTo.size()));
  TQuery q(Prepare("SELECT date FROM table_dates WHERE table_name = ?1 AND date <= ?2 ORDER BY "
                   "date DESC LIMIT ?3"),
           fileName_);
  q.Bind(1, t.Name).Bind(2, limit).Bind(3, static_cast<int64_t>(count));
  while (q.Step()) out.push_back(ColumnText(*q, 0));
  std::reverse(out.begin(), out.end());
  return out;
}

template <class F>
void TDataStore::FetchUnique(const std::string& table, const std::vector<std::string>& codes,
                             const std::vector<std::string>& items,
                             const std::vector<std::string>& dates, F&& cell) const {
  const TDataTable& t = Table(table);
  const std::string quoted = QuoteIdentifier(t.Name);
  if (codes.empty() || items.empty() || dates.empty()) return;

  // Few dates out of many: look each up. Otherwise read the range and keep the wanted ones.
  bool range = dates.size() > kDateList;
  if (!range) {
    TQuery q(
        Prepare(
            "SELECT count(*) FROM table_dates WHERE table_name = ?1 AND date >= ?2 AND date <= ?3"),
        fileName_);
    q.Bind(1, t.Name).Bind(2, dates.front()).Bind(3, dates.back());
    const int64_t inRange = q.Step() ? sqlite3_column_int64(*q, 0) : 0;
    range = static_cast<int64_t>(dates.size()) * 2 >= inRange;
  }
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
      TQuery q(Prepare(sql), fileName_);
      int p = 1;
      for (size_t k = 0; k < codeSlots; ++k) q.Bind(p++, codes[c0 + std::min(k, nc - 1)]);
      for (size_t k = 0; k < itemSlots; ++k) q.Bind(p++, items[i0 + std::min(k, ni - 1)]);
      if (range) {
        q.Bind(p++, dates.front());
        q.Bind(p++, dates.back());
      } else {
        for (size_t k = 0; k < dateSlots; ++k) q.Bind(p++, dates[std::min(k, dates.size() - 1)]);
      }
      // Rows arrive in key order (code, item, date); the positions are found by
      // comparing with the previous row and stepping forward through the dates.
      std::string lastCode, lastItem;
      ptrdiff_t ci = -1, ii = -1;
      size_t di = 0;
      while (q.Step()) {
        const std::string_view code = ColumnView(*q, 0), item = ColumnView(*q, 1),
                               date = ColumnView(*q, 2);
        if (ci < 0 || code != lastCode) {
          lastCode.assign(code);
          ci = std::lower_bound(codes.begin(), codes.end(), code,
                                [](const std::string& a, std::string_view b) {
                                  return std::string_view(a) < b;
                                }) -
               codes.begin();
          if (static_cast<size_t>(ci) >= codes.size() || codes[static_cast<size_t>(ci)] != code)
            ci = -1;
          lastItem.clear();
          ii = -1;
          di = 0;
        }
        if (ii < 0 || item != lastItem) {
          lastItem.assign(item);
          ii = std::lower_bound(items.begin(), items.end(), item,
                                [](const std::string& a, std::string_view b) {
                                  return std::string_view(a) < b;
                                }) -
               items.begin();
          if (static_cast<size_t>(ii) >= items.size() || items[static_cast<size_t>(ii)] != item)
            ii = -1;
          di = 0;
        }
        if (ci < 0 || ii < 0) continue;
        if (di < dates.size() && dates[di] == date) {
          cell(static_cast<size_t>(ci), static_cast<size_t>(ii), di++, ColumnView(*q, 3));
          continue;
        }
        auto it = std::lower_bound(
            dates.begin(), dates.end(), date,
            [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
        if (it == dates.end() || *it != date) continue;
        di = static_cast<size_t>(it - dates.begin());
        cell(static_cast<size_t>(ci), static_cast<size_t>(ii), di++, ColumnView(*q, 3));
      }
    }
  }
}

void TDataStore::Fetch(const TSliceRequest& request, const TSliceVisitor& visit) const {
  const TKeys codes(request.Codes), items(request.Items), dates(request.Dates);
  FetchUnique(request.Table, codes.Values, items.Values, dates.Values,
              [&](size_t c, size_t i, size_t d, std::string_view v) {
                for (size_t pc : codes.Positions[c])
                  for (size_t pi : items.Positions[i])
                    for (size_t pd : dates.Positions[d]) visit(pc, pi, pd, v);
              });
}

TValueSlice TDataStore::Fetch(const TSliceRequest& request) const {
  TValueSlice slice(request.Codes.size(), request.Items.size(), request.Dates.size());
  const TKeys codes(request.Codes), items(request.Items), dates(request.Dates);
  FetchUnique(request.Table, codes.Values, items.Values, dates.Values,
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
  TQuery q(Prepare("SELECT " + QuoteIdentifier(field) +
                   " FROM announcements WHERE table_name = ?1 AND recno = ?2"),
           fileName_);
  q.Bind(1, t.Name).Bind(2, recordNumber);
  if (!q.Step()) return std::nullopt;
  return ColumnText(*q, 0);
}

std::vector<TDataCode> TDataStore::SearchCodes(const std::string& table,
                                               const std::string& text) const {
  const TDataTable& t = Table(table);
  TQuery q(
      Prepare(
          std::string("SELECT ") + kCodeColumns +
          " FROM table_codes t JOIN codes c ON c.module = ?2 AND c.code = t.code"
          " WHERE t.table_name = ?1 AND (c.code LIKE ?3 ESCAPE '\\' OR c.name_c LIKE ?4 ESCAPE '\\'"
          " OR c.name_e LIKE ?4 ESCAPE '\\') ORDER BY t.code"),
      fileName_);
  const std::string literal = LikeLiteral(text);
  const std::string prefix = literal + "%", inner = "%" + literal + "%";
  q.Bind(1, t.Name).Bind(2, t.Module).Bind(3, prefix).Bind(4, inner);
  std::vector<TDataCode> out;
  while (q.Step()) out.push_back(ReadCode(*q));
  return out;
}

std::vector<TDataItem> TDataStore::SearchItems(const std::string& table,
                                               const std::string& text) const {
  const TDataTable& t = Table(table);
  TQuery q(Prepare(std::string("SELECT ") + kItemColumns +
                   " FROM items WHERE table_name = ?1 AND (item LIKE ?2 ESCAPE '\\' OR name_c LIKE "
                   "?3 ESCAPE '\\'"
                   " OR name_e LIKE ?3 ESCAPE '\\') ORDER BY seq"),
           fileName_);
  const std::string literal = LikeLiteral(text);
  const std::string prefix = literal + "%", inner = "%" + literal + "%";
  q.Bind(1, t.Name).Bind(2, prefix).Bind(3, inner);
  std::vector<TDataItem> out;
  while (q.Step()) out.push_back(ReadItem(*q));
  return out;
}

}  // namespace kestrin
