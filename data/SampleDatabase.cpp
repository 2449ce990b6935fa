// Schema and assembly of the sample database.
#include "data/SampleDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "data/SampleCalendar.h"
#include "data/SampleWriter.h"

namespace kestrin::sample {

void Exec(sqlite3* db, const std::string& sql) {
  sqlite::Exec(db, sql);
}

// Doubles each embedded double quote and wraps the result in double quotes, so any table name can
// be pasted into SQL text; for example a"b becomes "a""b".
std::string QuoteIdentifier(std::string_view name) {
  std::string s = "\"";
  for (char c : name) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + "\"";
}

// All tables are WITHOUT ROWID, so rows are stored in primary-key order. The CHECK clauses limit
// data_tables.dated to 0 or 1 and items.type to N, D or C, so a bad catalogue entry fails when it
// is inserted.
void CreateSampleSchema(sqlite3* db) {
  Exec(db, R"(
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE data_tables (
  name TEXT PRIMARY KEY, module TEXT NOT NULL, freq TEXT NOT NULL,
  dated INTEGER NOT NULL CHECK (dated IN (0, 1)),
  desc_c TEXT NOT NULL, desc_e TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE codes (
  module TEXT NOT NULL, code TEXT NOT NULL, name_c TEXT NOT NULL, name_e TEXT NOT NULL,
  class TEXT NOT NULL, class_c TEXT NOT NULL, class_e TEXT NOT NULL,
  group_c TEXT NOT NULL, group_e TEXT NOT NULL, active INTEGER NOT NULL,
  PRIMARY KEY (module, code)) WITHOUT ROWID;
CREATE TABLE table_codes (
  table_name TEXT NOT NULL, code TEXT NOT NULL, PRIMARY KEY (table_name, code)) WITHOUT ROWID;
CREATE TABLE items (
  table_name TEXT NOT NULL, item TEXT NOT NULL, seq INTEGER NOT NULL,
  name_c TEXT NOT NULL, name_e TEXT NOT NULL, qual_c TEXT NOT NULL, qual_e TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('N', 'D', 'C')), part TEXT NOT NULL,
  link INTEGER NOT NULL, PRIMARY KEY (table_name, item)) WITHOUT ROWID;
CREATE TABLE table_dates (
  table_name TEXT NOT NULL, date TEXT NOT NULL, PRIMARY KEY (table_name, date)) WITHOUT ROWID;
CREATE TABLE announcements (
  table_name TEXT NOT NULL, recno INTEGER NOT NULL, code TEXT NOT NULL, date TEXT NOT NULL,
  title TEXT NOT NULL, wdnr TEXT NOT NULL, PRIMARY KEY (table_name, recno)) WITHOUT ROWID;
CREATE TABLE listings (
  module TEXT NOT NULL, code TEXT NOT NULL, listed TEXT NOT NULL, delisted TEXT NOT NULL,
  PRIMARY KEY (module, code)) WITHOUT ROWID;
CREATE TABLE suspensions (
  module TEXT NOT NULL, code TEXT NOT NULL, first_day TEXT NOT NULL, last_day TEXT NOT NULL,
  PRIMARY KEY (module, code, first_day)) WITHOUT ROWID;
)");
}

// Every fact table has the same four text columns. The key (code, item, date) allows one value per
// triple, so a second insert of the same triple fails. Undated tables store an empty date, which
// keeps the key unique per code and item.
void CreateFactTable(sqlite3* db, const std::string& name) {
  Exec(db, "CREATE TABLE " + QuoteIdentifier(name) +
               " (code TEXT NOT NULL, item TEXT NOT NULL, date TEXT NOT NULL, value TEXT NOT NULL,"
               " PRIMARY KEY (code, item, date)) WITHOUT ROWID;");
}

namespace {

using sqlite::TStatement;

// Writes each sample table's row and its items, then creates its empty fact table, so this must
// run before any writer that fills fact tables. Both statements are prepared once and reused for
// every row.
void WriteCatalogue(sqlite3* db) {
  TStatement table(db, "INSERT INTO data_tables VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  TStatement item(db, "INSERT INTO items VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  for (const auto& t : SampleTables()) {
    table.Text(1, t.Name)
        .Text(2, t.Module)
        .Text(3, t.Freq ? std::string(1, t.Freq) : std::string())
        .Int(4, t.Dated() ? 1 : 0)
        .Text(5, t.DescC)
        .Text(6, t.DescE)
        .Run();
    // seq numbers the items 1, 2, 3 in their definition order and restarts for each table.
    int seq = 0;
    for (const auto& it : t.Items)
      item.Text(1, t.Name)
          .Text(2, it.Code)
          .Int(3, ++seq)
          .Text(4, it.NameC)
          .Text(5, it.NameE)
          .Text(6, it.QualC)
          .Text(7, it.QualE)
          .Text(8, std::string(1, it.Type))
          .Text(9, it.Part)
          .Int(10, it.Link ? 1 : 0)
          .Run();
    CreateFactTable(db, t.Name);
  }
}

// Inserts companies, fund companies, funds and series, in that order, through one statement.
// Because (module, code) is the key, two rows that share both make the insert fail.
void WriteCodes(sqlite3* db, const TUniverse& u) {
  TStatement st(db, "INSERT INTO codes VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  auto put = [&](const TCodeRow& r) {
    st.Text(1, r.Module)
        .Text(2, r.Code)
        .Text(3, r.NameC)
        .Text(4, r.NameE)
        .Text(5, r.Class)
        .Text(6, r.ClassC)
        .Text(7, r.ClassE)
        .Text(8, r.GroupC)
        .Text(9, r.GroupE)
        .Int(10, r.Active ? 1 : 0)
        .Run();
  };
  for (const auto& c : u.Companies) put(c.Row);
  for (const auto& h : u.FundCompanies) put(h.Row);
  for (const auto& f : u.Funds) put(f.Row);
  for (const auto& s : u.Series) put(s.Row);
}

// The first day of each company and fund, and the last day of each fund that
// ended (a company's or a running fund's last day stays empty).
void WriteListings(sqlite3* db, const TUniverse& u) {
  TStatement st(db, "INSERT INTO listings VALUES (?1, ?2, ?3, ?4)");
  for (const auto& c : u.Companies)
    st.Text(1, c.Row.Module).Text(2, c.Row.Code).Text(3, DayText(c.Listed)).Text(4, "").Run();
  // Fund companies and series get no listing row. A negative Terminated marks a fund that is still
  // running.
  for (const auto& f : u.Funds)
    st.Text(1, f.Row.Module)
        .Text(2, f.Row.Code)
        .Text(3, DayText(f.Inception))
        .Text(4, f.Terminated < 0 ? std::string() : DayText(f.Terminated))
        .Run();
}

}  // namespace

std::string Fix(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// Prepares the insert into this table's own fact table once and collects its item codes, so Put
// can reject items the catalogue does not define.
TFactWriter::TFactWriter(sqlite3* db, const TTableDef& def)
    : db_(db),
      def_(def),
      insert_(db, "INSERT INTO " + QuoteIdentifier(def.Name) + " VALUES (?1, ?2, ?3, ?4)") {
  for (const auto& it : def.Items) items_.insert(it.Code);
}

// Throws unless the item is defined and the date is empty exactly when the table is undated. It
// then buffers the row under the current code; a change of code flushes the previous code's rows
// first. Rows of one code may arrive in any order.
void TFactWriter::Put(const std::string& code, const std::string& item, const std::string& date,
                      std::string value) {
  if (!items_.count(item)) throw std::logic_error("no item " + item + " in " + def_.Name);
  if (def_.Dated() == date.empty()) throw std::logic_error("bad date for " + def_.Name);
  if (code != code_) {
    FlushCode();
    code_ = code;
  }
  rows_.push_back({item, date, std::move(value)});
}

// Sorts the buffered rows by item, then date, to follow the fact table's key order, and inserts
// them. A failed insert, such as a repeated item and date for the same code, is rethrown with the
// table, code, item and date in the message.
void TFactWriter::FlushCode() {
  if (rows_.empty()) return;
  std::sort(rows_.begin(), rows_.end(), [](const TRow& a, const TRow& b) {
    return a.Item != b.Item ? a.Item < b.Item : a.Date < b.Date;
  });
  // The code is bound once for the whole batch; each row rebinds only parameters 2 to 4.
  insert_.TextInPlace(1, code_);
  for (const auto& r : rows_) {
    insert_.TextInPlace(2, r.Item).TextInPlace(3, r.Date).TextInPlace(4, r.Value);
    try {
      insert_.Run();
    } catch (const std::exception& e) {
      throw std::runtime_error(def_.Name + " " + code_ + " " + r.Item + " " + r.Date + ": " +
                               e.what());
    }
  }
  rows_.clear();
}

// Flushes the last code, then records which codes and dates the fact table holds. The finished_
// flag makes a second call do nothing, so the summary rows go in only once. It must follow the
// last Put for this table.
void TFactWriter::Finish() {
  if (finished_) return;
  FlushCode();
  finished_ = true;
  const std::string t = QuoteIdentifier(def_.Name);
  TStatement code(db_, "INSERT INTO table_codes SELECT DISTINCT ?1, code FROM " + t);
  code.Text(1, def_.Name).Run();
  TStatement date(db_, "INSERT INTO table_dates SELECT DISTINCT ?1, date FROM " + t);
  date.Text(1, def_.Name).Run();
}

void PutSuspension(sqlite3* db, const std::string& module, const std::string& code,
                   const std::string& first, const std::string& last) {
  TStatement st(db, "INSERT INTO suspensions VALUES (?1, ?2, ?3, ?4)");
  st.Text(1, module).Text(2, code).Text(3, first).Text(4, last).Run();
}

// A fresh statement is prepared for each call. recno must be unique within the table, since
// (table_name, recno) is the key.
void PutAnnouncement(sqlite3* db, const std::string& table, int64_t recno, const std::string& code,
                     const std::string& date, const std::string& title, const std::string& text) {
  TStatement st(db, "INSERT INTO announcements VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  st.Text(1, table).Int(2, recno).Text(3, code).Text(4, date).Text(5, title).Text(6, text).Run();
}

// Builds everything inside one transaction and commits only at the end. Any exception closes the
// handle without committing and is rethrown.
void WriteSampleDatabase(const std::string& fileName, uint64_t seed, int scale) {
  sqlite3* db = nullptr;
  // sqlite3_open_v2 can return a handle even when it fails; that handle carries the error message
  // and still has to be closed. A null handle means no handle could be allocated.
  if (sqlite3_open_v2(fileName.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("Cannot create " + fileName + ": " + msg);
  }
  try {
    // Journalling and syncing are off and the file is locked exclusively, so a crash leaves the
    // file unusable; the environment writer builds it under a temporary name. A negative
    // cache_size is in KiB, and 262144 KiB is 256 MiB.
    Exec(db,
         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;"
         " PRAGMA cache_size=-262144; BEGIN;");
    CreateSampleSchema(db);
    const TUniverse u = BuildUniverse(seed, scale);
    {
      // The block ends the meta statement's lifetime before the bulk writers run.
      TStatement meta(db, "INSERT INTO meta VALUES (?1, ?2)");
      meta.Text(1, "generator").Text(2, "kestrin-sample").Run();
      meta.Text(1, "seed").Text(2, std::to_string(seed)).Run();
      meta.Text(1, "scale").Text(2, std::to_string(scale)).Run();
      meta.Text(1, "first_date").Text(2, DayText(u.FirstDay)).Run();
      meta.Text(1, "last_date").Text(2, DayText(u.LastDay)).Run();
    }
    // Order matters: WriteCatalogue creates the fact tables that the three data writers then fill.
    WriteCatalogue(db);
    WriteCodes(db, u);
    WriteListings(db, u);
    WriteCorpData(db, u, seed);
    WriteFundData(db, u, seed);
    WriteQuoteData(db, u, seed);
    Exec(db, "COMMIT;");
    // A failed close throws; the handler below then tries to close once more before rethrowing.
    if (sqlite3_close(db) != SQLITE_OK) throw std::runtime_error("Cannot close " + fileName);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
}

}  // namespace kestrin::sample
