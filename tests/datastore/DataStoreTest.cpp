// The read-only data store against a small database of the sample's layout:
// refusals, identifier quoting, slices, lists, default dates, memo texts, search.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "data/SampleDatabase.h"
#include "data/SampleServer.h"
#include "services/datastore/DataStore.h"
#include "services/datastore/PgDataStore.h"
#include "tests/pgserver/PgTestServer.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using sample::Exec;

// A month whose text holds the mark a server joins texts with.
constexpr const char* kMarkedMonth =
    "2024\x1f"
    "01";

// The caller keeps k within 1 to 31, and "%02d" pads it to two digits: Day(5) is "20240105".
std::string Day(int k) {  // "20240101" … "20240131"
  char b[16];
  std::snprintf(b, sizeof b, "202401%02d", k);
  return b;
}

// "C" plus four digits, so 0 to 599 give "C0000" to "C0599", and text order matches number order.
std::string Big(int k) {
  char b[16];
  std::snprintf(b, sizeof b, "C%04d", k);
  return b;
}

using TCell =
    std::tuple<std::string, std::string, std::string, std::string>;  // table, code, item, date

// A temporary folder with a database of the store's layout. Every stored value
// is remembered, so tests can compare a slice with what the table holds. On
// the server backend the same database is copied into a schema of its own on
// the test server, and the store reads it from there.
class DataStoreTest : public ::testing::Test {
 protected:
  // Builds one database for the whole suite inside a single transaction, then opens store_ on it
  // or on its server copy. Every test shares this data, so tests only read.
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/kestrin-ds-XXXXXX";
    dir_ = mkdtemp(tmpl);
    file_ = dir_ + "/kestrin.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // Committed at the end, so all inserts below are written in one transaction.
    Exec(db, "BEGIN");
    sample::CreateSampleSchema(db);
    // Creates a fact table and lists it in the catalogue. The fourth column is 0 only when freq is
    // empty, which is how T_U becomes a table without dates.
    auto table = [&](const std::string& name, const std::string& module, const std::string& freq) {
      sample::CreateFactTable(db, name);
      sqlite3_stmt* st;
      sqlite3_prepare_v2(db, "INSERT INTO data_tables VALUES (?1, ?2, ?3, ?4, 'c', 'e')", -1, &st,
                         nullptr);
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, module.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, freq.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 4, freq.empty() ? 0 : 1);
      sqlite3_step(st);
      sqlite3_finalize(st);
    };
    // An item of a table with its order number and two names. part is left empty except in T_FIN,
    // whose items are split between two parts.
    auto item = [&](const std::string& t, const std::string& code, int seq,
                    const std::string& nameC, const std::string& nameE,
                    const std::string& part = "") {
      sqlite3_stmt* st;
      sqlite3_prepare_v2(db, "INSERT INTO items VALUES (?1, ?2, ?3, ?4, ?5, '', '', 'N', ?6, 0)",
                         -1, &st, nullptr);
      sqlite3_bind_text(st, 1, t.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 3, seq);
      sqlite3_bind_text(st, 4, nameC.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 5, nameE.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 6, part.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_finalize(st);
    };
    // Each cell's default text is "code|item|date", so a value shows where it came from. Every
    // value is also kept in stored_ for the slice checks.
    auto value = [&](const std::string& t, const std::string& code, const std::string& it,
                     const std::string& date, const std::string& text = "") {
      const std::string v = text.empty() ? code + "|" + it + "|" + date : text;
      // Table names are quoted, because one of them holds a double quote.
      const std::string sql =
          "INSERT INTO " + sample::QuoteIdentifier(t) + " VALUES (?1, ?2, ?3, ?4)";
      sqlite3_stmt* put;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &put, nullptr);
      sqlite3_bind_text(put, 1, code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(put, 2, it.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(put, 3, date.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(put, 4, v.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(put);
      sqlite3_finalize(put);
      stored_[{t, code, it, date}] = v;
    };
    // 000003's last column is 0, which Codes reports as inactive. Its Chinese name holds the "_"
    // that the search test looks for. The SFU row reuses code 000001 with a name of its own.
    Exec(db,
         "INSERT INTO codes VALUES"
         " ('SGP', '000001', '浦江銀行', 'Pujiang Bank', 'SZ', '', '', '銀行', 'Banking', 1),"
         " ('SGP', '000002', '華興科技', 'Huaxing Technology', 'SZ', '', '', '電子', "
         "'Electronics', 1),"
         " ('SGP', '000003', '東方_藥業', 'Dongfang Pharmaceutical', 'SZ', '', '', '醫藥', "
         "'Pharma', 0),"
         " ('SFU', '000001', '某基金', 'A Fund', 'EQ', '', '', '', '', 1)");

    table("T_D", "SGP", "D");
    item("T_D", "OPEN", 1, "開盤價", "Open");
    item("T_D", "CLOSE", 2, "收盤價", "Close");
    item("T_D", "VOL", 3, "成交量", "Volume");
    // Three codes, three items and twenty days, less the gaps skipped below.
    for (const char* code : {"000001", "000002", "000003"})
      for (const char* it : {"OPEN", "CLOSE", "VOL"})
        for (int k = 1; k <= 20; ++k) {
          // A single missing cell: 000002 has no CLOSE on day 5.
          if (std::string(code) == "000002" && std::string(it) == "CLOSE" && k == 5)
            continue;                                                         // a hole
          // 000003 has nothing on days 10 to 12, matching its suspension rows further down.
          if (std::string(code) == "000003" && k >= 10 && k <= 12) continue;  // a suspension
          value("T_D", code, it, Day(k));
        }
    table("T_M", "SGP", "M");
    item("T_M", "CLOSE", 1, "收盤價", "Close");
    for (const char* m : {"202311", "202312", "202401", "202402", "202403"})
      value("T_M", "000001", "CLOSE", m);
    // Texts holding the marks a server joins texts with, or splits them at.
    value("T_M", "000002", "CLOSE", "202312",
          "12.5\x1f"
          "3");
    // A value consisting of the mark alone.
    value("T_M", "000002", "CLOSE", "202401", "\x1f");
    // Tab, newline, semicolon, comma, backslash and double quote in one value.
    value("T_M", "000003", "CLOSE", "202401", "a\tb\nc;d,e\\f\"g");
    // Here the date key itself, not the value, holds the mark.
    value("T_M", "000003", "CLOSE", kMarkedMonth);
    table("T_U", "SGP", "");
    item("T_U", "NAME", 1, "名稱", "Name");
    item("T_U", "LISTED", 2, "上市日期", "Listing Date");
    for (const char* code : {"000001", "000002"})
      for (const char* it : {"NAME", "LISTED"}) value("T_U", code, it, "");
    table("T_FIN", "SGP", "Q");
    item("T_FIN", "CASH_C", 1, "貨幣資金", "Cash", "合並");
    item("T_FIN", "DEBT_C", 2, "負債合計", "Liabilities", "合並");
    item("T_FIN", "CASH_P", 3, "貨幣資金", "Cash", "母公司");
    value("T_FIN", "000001", "CASH_C", "202403");
    table("we\"ird", "SGP", "D");
    item("we\"ird", "X", 1, "x", "x");
    value("we\"ird", "000001", "X", "20240101");
    table("T_BIG", "SGP", "D");
    item("T_BIG", "A", 1, "a", "a");
    item("T_BIG", "B", 2, "b", "b");
    // 600 extra codes, each with two items on three days, so one request can name far more codes
    // than a single statement takes.
    for (int k = 0; k < 600; ++k) {
      Exec(db,
           "INSERT INTO codes VALUES ('SGP', '" + Big(k) + "', 'n', 'n', '', '', '', '', '', 1)");
      for (const char* it : {"A", "B"})
        for (int d = 1; d <= 3; ++d) value("T_BIG", Big(k), it, Day(d));
    }
    // ANN belongs to SFU, so its code 000001 is the fund. The third announcement row belongs to
    // T_D under record 2, which shows that memo lookups are keyed by table as well as number.
    table("ANN", "SFU", "X");
    item("ANN", "CONTENT", 1, "公告內容", "Text");
    value("ANN", "000001", "CONTENT", "20240105");
    Exec(db,
         "INSERT INTO announcements VALUES ('ANN', 1, '000001', '20240105', 'T1', '第一則公告'),"
         " ('ANN', 2, '000001', '20240106', 'T2', '第二則公告\n全文'),"
         " ('T_D', 2, '000001', '20240106', 'X', '別的表')");
    // Listings and suspensions: 000001 listed on 3 January, 000002 delisted
    // after 15 January, 000003 suspended 10 to 12 January.
    Exec(db,
         "INSERT INTO listings VALUES ('SGP', '000001', '20240103', ''),"
         " ('SGP', '000002', '20231201', '20240115');"
         "INSERT INTO suspensions VALUES ('SGP', '000003', '20240110', '20240112');");
    // A table the catalogue does not list.
    Exec(db, "CREATE TABLE secret (x TEXT); INSERT INTO secret VALUES ('kept');");
    // table_codes and table_dates are filled from each catalogued table's distinct codes and
    // dates. secret is left out.
    for (const char* t : {"T_D", "T_M", "T_U", "T_FIN", "we\"ird", "T_BIG", "ANN"}) {
      const std::string q = sample::QuoteIdentifier(t);
      sqlite3_stmt* st;
      sqlite3_prepare_v2(db, ("INSERT INTO table_codes SELECT DISTINCT ?1, code FROM " + q).c_str(),
                         -1, &st, nullptr);
      // SQLITE_STATIC is enough here because t points to a string literal.
      sqlite3_bind_text(st, 1, t, -1, SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_finalize(st);
      sqlite3_prepare_v2(db, ("INSERT INTO table_dates SELECT DISTINCT ?1, date FROM " + q).c_str(),
                         -1, &st, nullptr);
      sqlite3_bind_text(st, 1, t, -1, SQLITE_STATIC);
      sqlite3_step(st);
      sqlite3_finalize(st);
    }
    Exec(db, "COMMIT");
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    // On the server backend the data goes into a schema named after this process. The search_path
    // option makes unqualified table names resolve inside that schema.
    if (testing::ServerBackend()) {
      schema_ = "ds_" + std::to_string(getpid());
      testing::ServerExec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " +
                          schema_);
      const std::string conn =
          testing::ServerConnInfo() + " options='-c search_path=" + schema_ + "'";
      sample::CopyDatabaseToServer(file_, conn);
      // The store is released into a raw static pointer, which TearDownTestSuite deletes.
      store_ = OpenServer(conn, "test server").release();
    } else {
      store_ = TDataStore::Open(file_).release();
    }
  }

  // Deletes the store before removing its folder, and drops the server schema when one was made.
  static void TearDownTestSuite() {
    delete store_;
    store_ = nullptr;
    fs::remove_all(dir_);
    if (!schema_.empty()) testing::ServerExec("DROP SCHEMA " + schema_ + " CASCADE");
  }

  // Static, so every test of this fixture and of FetchSlice sees the same data and the same store.
  static std::string dir_, file_, schema_;
  static std::map<TCell, std::string> stored_;
  static TDataStore* store_;
};

std::string DataStoreTest::dir_, DataStoreTest::file_, DataStoreTest::schema_;
std::map<TCell, std::string> DataStoreTest::stored_;
TDataStore* DataStoreTest::store_ = nullptr;

// Expected reasons for an empty cell. They come from the calendar, the listing and delisting days,
// and the suspension ranges inserted above.
TEST_F(DataStoreTest, BlankCauseFromCalendarListingAndSuspensions) {
  struct Case {
    std::string table, code, date;
    TBlankCause cause;
  } cases[] = {
      {"T_D", "000001", "20240106", TBlankCause::Weekend},  // a Saturday, before the rest
      {"T_D", "000001", "20240102", TBlankCause::NotYetListed},
      {"T_D", "000002", "20240116", TBlankCause::Delisted},
      {"T_D", "000002", "20240115", TBlankCause::Unknown},  // its last day
      {"T_D", "000003", "20240111", TBlankCause::Suspended},
      {"T_D", "000003", "20240109", TBlankCause::Unknown},
      {"T_D", "000009", "20240111", TBlankCause::Unknown},  // a code without records
      {"T_M", "000001", "202312", TBlankCause::NotYetListed},
      {"T_M", "000001", "202401", TBlankCause::Unknown},  // listed within the month
      {"T_M", "000002", "202402", TBlankCause::Delisted},
      {"T_FIN", "000001", "202312", TBlankCause::NotYetListed},
      {"T_FIN", "000001", "202406", TBlankCause::NoReport},
      {"T_FIN", "000002", "202406", TBlankCause::Delisted},  // the quarter began after it
      {"T_U", "000001", "", TBlankCause::Unknown},           // a table without dates
  };
  for (const auto& c : cases)
    EXPECT_EQ(store_->BlankCause(c.table, c.code, c.date), c.cause)
        << c.table << " " << c.code << " " << c.date;
  // Suspensions are kept as pairs of first and last day.
  const TCodeLife life = store_->CodeLife("SGP", "000003");
  ASSERT_EQ(life.Suspensions.size(), 1u);
  EXPECT_EQ(life.Suspensions[0], std::make_pair(std::string("20240110"), std::string("20240112")));
  // An unknown table throws rather than giving Unknown.
  EXPECT_THROW(store_->BlankCause("nope", "000001", "20240102"), EDataStoreError);
}

// OpenFolder takes a folder name with a trailing "/" and opens kestrin.db inside it.
TEST_F(DataStoreTest, OpenRefusesMissingFileAndNeverCreatesIt) {
  const std::string missing = dir_ + "/none.db";
  EXPECT_THROW(TDataStore::Open(missing), EDataStoreError);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_THROW(TDataStore::OpenFolder(dir_ + "/nowhere/"), EDataStoreError);
  EXPECT_EQ(TDataStore::OpenFolder(dir_ + "/")->FileName(), file_);
}

// Three refusals: a file that is not SQLite at all, a SQLite file without the store's tables, and
// a catalogue naming a missing table. The last error names that table.
TEST_F(DataStoreTest, OpenRefusesFilesThatAreNotOurDatabase) {
  const std::string text = dir_ + "/text.db";
  std::ofstream(text)
      << "not a database at all, just some text that is long enough to fill a header";
  EXPECT_THROW(TDataStore::Open(text), EDataStoreError);

  const std::string bare = dir_ + "/bare.db";
  sqlite3* db = nullptr;
  sqlite3_open(bare.c_str(), &db);
  Exec(db, "CREATE TABLE t (x)");
  sqlite3_close(db);
  EXPECT_THROW(TDataStore::Open(bare), EDataStoreError);

  // A catalogue that names a table the database does not hold.
  const std::string ghost = dir_ + "/ghost.db";
  sqlite3_open(ghost.c_str(), &db);
  sample::CreateSampleSchema(db);
  Exec(db, "INSERT INTO data_tables VALUES ('GHOST', 'SGP', 'D', 1, '', '')");
  sqlite3_close(db);
  try {
    TDataStore::Open(ghost);
    FAIL() << "opened a database whose catalogue names a missing table";
  } catch (const EDataStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("GHOST"), std::string::npos);
  }
}

// Names outside the catalogue are refused by every method. These include a catalogue name in
// another case, text with SQL after it, an internal table and the empty name.
TEST_F(DataStoreTest, RefusesTableNamesOutsideTheCatalogue) {
  const std::vector<std::string> names = {"NOPE",
                                          "secret",
                                          "sqlite_master",
                                          "codes",
                                          "t_d",
                                          "x; DROP TABLE y",
                                          "T_D; DROP TABLE secret",
                                          "T_D\"; DROP TABLE secret; --",
                                          "T_D WHERE 1=1 --",
                                          ""};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(store_->HasTable(name));
    EXPECT_THROW(store_->Fetch({name, {"000001"}, {"CLOSE"}, {Day(1)}}), EDataStoreError);
    EXPECT_THROW(store_->Codes(name), EDataStoreError);
    EXPECT_THROW(store_->Items(name), EDataStoreError);
    EXPECT_THROW(store_->Dates(name), EDataStoreError);
    EXPECT_THROW(store_->LastDates(name, 3, "20240131"), EDataStoreError);
    EXPECT_THROW(store_->MemoText(name, "wdnr", 1), EDataStoreError);
    EXPECT_THROW(store_->SearchCodes(name, "0"), EDataStoreError);
  }
  sqlite3* db = nullptr;
  // A separate read-only connection confirms that secret and its row are still there after all the
  // refused names.
  ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT x FROM secret", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "kept");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(DataStoreTest, QuotesCatalogueNamesAsIdentifiers) {
  // Slice indices follow the request: code 0, item 0, date 0 is the one cell asked for.
  const TValueSlice s = store_->Fetch({"we\"ird", {"000001"}, {"X"}, {"20240101"}});
  ASSERT_TRUE(s.Has(0, 0, 0));
  EXPECT_EQ(s.Value(0, 0, 0), "000001|X|20240101");
  EXPECT_EQ(store_->Codes("we\"ird").size(), 1u);
}

// Name becomes the gtest name of the case.
struct TSliceCase {
  const char* Name;
  TSliceRequest Request;
};

std::vector<std::string> Days(int from, int to) {
  std::vector<std::string> v;
  for (int k = from; k <= to; ++k) v.push_back(Day(k));
  return v;
}

// Every other stored day and seventy days of an earlier year that hold
// nothing: a long list whose range spans stored days it does not ask for.
std::vector<std::string> LongListWithGaps() {
  std::vector<std::string> v;
  for (int k = 1; k <= 20; k += 2) v.push_back(Day(k));
  for (int k = 1; k <= 70; ++k) {
    char b[16];
    std::snprintf(b, sizeof b, "2023%02d%02d", 1 + k / 28, 1 + k % 28);
    v.push_back(b);
  }
  return v;
}

// C0599 down to C0000, so request order runs opposite to storage order.
std::vector<std::string> BigCodesReversed() {
  std::vector<std::string> v;
  for (int k = 599; k >= 0; --k) v.push_back(Big(k));
  return v;
}

class FetchSlice : public DataStoreTest, public ::testing::WithParamInterface<TSliceCase> {};

// Every requested cell is checked against stored_: Has, and Value, which is "" when the cell is
// empty. Filled must count the stored ones. The callback form and FetchByCode must then visit
// exactly the same cells.
TEST_P(FetchSlice, ReturnsExactlyTheRequestedCells) {
  const TSliceRequest& rq = GetParam().Request;
  const TValueSlice s = store_->Fetch(rq);
  ASSERT_EQ(s.CodeCount(), rq.Codes.size());
  ASSERT_EQ(s.ItemCount(), rq.Items.size());
  ASSERT_EQ(s.DateCount(), rq.Dates.size());
  size_t expected = 0;
  std::multiset<std::tuple<size_t, size_t, size_t, std::string>> wanted;
  for (size_t c = 0; c < rq.Codes.size(); ++c)
    for (size_t i = 0; i < rq.Items.size(); ++i)
      for (size_t d = 0; d < rq.Dates.size(); ++d) {
        auto it = stored_.find({rq.Table, rq.Codes[c], rq.Items[i], rq.Dates[d]});
        const bool has = it != stored_.end();
        ASSERT_EQ(s.Has(c, i, d), has) << rq.Codes[c] << " " << rq.Items[i] << " " << rq.Dates[d];
        EXPECT_EQ(s.Value(c, i, d), has ? it->second : "");
        if (has) {
          ++expected;
          wanted.insert({c, i, d, it->second});
        }
      }
  EXPECT_EQ(s.Filled(), expected);

  std::multiset<std::tuple<size_t, size_t, size_t, std::string>> visited;
  // The callback gets the code, item and date indices of each stored cell, along with its value.
  store_->Fetch(rq, [&](size_t c, size_t i, size_t d, std::string_view v) {
    visited.insert({c, i, d, std::string(v)});
  });
  EXPECT_EQ(visited, wanted);

  // Code by code: the same cells, each during its code's turn, the turns in request order.
  std::multiset<std::tuple<size_t, size_t, size_t, std::string>> byCode;
  std::vector<size_t> turns;
  // The second callback runs once for each code, after that code's cells. Returning false goes on
  // to the next code.
  store_->FetchByCode(
      rq,
      [&](size_t c, size_t i, size_t d, std::string_view v) {
        // turns.size() equals c only while code c's turn has not yet ended and every earlier
        // code's has. So each cell must arrive during its own code's turn.
        EXPECT_EQ(c, turns.size());
        byCode.insert({c, i, d, std::string(v)});
      },
      [&](size_t c) {
        turns.push_back(c);
        return false;
      });
  EXPECT_EQ(byCode, wanted);
  ASSERT_EQ(turns.size(), rq.Codes.size());
  for (size_t c = 0; c < turns.size(); ++c) EXPECT_EQ(turns[c], c);
}

// Returning true at code index 1 stops the fetch. Two turns run, and code index 2 is never read.
TEST_F(DataStoreTest, FetchByCodeStopsAfterTheCodeItIsToldTo) {
  const TSliceRequest rq{"T_D", {"000003", "000001", "000002"}, {"CLOSE"}, Days(1, 20)};
  std::set<size_t> codesSeen;
  size_t cells = 0, turns = 0;
  store_->FetchByCode(
      rq,
      [&](size_t c, size_t, size_t, std::string_view) {
        codesSeen.insert(c);
        ++cells;
      },
      [&](size_t c) {
        ++turns;
        return c == 1;
      });
  EXPECT_EQ(turns, 2u);
  EXPECT_EQ(codesSeen, (std::set<size_t>{0, 1}));
  // What the first two codes hold, and nothing of the third.
  const TValueSlice all = store_->Fetch(rq);
  size_t firstTwo = 0;
  for (size_t c = 0; c < 2; ++c)
    for (size_t d = 0; d < rq.Dates.size(); ++d) firstTwo += all.Has(c, 0, d);
  EXPECT_EQ(cells, firstTwo);
  // The third code, 000002, holds values, so the full slice has more cells. That shows the fetch
  // really stopped.
  EXPECT_GT(all.Filled(), firstTwo);
}

// The names describe the request's shape. In DuplicatesAndUnknownKeys, repeated keys fill each of
// their positions, and unknown keys stay empty. NothingRequested asks for no codes at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchSlice,
    ::testing::Values(
        TSliceCase{"DenseDatesReadAsRange", {"T_D", {"000003", "000001"}, {"CLOSE"}, Days(1, 20)}},
        TSliceCase{"RangeSkipsDatesNotAsked",
                   {"T_D", {"000002"}, {"CLOSE", "VOL"}, {Day(6), Day(1), Day(3), Day(4)}}},
        TSliceCase{"SparseDatesLookedUpOneByOne",
                   {"T_D", {"000001", "000002", "000003"}, {"VOL", "OPEN"}, {Day(15), Day(2)}}},
        TSliceCase{"HolesAndSuspensionsStayEmpty",
                   {"T_D", {"000002", "000003"}, {"CLOSE", "OPEN"}, Days(4, 12)}},
        TSliceCase{"DuplicatesAndUnknownKeys",
                   {"T_D",
                    {"000001", "999999", "000001"},
                    {"CLOSE", "NOPE", "CLOSE"},
                    {Day(5), "20991231", Day(5)}}},
        TSliceCase{"LongDateListSkipsDatesNotAsked",
                   {"T_D", {"000002", "000003"}, {"CLOSE", "OPEN"}, LongListWithGaps()}},
        TSliceCase{"TextsHoldingSeparators",
                   {"T_M", {"000003", "000002", "000001"}, {"CLOSE"}, {"202312", "202401"}}},
        TSliceCase{"DateHoldingSeparator",
                   {"T_M", {"000001", "000003"}, {"CLOSE"}, {"202312", kMarkedMonth, "202401"}}},
        TSliceCase{"TableWithoutDates",
                   {"T_U", {"000002", "000001", "000003"}, {"LISTED", "NAME"}, {""}}},
        TSliceCase{"MoreCodesThanOneStatementTakes",
                   {"T_BIG", BigCodesReversed(), {"B", "A"}, Days(1, 3)}},
        TSliceCase{"NothingRequested", {"T_D", {}, {"CLOSE"}, {Day(1)}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Codes come in code order, with the names of the table's module. For ANN that is the SFU fund,
// not the SGP company with the same code.
TEST_F(DataStoreTest, ListsCodesItemsAndDatesOfATable) {
  const auto codes = store_->Codes("T_D");
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[0].Code, "000001");
  EXPECT_EQ(codes[0].NameC, "浦江銀行");
  EXPECT_EQ(codes[2].NameE, "Dongfang Pharmaceutical");
  EXPECT_FALSE(codes[2].Active);
  EXPECT_EQ(store_->Codes("ANN").at(0).NameC, "某基金");  // the fund of that code, not the company
  EXPECT_EQ(store_->ModuleCodes("SFU").size(), 1u);

  const auto items = store_->Items("T_D");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Item, "OPEN");
  EXPECT_EQ(items[2].NameE, "Volume");
  // Items can be filtered by part. Without a part, all three are returned.
  const auto parent = store_->Items("T_FIN", "母公司");
  ASSERT_EQ(parent.size(), 1u);
  EXPECT_EQ(parent[0].Item, "CASH_P");
  EXPECT_EQ(store_->Items("T_FIN", "合並").size(), 2u);
  EXPECT_EQ(store_->Items("T_FIN").size(), 3u);

  EXPECT_EQ(store_->Dates("T_D"), Days(1, 20));
  EXPECT_EQ(store_->Dates("T_D", Day(3), Day(5)), Days(3, 5));
  // A table without dates lists the one empty date.
  EXPECT_EQ(store_->Dates("T_U"), std::vector<std::string>{""});
  const TDataTable& t = store_->Table("T_M");
  EXPECT_EQ(t.Freq, "M");
  EXPECT_TRUE(t.Dated);
  EXPECT_EQ(store_->Tables("SFU").size(), 1u);
}

// At most count dates up to and including upTo, in ascending order. For example, 3 up to 20240110
// gives days 8 to 10, and 50 gives only the days that exist. For monthly data the month holding
// the day counts, so 20240215 includes 202402.
TEST_F(DataStoreTest, LastDatesEndAtTheGivenDay) {
  using V = std::vector<std::string>;
  const std::vector<std::tuple<std::string, int, std::string, V>> cases = {
      {"T_D", 3, "20240110", Days(8, 10)},
      {"T_D", 50, "20240105", Days(1, 5)},
      {"T_D", 0, "20240105", {}},
      {"T_D", 2, "20231231", {}},
      {"T_M", 2, "20240215", {"202401", "202402"}},  // the month a day falls in counts
      {"T_M", 1, "20231231", {"202312"}},
      {"T_U", 4, "20240101", {""}},
  };
  for (const auto& [table, count, upTo, expected] : cases) {
    SCOPED_TRACE(table + " " + std::to_string(count) + " " + upTo);
    EXPECT_EQ(store_->LastDates(table, count, upTo), expected);
  }
}

// MemoText takes a table, a field and a record number. A record that is missing gives no value.
// Only the listed lower-case field names are accepted; the others, including "WDNR", throw.
TEST_F(DataStoreTest, MemoTextByTableAndRecordNumber) {
  EXPECT_EQ(store_->MemoText("ANN", "wdnr", 2).value_or("none"), "第二則公告\n全文");
  EXPECT_EQ(store_->MemoText("ANN", "title", 1).value_or("none"), "T1");
  EXPECT_EQ(store_->MemoText("T_D", "wdnr", 2).value_or("none"), "別的表");
  EXPECT_FALSE(store_->MemoText("ANN", "wdnr", 99).has_value());
  for (const char* field : {"recno", "table_name", "WDNR", "wdnr; DROP TABLE secret", "nope"})
    EXPECT_THROW(store_->MemoText("ANN", field, 1), EDataStoreError) << field;
}

// Codes match from their start only, while names match anywhere and without regard to case, as
// "BANK" finds "Pujiang Bank". "%" and "_" are plain characters, so "_" finds only the name that
// holds one. Empty text finds every code.
TEST_F(DataStoreTest, SearchFindsCodesAndItemsByCodeOrName) {
  auto codes = [&](const std::string& text) {
    std::vector<std::string> v;
    for (const auto& c : store_->SearchCodes("T_D", text)) v.push_back(c.Code);
    return v;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(codes("00000"), (V{"000001", "000002", "000003"}));
  EXPECT_EQ(codes("000002"), (V{"000002"}));
  EXPECT_EQ(codes("0002"), (V{}));  // a code matches from its start only
  EXPECT_EQ(codes("華興"), (V{"000002"}));
  EXPECT_EQ(codes("BANK"), (V{"000001"}));
  EXPECT_EQ(codes("%"), (V{}));  // wildcard characters are taken literally
  EXPECT_EQ(codes("_"), (V{"000003"}));
  EXPECT_EQ(codes(""), (V{"000001", "000002", "000003"}));

  // Item search ignores case as well: "close" finds CLOSE.
  const auto items = store_->SearchItems("T_D", "close");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Item, "CLOSE");
  EXPECT_EQ(store_->SearchItems("T_D", "成交").at(0).Item, "VOL");
  EXPECT_EQ(store_->SearchItems("T_D", "OP").size(), 1u);
}

}  // namespace
}  // namespace kestrin
