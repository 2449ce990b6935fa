// What only the server backend has: the data folder's connection file, the
// password from the user's environment, the time limits (a server that
// accepts and never answers, a table another session locks, a statement the
// server stops at its time-out, a server process that stops answering), the
// user's stop during a running statement, a session the server ended, and a
// primary with a streaming replica that take over from each other. Runs only
// against servers the test run starts: the shared one, and a pair of its own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "data/SampleDatabase.h"
#include "data/SampleServer.h"
#include "services/datastore/DataStore.h"
#include "services/datastore/PgDataStore.h"
#include "tests/pgserver/PgTestServer.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using sample::Exec;

// A one-table database of the store's layout: one company's close on two
// days (the second a stored blank).
void WriteSourceDatabase(const std::string& file) {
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
}

// A temporary folder that the server's user can enter.
std::string TempFolder(const char* prefix) {
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  std::string dir = mkdtemp(tmpl.data());
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  return dir;
}

// The one-table database in a schema of its own, and a data folder naming it.
class ServerStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = TempFolder("kestrin-srv");
    const std::string file = dir_ + "/source.db";
    WriteSourceDatabase(file);
    schema_ = "srv_" + std::to_string(getpid());
    testing::ServerExec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
    conn_ = testing::ServerConnInfo() + " options='-c search_path=" + schema_ + "'";
    sample::CopyDatabaseToServer(file, conn_);
    // A table whose every read takes half a minute: the long statement.
    testing::ServerExec("SET search_path = " + schema_ +
                        ";"
                        "CREATE VIEW \"T_SLOW\" AS SELECT t.* FROM \"T_D\" t,"
                        " LATERAL (SELECT pg_catalog.pg_sleep(30)) s;"
                        "INSERT INTO data_tables VALUES ('T_SLOW', 'SGP', 'D', 1, '慢', 'Slow')");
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

// Seconds a call took.
double Seconds(const std::function<void()>& call) {
  const auto t0 = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The failure a call ends with (a test failure when it ends without one).
EDataStoreError FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EDataStoreError& e) {
    return e;
  }
  ADD_FAILURE() << "no failure";
  return EDataStoreError("none");
}

const TSliceRequest kClose{"T_D", {"000001"}, {"CLOSE"}, {"20240102"}};

TEST_F(ServerStoreTest, SessionTheServerEndedIsReplacedOnItsNextStatement) {
  // One store over two fetches, and stores that take the session a closed
  // store left: after the server ended the session, the next query works.
  const std::string app = "kestrin_lost_" + std::to_string(getpid());
  const std::string conn = conn_ + " application_name=" + app;
  auto store = OpenServer(conn, "test server");
  ASSERT_EQ(store->Fetch(kClose).Value(0, 0, 0), "10.50");
  const std::string kill =
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + app +
      "'";
  testing::ServerExec(kill);
  EXPECT_EQ(store->Fetch(kClose).Value(0, 0, 0), "10.50");
  store.reset();  // leaves its session for the next store
  testing::ServerExec(kill);
  EXPECT_EQ(OpenServer(conn, "test server")->Fetch(kClose).Value(0, 0, 0), "10.50");
}

// A Unix socket that accepts connections (the kernel queues them) and never
// answers: a server or pooler that hangs.
class TSilentListener {
 public:
  explicit TSilentListener(const std::string& dir) : path_(dir + "/.s.PGSQL.5432") {
    fs::create_directories(dir);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path_.c_str());
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0)
      ADD_FAILURE() << "cannot listen on " << path_;
  }
  ~TSilentListener() {
    ::close(fd_);
    fs::remove(path_);
  }

 private:
  std::string path_;
  int fd_ = -1;
};

TEST_F(ServerStoreTest, ServerThatNeverAnswersTimesOutNamingTheConnectionFile) {
  const std::string silent = dir_ + "/silent";
  TSilentListener listener(silent);
  const std::string folder = Folder("host=" + silent + " port=5432 dbname=x connect_timeout=2");
  const std::string file = folder + kConnectionFileName;
  EDataStoreError e("none");
  const double took = Seconds([&] { e = FailureOf([&] { TDataStore::OpenFolder(folder); }); });
  EXPECT_GE(took, 1.5);
  EXPECT_LT(took, 8);
  EXPECT_EQ(e.Fault(), TStoreFault::TimedOut);
  const std::string zh = DataStoreErrorText(e, "C"), en = DataStoreErrorText(e, "E");
  EXPECT_EQ(zh.substr(0, zh.find('\n')), "連線檔 \"" + file + "\" 所指的資料庫伺服器逾時未回應");
  EXPECT_EQ(en.substr(0, en.find('\n')),
            "The database server of \"" + file + "\" did not answer in time");
  // The server's address stays out of the message.
  EXPECT_EQ(en.find(silent), std::string::npos) << en;
  // Where the module's language is not known, both.
  EXPECT_EQ(
      DataStoreErrorText(e).find(zh.substr(0, zh.find('\n')) + "\n" + en.substr(0, en.find('\n'))),
      0u);
  // The next query, on a server that answers, works.
  EXPECT_EQ(TDataStore::OpenFolder(Folder(conn_))->Fetch(kClose).Value(0, 0, 0), "10.50");
}

TEST_F(ServerStoreTest, TimeLimitsEndStatementsTheServerCannotFinish) {
  // A second session locks the table, as the nightly load's swap does.
  PGconn* locker = PQconnectdb(testing::ServerConnInfo().c_str());
  ASSERT_EQ(PQstatus(locker), CONNECTION_OK);
  auto run = [&](const char* sql) { PQclear(PQexec(locker, sql)); };
  run("BEGIN");
  run(("LOCK TABLE " + schema_ + ".\"T_D\" IN ACCESS EXCLUSIVE MODE").c_str());
  struct Case {
    std::string Name, Settings, Table, Reason;
  };
  const Case cases[] = {
      {"locked table", "-c lock_timeout=1s", "T_D", "lock timeout"},
      {"long statement", "-c statement_timeout=1s", "T_SLOW", "statement timeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string conn =
        testing::ServerConnInfo() + " options='-c search_path=" + schema_ + " " + c.Settings + "'";
    auto store = OpenServer(conn, "test server");
    EDataStoreError e("none");
    const double took = Seconds([&] {
      e = FailureOf([&] { store->Fetch({c.Table, {"000001"}, {"CLOSE"}, {"20240102"}}); });
    });
    EXPECT_LT(took, 5);
    EXPECT_EQ(e.Fault(), TStoreFault::TimedOut);
    EXPECT_NE(e.Reason().find(c.Reason), std::string::npos) << e.Reason();
    const std::string en = DataStoreErrorText(e, "E");
    EXPECT_EQ(en.substr(0, en.find('\n')),
              "The database server of \"test server\" did not answer in time");
  }
  run("COMMIT");
  PQfinish(locker);
  // The lock gone, the same settings read the table.
  EXPECT_EQ(OpenServer(testing::ServerConnInfo() + " options='-c search_path=" + schema_ +
                           " -c lock_timeout=1s'",
                       "test server")
                ->Fetch(kClose)
                .Value(0, 0, 0),
            "10.50");
}

TEST_F(ServerStoreTest, ServerProcessThatStopsAnsweringIsGivenUp) {
  // The session's server process is stopped (as a hung server or a broken
  // network would leave it): the store waits the statement time-out and a
  // little more, then gives the session up.
  const std::string app = "kestrin_hung_" + std::to_string(getpid());
  auto store = OpenServer(conn_ + " application_name=" + app +
                              " options='-c search_path=" + schema_ + " -c statement_timeout=1s'",
                          "test server");
  ASSERT_EQ(store->Fetch(kClose).Value(0, 0, 0), "10.50");
  std::string said;
  ASSERT_TRUE(testing::ServerRun(
      testing::ServerConnInfo(),
      "SELECT pid FROM pg_stat_activity WHERE application_name = '" + app + "'", said));
  const pid_t pid = std::atoi(said.c_str());
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  EDataStoreError e("none");
  const double took = Seconds([&] { e = FailureOf([&] { store->Fetch(kClose); }); });
  ::kill(pid, SIGCONT);
  EXPECT_GE(took, 1.5);
  EXPECT_LT(took, 6);
  EXPECT_EQ(e.Fault(), TStoreFault::TimedOut);
  EXPECT_NE(e.Reason().find("no answer within"), std::string::npos) << e.Reason();
  // The next query runs on a new session.
  EXPECT_EQ(store->Fetch(kClose).Value(0, 0, 0), "10.50");
}

TEST_F(ServerStoreTest, StopDuringARunningStatementEndsItOnTheServer) {
  const std::string app = "kestrin_stop_" + std::to_string(getpid());
  auto store = OpenServer(conn_ + " application_name=" + app, "test server");
  const auto start = std::chrono::steady_clock::now();
  int asked = 0;
  store->SetStopCheck([&] {
    ++asked;
    return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
  });
  const TSliceRequest slow{"T_SLOW", {"000001"}, {"CLOSE"}, {"20240102", "20240103"}};
  // Code by code, the stop ends the fetch like a code that answers "stop".
  size_t cells = 0, codes = 0;
  const double took = Seconds([&] {
    store->FetchByCode(
        slow, [&](size_t, size_t, size_t, std::string_view) { ++cells; },
        [&](size_t) {
          ++codes;
          return false;
        });
  });
  EXPECT_LT(took, 3);
  EXPECT_GT(asked, 1);
  EXPECT_EQ(cells, 0u);
  EXPECT_EQ(codes, 0u);
  // A whole slice ends as stopped, which the fetch does not show.
  const EDataStoreError e = FailureOf([&] { store->Fetch(slow); });
  EXPECT_EQ(e.Fault(), TStoreFault::Stopped);
  EXPECT_TRUE(StoppedByUser(e));
  // Nothing of ours runs on the server any more, and the session serves the
  // next query.
  std::string running;
  testing::ServerRun(testing::ServerConnInfo(),
                     "SELECT count(*) FROM pg_stat_activity WHERE application_name = '" + app +
                         "' AND state <> 'idle'",
                     running);
  EXPECT_EQ(running, "0");
  store->SetStopCheck({});
  EXPECT_EQ(store->Fetch(kClose).Value(0, 0, 0), "10.50");
}

TEST_F(ServerStoreTest, LoadGivesWayToAReaderThatHoldsATable) {
  const std::string schema = "load_" + std::to_string(getpid());
  testing::ServerExec("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema);
  const std::string conn = testing::ServerConnInfo() + " options='-c search_path=" + schema + "'";
  sample::CopyDatabaseToServer(dir_ + "/source.db", conn);
  const sample::TLoadOptions quick{500, 3, {}};
  // A long fetch holds the table.
  PGconn* reader = PQconnectdb(conn.c_str());
  ASSERT_EQ(PQstatus(reader), CONNECTION_OK);
  PQclear(PQexec(reader, "BEGIN"));
  PQclear(PQexec(reader, "SELECT count(*) FROM \"T_D\""));
  std::string failure;
  std::thread load([&] {
    try {
      sample::CopyDatabaseToServer(dir_ + "/source.db", conn, quick);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  // Meanwhile other readers wait at most the load's lock time-out.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (int k = 0; k < 3; ++k) {
    const double took = Seconds(
        [&] { EXPECT_EQ(OpenServer(conn, "test server")->Fetch(kClose).Value(0, 0, 0), "10.50"); });
    EXPECT_LT(took, 2.5);
  }
  load.join();
  EXPECT_EQ(failure,
            "The database server's readers held the tables through 3 tries; the old tables stay");
  // Nothing of the load is left beside the old tables.
  PGresult* r = PQexec(reader, ("SELECT count(*) FROM pg_tables WHERE schemaname = '" + schema +
                                "' AND tablename LIKE '%kestrin_load'")
                                   .c_str());
  EXPECT_STREQ(PQgetvalue(r, 0, 0), "0");
  PQclear(r);
  // The long fetch ends: the next load swaps its tables in.
  PQclear(PQexec(reader, "COMMIT"));
  PQfinish(reader);
  EXPECT_NO_THROW(sample::CopyDatabaseToServer(dir_ + "/source.db", conn, quick));
  EXPECT_EQ(OpenServer(conn, "test server")->Fetch(kClose).Value(0, 0, 0), "10.50");
  testing::ServerExec("DROP SCHEMA " + schema + " CASCADE");
}

// The SQL block that follows a heading of docs/database-server.md.
std::string DocumentedSql(const std::string& heading) {
  std::ifstream in(std::string(KESTRIN_SOURCE_DIR) + "/docs/database-server.md");
  std::string line, sql;
  bool under = false, inside = false;
  while (std::getline(in, line)) {
    if (!under) {
      under = line == heading;
    } else if (!inside) {
      inside = line == "```sql";
    } else if (line == "```") {
      break;
    } else {
      sql += line + "\n";
    }
  }
  return sql;
}

// The administrator's steps as the documentation gives them, on a database
// of their own: the loader loads (PostgreSQL 15 no longer lets everyone
// create in public), the reader reads but cannot write and finds its schema
// pinned, and a role the steps do not name cannot connect.
TEST_F(ServerStoreTest, DocumentedRolesLoadAndReadAndKeepOthersOut) {
  const std::string steps = DocumentedSql("## The roles");
  ASSERT_NE(steps.find("REVOKE CONNECT ON DATABASE kestrin FROM PUBLIC"), std::string::npos);
  auto dropAll = [] {
    for (const char* sql :
         {"DROP DATABASE IF EXISTS kestrin WITH (FORCE)", "DROP ROLE IF EXISTS kestrin_reader",
          "DROP ROLE IF EXISTS kestrin_loader", "DROP ROLE IF EXISTS kestrin_other"})
      testing::ServerExec(sql);
  };
  dropAll();
  testing::ServerExec("CREATE DATABASE kestrin");
  testing::ServerExec("CREATE ROLE kestrin_other LOGIN");
  testing::ServerExec(steps, "kestrin");
  const std::string server = testing::ServerConnInfo();
  auto as = [&](const std::string& role) { return server + " dbname=kestrin user=" + role; };
  // The loader loads, twice (the second load swaps its tables in).
  sample::CopyDatabaseToServer(dir_ + "/source.db", as("kestrin_loader"));
  sample::CopyDatabaseToServer(dir_ + "/source.db", as("kestrin_loader"));
  // The reader reads through a connection file.
  EXPECT_EQ(TDataStore::OpenFolder(Folder(as("kestrin_reader")))->Fetch(kClose).Value(0, 0, 0),
            "10.50");
  auto run = [&](const std::string& role, const std::string& sql) {
    std::string said;
    testing::ServerRun(as(role), sql, said);
    return said;
  };
  EXPECT_EQ(run("kestrin_reader", "SHOW search_path"), "public");
  EXPECT_NE(run("kestrin_reader", "INSERT INTO \"T_D\" VALUES ('9', 'X', '1', '1')")
                .find("read-only transaction"),
            std::string::npos);
  EXPECT_NE(run("kestrin_reader", "BEGIN READ WRITE; CREATE TABLE mine (x int)").find("denied"),
            std::string::npos);
  EXPECT_NE(run("kestrin_other", "SELECT 1").find("permission denied for database"),
            std::string::npos);
  dropAll();
}

// ---------------------------------------------------------------------------
// A primary and its streaming replica, started for this suite as the shared
// server is (unprivileged, each on a Unix socket in a temporary folder). The
// primary also takes TLS connections on a free local port, with a server
// certificate for "localhost" signed by a root certificate made here.

// Runs a shell command; true when it succeeded.
bool Shell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

std::string StateFile(const std::string& state, const std::string& name) {
  std::ifstream in(state + "/" + name);
  std::string text;
  std::getline(in, text);
  return text;
}

// A TCP port nobody listens on now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

class ReplicaStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::ServerConnInfo();  // the test run's servers can start at all
    dir_ = TempFolder("kestrin-pair");
    primary_ = dir_ + "/primary";
    replica_ = dir_ + "/replica";
    port_ = FreePort();
    tls_ = MakeCertificates();
    std::string env = "KESTRIN_PG_PORT=" + std::to_string(port_);
    if (tls_)
      env +=
          " KESTRIN_PG_HBA='hostssl all all 127.0.0.1/32 trust'"
          " KESTRIN_PG_SERVER_OPTIONS='-c listen_addresses=127.0.0.1 -c ssl=on"
          " -c ssl_cert_file=" +
          dir_ + "/server.crt -c ssl_key_file=" + dir_ + "/server.key'";
    if (!Script("start " + primary_, env) || !Script("replica " + primary_ + " " + replica_)) {
      skip_ = "the test script failed";
      return;
    }
    for (const std::string& state : {primary_, replica_}) {
      const std::string why = StateFile(state, "unavailable");
      if (!why.empty()) skip_ = why;
    }
    if (!skip_.empty()) return;
    // The data comes to the replica by streaming: it is loaded into the
    // primary after the replica started.
    WriteSourceDatabase(dir_ + "/source.db");
    sample::CopyDatabaseToServer(dir_ + "/source.db", StateFile(primary_, "conninfo"));
    for (int k = 0; k < 300 && Count(replica_, "SELECT count(*) FROM \"T_D\"") != 2; ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  static void TearDownTestSuite() {
    Script("stop " + replica_);
    Script("stop " + primary_);
    fs::remove_all(dir_);
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << "database servers unavailable: " << skip_;
  }

  static bool Script(const std::string& args, const std::string& env = "") {
    return Shell(env + " bash " KESTRIN_PG_SCRIPT " " + args + " >/dev/null 2>&1");
  }
  // A number a query gives on a server, or -1.
  static long Count(const std::string& state, const std::string& sql) {
    std::string said;
    return testing::ServerRun(StateFile(state, "conninfo"), sql, said) && !said.empty()
               ? std::atol(said.c_str())
               : -1;
  }
  // Sessions of an application on a server.
  static long Sessions(const std::string& state, const std::string& app) {
    return Count(state,
                 "SELECT count(*) FROM pg_stat_activity WHERE application_name = '" + app + "'");
  }
  // A root certificate and a server certificate for "localhost" signed by
  // it, the key readable only by the server's user; a second root that
  // signed nothing here. False without openssl.
  static bool MakeCertificates() {
    const std::string d = dir_ + "/";
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    if (!Shell("cd " + d + " && openssl req -x509" + key +
               " -keyout ca.key -out ca.crt -days 2 -subj /CN=kestrin-test-root >/dev/null 2>&1 &&"
               " openssl req -x509" +
               key +
               " -keyout other.key -out other.crt -days 2 -subj /CN=another-root >/dev/null "
               "2>&1 && openssl req" +
               key +
               " -keyout server.key -out server.csr -subj /CN=localhost >/dev/null 2>&1 &&"
               " printf 'subjectAltName=DNS:localhost\\n' > san.ext &&"
               " openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial"
               " -out server.crt -days 2 -extfile san.ext >/dev/null 2>&1 &&"
               " chmod 600 server.key"))
      return false;
    // The server refuses a key that others can read, and runs as nobody under root.
    return getuid() != 0 || Shell("chown nobody " + d + "server.key");
  }
  // A data folder whose connection file holds `text`.
  static std::string Folder(const std::string& name, const std::string& text) {
    const std::string folder = dir_ + "/" + name + "/";
    fs::create_directories(folder);
    std::ofstream(folder + kConnectionFileName) << text << "\n";
    return folder;
  }

  static std::string dir_, primary_, replica_, skip_;
  static int port_;
  static bool tls_;
};

std::string ReplicaStoreTest::dir_, ReplicaStoreTest::primary_, ReplicaStoreTest::replica_,
    ReplicaStoreTest::skip_;
int ReplicaStoreTest::port_ = 0;
bool ReplicaStoreTest::tls_ = false;

TEST_F(ReplicaStoreTest, ReplicaServesAndTheOtherServerTakesOverWhenOneStops) {
  const std::string app = "kestrin_pair_" + std::to_string(getpid());
  const std::string folder =
      Folder("pair", "# the replica first, the primary when no replica answers\nhost=" +
                         StateFile(replica_, "dir") + "," + StateFile(primary_, "dir") +
                         " port=5432," + std::to_string(port_) +
                         " dbname=postgres user=kestrin_admin target_session_attrs=prefer-standby"
                         " application_name=" +
                         app);
  auto fetch = [&](TDataStore& store) { return store.Fetch(kClose).Value(0, 0, 0); };
  auto fresh = [&] { return fetch(*TDataStore::OpenFolder(folder)); };
  // Read from the replica, which got the rows by streaming.
  EXPECT_EQ(fresh(), "10.50");
  EXPECT_EQ(Sessions(replica_, app), 1);
  EXPECT_EQ(Sessions(primary_, app), 0);
  // A store kept open across the stop (as the blank reasons keep theirs).
  auto held = TDataStore::OpenFolder(folder);
  ASSERT_EQ(fetch(*held), "10.50");

  // The server in use stops between two queries: the next goes to the other.
  ASSERT_TRUE(Script("halt " + replica_));
  EXPECT_EQ(fetch(*held), "10.50");
  EXPECT_EQ(fresh(), "10.50");
  EXPECT_GE(Sessions(primary_, app), 1);
  ASSERT_TRUE(Script("resume " + replica_));
  ASSERT_TRUE(Script("halt " + primary_));
  EXPECT_EQ(fetch(*held), "10.50");
  EXPECT_EQ(fresh(), "10.50");

  // Both down: the store cannot connect, and says so, not what ended the
  // old session.
  ASSERT_TRUE(Script("halt " + replica_));
  for (auto* store : {held.get(), static_cast<TDataStore*>(nullptr)}) {
    const EDataStoreError e = FailureOf([&] { store ? fetch(*store) : fresh(); });
    EXPECT_EQ(e.Fault(), TStoreFault::Failed);
    EXPECT_STREQ(e.what(),
                 ("Cannot open database \"" + folder + kConnectionFileName + "\"").c_str());
    EXPECT_EQ(e.Reason().find("terminating"), std::string::npos) << e.Reason();
    EXPECT_EQ(e.Reason().find("closed the connection"), std::string::npos) << e.Reason();
    for (const std::string& state : {primary_, replica_})
      EXPECT_EQ(e.Reason().find(StateFile(state, "dir")), std::string::npos) << e.Reason();
  }
  ASSERT_TRUE(Script("resume " + primary_));
  ASSERT_TRUE(Script("resume " + replica_));
  EXPECT_EQ(fetch(*held), "10.50");
}

TEST_F(ReplicaStoreTest, TlsWithFullVerificationAgainstARootCertificate) {
  if (!tls_) GTEST_SKIP() << "openssl could not make the certificates";
  const std::string app = "kestrin_tls_" + std::to_string(getpid());
  const std::string common = "host=localhost port=" + std::to_string(port_) +
                             " dbname=postgres user=kestrin_admin sslmode=verify-full"
                             " application_name=" +
                             app + " sslrootcert=" + dir_;
  auto store = TDataStore::OpenFolder(Folder("tls", common + "/ca.crt"));
  EXPECT_EQ(store->Fetch(kClose).Value(0, 0, 0), "10.50");
  EXPECT_EQ(Count(primary_,
                  "SELECT count(*) FROM pg_stat_ssl s JOIN pg_stat_activity a USING "
                  "(pid) WHERE s.ssl AND a.application_name = '" +
                      app + "'"),
            1);
  // A server whose certificate the root does not vouch for is refused,
  // without its address in the message.
  const EDataStoreError e =
      FailureOf([&] { TDataStore::OpenFolder(Folder("tls-other", common + "/other.crt")); });
  EXPECT_NE(e.Reason().find("certificate"), std::string::npos) << e.Reason();
  EXPECT_EQ(e.Reason().find("127.0.0.1"), std::string::npos) << e.Reason();
  EXPECT_EQ(e.Reason().find(std::to_string(port_)), std::string::npos) << e.Reason();
}

}  // namespace
}  // namespace kestrin
