// What only the server backend has: the data folder's connection file, the
// password from the user's environment, a lost connection reported with the
// server's reason and mended by the next query. Runs only against the test
// run's database server.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/SampleDatabase.h"
#include "data/SampleServer.h"
#include "services/datastore/DataStore.h"
#include "services/datastore/PgDataStore.h"
#include "tests/pgserver/PgTestServer.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using sample::Exec;

// A one-table database in a schema of its own, and a data folder naming it.
class ServerStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/kestrin-srv-XXXXXX";
    dir_ = mkdtemp(tmpl);
    const std::string file = dir_ + "/source.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sample::CreateSampleSchema(db);
    sample::CreateFactTable(db, "T_D");
    Exec(db,
         "INSERT INTO data_tables VALUES ('T_D', 'SGP', 'D', 1, '日線', 'Daily');"
         "INSERT INTO items VALUES ('T_D', 'CLOSE', 1, '收盤價', 'Close', '', '', 'N', '', 0);"
         "INSERT INTO codes VALUES ('SGP', '000001', '浦江銀行', 'Pujiang Bank', 'SZ', '', '', '', "
         "'', 1);"
         "INSERT INTO T_D VALUES ('000001', 'CLOSE', '20240102', '10.50'),"
         " ('000001', 'CLOSE', '20240103', '');"
         "INSERT INTO table_codes VALUES ('T_D', '000001');"
         "INSERT INTO table_dates VALUES ('T_D', '20240102'), ('T_D', '20240103');");
    sqlite3_close(db);
    schema_ = "srv_" + std::to_string(getpid());
    testing::ServerExec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
    conn_ = testing::ServerConnInfo() + " options='-c search_path=" + schema_ + "'";
    sample::CopyDatabaseToServer(file, conn_);
    fs::create_directories(dir_ + "/data");
  }
  static void TearDownTestSuite() {
    fs::remove_all(dir_);
    testing::ServerExec("DROP SCHEMA " + schema_ + " CASCADE");
  }

  // The data folder with a connection file holding `text`.
  static std::string Folder(const std::string& text) {
    std::ofstream(dir_ + "/data/" + kConnectionFileName) << "# the team's server\n\n"
                                                         << text << "\n";
    return dir_ + "/data/";
  }

  static std::string dir_, schema_, conn_;
};

std::string ServerStoreTest::dir_, ServerStoreTest::schema_, ServerStoreTest::conn_;

TEST_F(ServerStoreTest, DataFolderWithAConnectionFileReadsTheServer) {
  const std::string folder = Folder(conn_);
  ASSERT_FALSE(fs::exists(folder + kDataBaseFileName));
  auto store = TDataStore::OpenFolder(folder);
  EXPECT_EQ(store->FileName(), folder + kConnectionFileName);
  ASSERT_TRUE(store->HasTable("T_D"));
  EXPECT_EQ(store->Table("T_D").DescC, "日線");
  const TValueSlice s = store->Fetch({"T_D", {"000001"}, {"CLOSE"}, {"20240102", "20240103"}});
  EXPECT_EQ(s.Value(0, 0, 0), "10.50");
  EXPECT_TRUE(s.Has(0, 0, 1));  // a stored blank is a value, as in the file
  EXPECT_EQ(s.Value(0, 0, 1), "");
}

TEST_F(ServerStoreTest, PasswordComesFromTheEnvironmentAndIsNeverShown) {
  testing::ServerExec(
      "DO $$ BEGIN CREATE ROLE kestrin_pw LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$;"
      "ALTER ROLE kestrin_pw PASSWORD 'Right-Pass-1';"
      "GRANT USAGE ON SCHEMA " +
      schema_ +
      " TO kestrin_pw;"
      "GRANT SELECT ON ALL TABLES IN SCHEMA " +
      schema_ + " TO kestrin_pw;");
  setenv("PGPASSFILE", (dir_ + "/no-pgpass").c_str(), 1);
  const std::string folder = Folder(conn_ + " user=kestrin_pw");
  auto failure = [&](const char* password) {
    if (password)
      setenv("PGPASSWORD", password, 1);
    else
      unsetenv("PGPASSWORD");
    try {
      TDataStore::OpenFolder(folder);
    } catch (const EDataStoreError& e) {
      return DataStoreErrorText(e);
    }
    return std::string();
  };
  for (const char* missing : {static_cast<const char*>(nullptr), "Wrong-Pass-2"}) {
    const std::string text = failure(missing);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Cannot open database \"" + folder + kConnectionFileName + "\"");
    EXPECT_NE(text.find("password"), std::string::npos) << text;
    EXPECT_EQ(text.find("Wrong-Pass-2"), std::string::npos) << text;
  }
  EXPECT_EQ(failure("Right-Pass-1"), "");
  unsetenv("PGPASSWORD");

  // A password in the file is refused before anything is sent, and not repeated.
  for (const std::string& text :
       {conn_ + " password=Right-Pass-1", std::string("postgresql://kestrin_pw:Right-Pass-1@/x"),
        std::string("postgresql:///x?password=Right-Pass-1"),
        std::string("host='unclosed password=Right-Pass-1")}) {
    SCOPED_TRACE(text);
    try {
      TDataStore::OpenFolder(Folder(text));
      ADD_FAILURE() << "opened with a password in the connection file";
    } catch (const EDataStoreError& e) {
      EXPECT_EQ(DataStoreErrorText(e).find("Right-Pass-1"), std::string::npos)
          << DataStoreErrorText(e);
    }
  }
  EXPECT_THROW(TDataStore::OpenFolder(Folder("# nothing but a comment")), EDataStoreError);
}

TEST_F(ServerStoreTest, LostConnectionIsReportedAndTheNextQueryReconnects) {
  const std::string app = "kestrin_lost_" + std::to_string(getpid());
  auto store = OpenServer(conn_ + " application_name=" + app, "test server");
  const TSliceRequest rq{"T_D", {"000001"}, {"CLOSE"}, {"20240102"}};
  ASSERT_EQ(store->Fetch(rq).Value(0, 0, 0), "10.50");
  testing::ServerExec(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
      "application_name = '" +
      app + "'");
  try {
    store->Fetch(rq);
    ADD_FAILURE() << "a fetch over a lost connection succeeded";
  } catch (const EDataStoreError& e) {
    EXPECT_STREQ(e.what(), "Cannot read database \"test server\"");
    EXPECT_FALSE(e.Reason().empty());
  }
  EXPECT_EQ(store->Fetch(rq).Value(0, 0, 0), "10.50");
}

}  // namespace
}  // namespace kestrin
