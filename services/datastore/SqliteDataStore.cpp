// The SQLite file kestrin.db: the data store's default backend.
#include "services/datastore/SqliteDataStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

#include "services/datastore/SqliteStatement.h"
#include "services/datastore/StoreColumns.h"

namespace kestrin {

namespace {

using sqlite::TStatement;

// Placeholders "?,?,…" for n values.
std::string Placeholders(size_t n) {
  // Builds the list without separators to trim: the first slot adds "?" and each later one ",?",
  // so n = 3 gives "?,?,?" and n = 0 gives an empty string.
  std::string s;
  s.reserve(n * 2);
  for (size_t k = 0; k < n; ++k) s += k ? ",?" : "?";
  return s;
}

// n rounded up to a power of two, so that a few statement texts serve every list length.
size_t Padded(size_t n) {
  // Doubles from 1 until it reaches n, so 5 gives 8, 8 stays 8 and both 0 and 1 give 1.
  size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// Blocks of at most 256 keep the padded placeholder counts between 1 and 256, so one block has
// nine statement texts for its codes: 1, 2, 4 and so on up to 256.
constexpr size_t kCodeBlock = 256;  // codes per statement
constexpr size_t kItemBlock = 256;  // items per statement
// At 512, a padded date list is still 512 slots, and longer lists never reach padding because
// ReadsDateRange answers true for them first.
constexpr size_t kDateList = 512;   // most dates looked up one by one; more read as a range

// Column positions follow the order of kCodeColumns, which every code query selects first; Active
// is true for any nonzero value.
TDataCode ReadCode(const TStatement& st) {
  TDataCode c;
  c.Code = st.ColText(0);
  c.NameC = st.ColText(1);
  c.NameE = st.ColText(2);
  c.Class = st.ColText(3);
  c.ClassC = st.ColText(4);
  c.ClassE = st.ColText(5);
  c.GroupC = st.ColText(6);
  c.GroupE = st.ColText(7);
  c.Active = st.ColInt(8) != 0;
  return c;
}

// Column positions follow the order of kItemColumns; Seq is narrowed from SQLite's 64-bit integer
// to int.
TDataItem ReadItem(const TStatement& st) {
  TDataItem it;
  it.Item = st.ColText(0);
  it.NameC = st.ColText(1);
  it.NameE = st.ColText(2);
  it.QualC = st.ColText(3);
  it.QualE = st.ColText(4);
  it.Type = st.ColText(5);
  it.Part = st.ColText(6);
  it.Link = st.ColInt(7) != 0;
  it.Seq = static_cast<int>(st.ColInt(8));
  return it;
}

class TSqliteDataStore final : public TDataStore {
 public:
  TSqliteDataStore(std::string fileName, sqlite3* db) : TDataStore(std::move(fileName)), db_(db) {}
  // Statements are finalized before the handle is closed, because sqlite3_close refuses to close a
  // connection that still has unfinalized statements.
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
  // A failure to read the file, as the store reports it.
  [[noreturn]] void ReadFailed(const std::string& why) const {
    // Every read failure goes through here, so a message always names the file and SQLite's
    // reason.
    throw EDataStoreError("Cannot read database \"" + FileName() + "\": " + why);
  }
  sqlite::TRaise Raiser() const {
    // Hands TStatement a callback that ignores the error code and raises the store's read failure.
    return [this](const std::string& why, int) { ReadFailed(why); };
  }
  std::vector<std::string> DateColumn(TStatement& q) const {
    // Reads column 0 of each row in the statement's own order, which is ascending or descending
    // depending on the caller's SQL.
    std::vector<std::string> out;
    while (q.Step()) out.push_back(q.ColText(0));
    return out;
  }

  // Whether a list of dates is read as the range it spans: when it holds at
  // least half the table's dates in that range, or too many to look up.
  bool ReadsDateRange(const TDataTable& t, const std::vector<std::string>& dates) const;

  // Opened read-only and without a per-connection mutex, so the store must be used from one thread
  // at a time.
  sqlite3* db_ = nullptr;  // owned; closed by the destructor
  // Keyed by the exact SQL text. Two TStatement objects built from the same text share one
  // prepared statement, so one of them must be finished before the other is stepped.
  mutable std::unordered_map<std::string, sqlite3_stmt*> statements_;  // owned
  // The last answer of ReadsDateRange: a fetch code by code asks it once a code.
  struct TRangeChoice {
    std::string Table, First, Last;
    size_t Count = 0;
    bool Range = false;
  };
  // Table, count, first and last date fully decide the answer, because the count query depends
  // only on the table and the two ends. A cached answer is therefore exact for any list that
  // matches all four.
  mutable std::optional<TRangeChoice> lastRange_;
};

// Opening a transaction with hold=true keeps the reads that follow inside one transaction until a
// call with false ends it.
void TSqliteDataStore::HoldReads(bool hold) const {
  if (hold) {
    sqlite::Exec(db_, "BEGIN", Raiser());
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
  // Longer lists skip the count query: for them a range read is always chosen.
  if (dates.size() > kDateList) return true;
  if (lastRange_ && lastRange_->Table == t.Name && lastRange_->Count == dates.size() &&
      lastRange_->First == dates.front() && lastRange_->Last == dates.back())
    return lastRange_->Range;
  TStatement q(
      Prepare(
          "SELECT count(*) FROM table_dates WHERE table_name = ?1 AND date >= ?2 AND date <= ?3"),
      Raiser());
  q.TextInPlace(1, t.Name).TextInPlace(2, dates.front()).TextInPlace(3, dates.back());
  // count(*) always returns a row; the 0 only covers a step that yields none.
  const int64_t inRange = q.Step() ? q.ColInt(0) : 0;
  // Range read when the list holds at least half the dates in its span. For example, 300 wanted
  // dates out of 500 in range gives 600 >= 500, a range; 100 out of 500 gives 200 < 500, a lookup
  // date by date.
  const bool range = static_cast<int64_t>(dates.size()) * 2 >= inRange;
  lastRange_ = TRangeChoice{t.Name, dates.front(), dates.back(), dates.size(), range};
  return range;
}

sqlite3_stmt* TSqliteDataStore::Prepare(const std::string& sql) const {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* st = nullptr;
  // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be reused for a long time, as the
  // cache does for the store's life.
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
      SQLITE_OK)
    ReadFailed(sqlite3_errmsg(db_));
  statements_.emplace(sql, st);
  return st;
}

void TSqliteDataStore::LoadCatalogue() {
  // The set of table names is both checked here and passed to SetCatalogue.
  std::set<std::string> schemaTables;
  {
    TStatement q(Prepare("SELECT name FROM sqlite_master WHERE type = 'table'"), Raiser());
    while (q.Step()) schemaTables.insert(q.ColText(0));
  }
  // Without data_tables the file is rejected. The unique_ptr in OpenDatabaseFile then destroys the
  // store, which closes the handle.
  if (!schemaTables.count("data_tables"))
    throw EDataStoreError("Database \"" + FileName() + "\" has no catalogue of data tables");
  std::vector<TDataTable> tables;
  {
    TStatement q(
        Prepare("SELECT name, module, freq, dated, desc_c, desc_e FROM data_tables ORDER BY name"),
        Raiser());
    while (q.Step())
      tables.push_back(
          {q.ColText(0), q.ColText(1), q.ColText(2), q.ColInt(3) != 0, q.ColText(4), q.ColText(5)});
  }
  std::vector<std::string> memo;
  TStatement cols(Prepare("SELECT name FROM pragma_table_info('announcements')"), Raiser());
  while (cols.Step()) {
    std::string c = cols.ColText(0);
    if (c != "table_name" && c != "recno" && c != "code" && c != "date")
      memo.push_back(std::move(c));
  }
  SetCatalogue(std::move(tables), schemaTables, std::move(memo));
}

std::vector<TDataCode> TSqliteDataStore::ReadCodes(const TDataTable& t) const {
  TStatement q(Prepare(std::string("SELECT ") + kCodeColumns +
                       " FROM table_codes t JOIN codes c ON c.module = ?2 AND c.code = t.code"
                       " WHERE t.table_name = ?1 ORDER BY t.code"),
               Raiser());
  // ?2 is the table's module, so codes are joined only within that module.
  q.TextInPlace(1, t.Name).TextInPlace(2, t.Module);
  std::vector<TDataCode> out;
  while (q.Step()) out.push_back(ReadCode(q));
  return out;
}

std::vector<TDataCode> TSqliteDataStore::ReadModuleCodes(const std::string& module) const {
  TStatement q(Prepare(std::string("SELECT ") + kCodeColumns +
                       " FROM codes c WHERE c.module = ?1 ORDER BY c.code"),
               Raiser());
  q.TextInPlace(1, module);
  std::vector<TDataCode> out;
  while (q.Step()) out.push_back(ReadCode(q));
  return out;
}

std::vector<TDataItem> TSqliteDataStore::ReadItems(const TDataTable& t,
                                                   const std::string& part) const {
  TStatement q(Prepare(std::string("SELECT ") + kItemColumns +
                       " FROM items WHERE table_name = ?1 AND (?2 = '' OR part = ?2) ORDER BY seq"),
               Raiser());
  // An empty part matches every part through the ?2 = '' test; otherwise only that part is read.
  q.TextInPlace(1, t.Name).TextInPlace(2, part);
  std::vector<TDataItem> out;
  while (q.Step()) out.push_back(ReadItem(q));
  return out;
}

std::vector<std::string> TSqliteDataStore::ReadDates(const TDataTable& t) const {
  TStatement q(Prepare("SELECT date FROM table_dates WHERE table_name = ?1 ORDER BY date"),
               Raiser());
  q.TextInPlace(1, t.Name);
  return DateColumn(q);
}

std::vector<std::string> TSqliteDataStore::ReadDates(const TDataTable& t, const std::string& first,
                                                     const std::string& last) const {
  TStatement q(
      Prepare("SELECT date FROM table_dates WHERE table_name = ?1 AND date >= ?2 AND date <= "
              "?3 ORDER BY date"),
      Raiser());
  q.TextInPlace(1, t.Name).TextInPlace(2, first).TextInPlace(3, last);
  return DateColumn(q);
}

std::vector<std::string> TSqliteDataStore::ReadLastDates(const TDataTable& t,
                                                         const std::string& limit,
                                                         int count) const {
  // Descending order returns the newest dates first: at most count dates on or before limit.
  TStatement q(Prepare("SELECT date FROM table_dates WHERE table_name = ?1 AND date <= ?2 ORDER BY "
                       "date DESC LIMIT ?3"),
               Raiser());
  q.TextInPlace(1, t.Name).TextInPlace(2, limit).Int(3, count);
  return DateColumn(q);
}

void TSqliteDataStore::ReadSlice(const TDataTable& t, const std::vector<std::string>& codes,
                                 const std::vector<std::string>& items,
                                 const std::vector<std::string>& dates,
                                 const TCellSink& cell) const {
  // The table name goes into the SQL text as a quoted identifier, while every value is bound as a
  // parameter.
  const std::string quoted = QuoteIdentifier(t.Name);
  // Few dates out of many: look each up. Otherwise read the range and keep the wanted ones.
  const bool range = ReadsDateRange(t, dates);
  // A range read needs only two date slots, the first and last date.
  const size_t dateSlots = range ? 2 : Padded(dates.size());

  // Codes and items are read in blocks, one statement per pair of blocks. For example, 600 codes
  // and 10 items give three code blocks (256, 256, 88) and three statements.
  for (size_t c0 = 0; c0 < codes.size(); c0 += kCodeBlock) {
    const size_t nc = std::min(kCodeBlock, codes.size() - c0);
    for (size_t i0 = 0; i0 < items.size(); i0 += kItemBlock) {
      const size_t ni = std::min(kItemBlock, items.size() - i0);
      // With 88 codes, the 128 slots of Padded(88) are filled by repeating the last code. A
      // repeated value leaves the IN list's meaning unchanged, and the text is shared with every
      // block of 65 to 128 codes.
      const size_t codeSlots = Padded(nc), itemSlots = Padded(ni);
      std::string sql = "SELECT code, item, date, value FROM " + quoted + " WHERE code IN (" +
                        Placeholders(codeSlots) + ") AND item IN (" + Placeholders(itemSlots) +
                        ") AND ";
      sql += range ? "date >= ? AND date <= ?" : "date IN (" + Placeholders(dateSlots) + ")";
      TStatement q(Prepare(sql), Raiser());
      int p = 1;
      // std::min(k, nc - 1) repeats codes[c0 + nc - 1] in every slot past the block's real codes.
      for (size_t k = 0; k < codeSlots; ++k) q.TextInPlace(p++, codes[c0 + std::min(k, nc - 1)]);
      for (size_t k = 0; k < itemSlots; ++k) q.TextInPlace(p++, items[i0 + std::min(k, ni - 1)]);
      // A range read also returns dates in the span that are not in the list; the cursor receives
      // the full lists of codes, items and dates as well as each row.
      if (range) {
        q.TextInPlace(p++, dates.front());
        q.TextInPlace(p++, dates.back());
      } else {
        for (size_t k = 0; k < dateSlots; ++k)
          q.TextInPlace(p++, dates[std::min(k, dates.size() - 1)]);
      }
      // Rows arrive in key order (code, item, date).
      TSliceCursor cursor(codes, items, dates, cell);
      while (q.Step()) cursor.Row(q.ColView(0), q.ColView(1), q.ColView(2), q.ColView(3));
    }
  }
}

TCodeLife TSqliteDataStore::ReadLife(const std::string& module, const std::string& code) const {
  TCodeLife life;
  {
    // A code with no listing row keeps the default Listed and Delisted of TCodeLife.
    TStatement q(Prepare("SELECT listed, delisted FROM listings WHERE module = ?1 AND code = ?2"),
                 Raiser());
    q.TextInPlace(1, module).TextInPlace(2, code);
    // Only the first matching listing row is read.
    if (q.Step()) {
      life.Listed = q.ColText(0);
      life.Delisted = q.ColText(1);
    }
  }
  TStatement q(
      Prepare(
          "SELECT first_day, last_day FROM suspensions WHERE module = ?1 AND code = ?2 ORDER BY "
          "first_day"),
      Raiser());
  q.TextInPlace(1, module).TextInPlace(2, code);
  while (q.Step()) life.Suspensions.emplace_back(q.ColText(0), q.ColText(1));
  return life;
}

std::optional<std::string> TSqliteDataStore::ReadMemo(const TDataTable& t, const std::string& field,
                                                      int64_t recordNumber) const {
  // The field becomes part of the statement text, so each memo column gets its own cached
  // statement.
  TStatement q(Prepare("SELECT " + QuoteIdentifier(field) +
                       " FROM announcements WHERE table_name = ?1 AND recno = ?2"),
               Raiser());
  q.TextInPlace(1, t.Name).Int(2, recordNumber);
  // No record with that number gives nullopt rather than a failure.
  if (!q.Step()) return std::nullopt;
  return q.ColText(0);
}

std::vector<TDataCode> TSqliteDataStore::ReadSearchCodes(const TDataTable& t,
                                                         const std::string& prefix,
                                                         const std::string& inner) const {
  // The prefix pattern ?3 is matched only against the code and the inner pattern ?4 against both
  // names. Both are LIKE patterns with a backslash escape, so any wildcards come from the caller.
  TStatement q(
      Prepare(
          std::string("SELECT ") + kCodeColumns +
          " FROM table_codes t JOIN codes c ON c.module = ?2 AND c.code = t.code"
          " WHERE t.table_name = ?1 AND (c.code LIKE ?3 ESCAPE '\\' OR c.name_c LIKE ?4 ESCAPE '\\'"
          " OR c.name_e LIKE ?4 ESCAPE '\\') ORDER BY t.code"),
      Raiser());
  q.TextInPlace(1, t.Name).TextInPlace(2, t.Module).TextInPlace(3, prefix).TextInPlace(4, inner);
  std::vector<TDataCode> out;
  while (q.Step()) out.push_back(ReadCode(q));
  return out;
}

std::vector<TDataItem> TSqliteDataStore::ReadSearchItems(const TDataTable& t,
                                                         const std::string& prefix,
                                                         const std::string& inner) const {
  TStatement q(
      Prepare(std::string("SELECT ") + kItemColumns +
              " FROM items WHERE table_name = ?1 AND (item LIKE ?2 ESCAPE '\\' OR name_c LIKE "
              "?3 ESCAPE '\\'"
              " OR name_e LIKE ?3 ESCAPE '\\') ORDER BY seq"),
      Raiser());
  // Items are searched by item against the prefix pattern and by both names against the inner
  // pattern.
  q.TextInPlace(1, t.Name).TextInPlace(2, prefix).TextInPlace(3, inner);
  std::vector<TDataItem> out;
  while (q.Step()) out.push_back(ReadItem(q));
  return out;
}

}  // namespace

std::unique_ptr<TDataStore> OpenDatabaseFile(const std::string& fileName) {
  sqlite3* db = nullptr;
  // Read-only and without SQLITE_OPEN_CREATE: a missing file is an error, never a new database.
  const int rc =
      sqlite3_open_v2(fileName.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle whose message is more precise than the result code's
    // text. sqlite3_close accepts a null handle, so it is called either way.
    const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw EDataStoreError("Cannot open database \"" + fileName + "\": " + msg);
  }
  // The store takes ownership of the handle first, so a catalogue failure that throws still closes
  // the file.
  auto store = std::make_unique<TSqliteDataStore>(fileName, db);
  store->LoadCatalogue();
  return store;
}

}  // namespace kestrin
