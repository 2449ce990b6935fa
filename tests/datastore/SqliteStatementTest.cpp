// The one SQLite statement wrapper: values bound and read back, a borrowed
// statement handed back reset and unbound, and failures reaching the caller's
// raiser with the database's message and result code.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "services/datastore/SqliteStatement.h"

namespace kestrin::testing {
namespace {

using sqlite::TStatement;

class SqliteStatementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    sqlite::Exec(db_, "CREATE TABLE t(k TEXT PRIMARY KEY, n INTEGER, note TEXT)");
  }
  void TearDown() override { sqlite3_close(db_); }
  sqlite3* db_ = nullptr;
};

TEST_F(SqliteStatementTest, BindsRunsAgainAndReadsColumns) {
  {
    TStatement insert(db_, "INSERT INTO t VALUES (?1, ?2, ?3)");
    // Text copies: the bound temporary is gone before the statement runs.
    insert.Text(1, std::string("a") + "1").Int(2, 7).Text(3, "x");
    insert.Run();
    // Run leaves the bindings: only the key changes for the second row.
    insert.Text(1, "a2").Run();
    const std::string key = "a3";
    insert.TextInPlace(1, key);
    insert.Reset();  // clears the bindings: n and note are NULL now
    insert.TextInPlace(1, key).Run();
  }
  TStatement q(db_, "SELECT k, n, note FROM t ORDER BY k");
  std::string rows;
  while (q.Step())
    rows += q.ColText(0) + "," + std::to_string(q.ColInt(1)) + "," +
            (q.ColNull(2) ? "null" : std::string(q.ColView(2))) + ";";
  EXPECT_EQ(rows, "a1,7,x;a2,7,x;a3,0,null;");
}

TEST_F(SqliteStatementTest, ABorrowedStatementIsHandedBackResetAndUnbound) {
  sqlite3_stmt* cached = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT ?1", -1, &cached, nullptr), SQLITE_OK);
  {
    TStatement q(cached, nullptr);
    q.TextInPlace(1, "bound");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.ColText(0), "bound");
    EXPECT_NE(sqlite3_stmt_busy(cached), 0);
  }
  EXPECT_EQ(sqlite3_stmt_busy(cached), 0);
  ASSERT_EQ(sqlite3_step(cached), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_type(cached, 0), SQLITE_NULL);
  sqlite3_finalize(cached);
}

TEST_F(SqliteStatementTest, FailuresReachTheRaiserWithTheDatabasesMessageAndCode) {
  struct Seen {
    std::string message;
    int code = 0;
  } seen;
  auto raise = [&](const std::string& message, int code) {
    seen = {message, code};
    throw std::invalid_argument("raised");
  };
  TStatement insert(db_, "INSERT INTO t VALUES (?1, 1, '')", raise);
  insert.Text(1, "k").Run();
  EXPECT_THROW(insert.Run(), std::invalid_argument);  // the same key again
  EXPECT_NE(seen.message.find("UNIQUE"), std::string::npos) << seen.message;
  EXPECT_EQ(seen.code & 0xFF, SQLITE_CONSTRAINT);
  // After the failure the statement runs again.
  insert.Text(1, "k2").Run();

  // A statement that cannot be prepared, through the same raiser.
  EXPECT_THROW(TStatement(db_, "SELECT * FROM missing", raise), std::invalid_argument);
  EXPECT_NE(seen.message.find("no such table: missing"), std::string::npos) << seen.message;
  EXPECT_EQ(seen.code, SQLITE_ERROR);

  // Without a raiser of the caller's: "SQL failed: …"; a raiser that returns
  // is answered with the message itself.
  try {
    TStatement(db_, "SELECT * FROM missing");
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "SQL failed: no such table: missing");
  }
  try {
    sqlite::Exec(db_, "DROP TABLE missing", [](const std::string&, int) {});
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "no such table: missing");
  }
}

}  // namespace
}  // namespace kestrin::testing
