// The throw-away database server of the test run (started and stopped by the
// CTest fixture that pg-test-server.sh serves) as the tests see it: whether
// this test program runs on the server backend, the server's connection text,
// and small administrative calls. A test program that needs the server when
// it could not start ends at once as skipped (exit code 77) with the reason.
#pragma once

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace kestrin::testing {

// True when CTest runs this program on the server backend.
inline bool ServerBackend() {
  const char* b = std::getenv("KESTRIN_TEST_BACKEND");
  return b && std::string(b) == "postgres";
}

inline std::string ReadStateFile(const std::string& name) {
  std::ifstream in(std::string(KESTRIN_PG_STATE_DIR) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The administrator's connection text of the running server; skips the
// whole program with the reason when there is none.
inline std::string ServerConnInfo() {
  const std::string conn = ReadStateFile("conninfo");
  if (!conn.empty()) return conn;
  std::string reason = ReadStateFile("unavailable");
  if (reason.empty())
    reason = "the test database server was not started (run the tests with ctest)";
  std::printf("SKIPPED: test database server unavailable: %s\n", reason.c_str());
  std::fflush(stdout);
  std::exit(77);
}

// The connection text for one database of the server.
inline std::string ServerConnInfo(const std::string& database) {
  return ServerConnInfo() + " dbname=" + database;
}

// Runs SQL on the server a connection text names: true and the first field
// of the last answer (empty when it has none), or false and libpq's message.
inline bool ServerRun(const std::string& conninfo, const std::string& sql, std::string& said) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  bool ok = false;
  said.clear();
  if (PQstatus(c) != CONNECTION_OK) {
    said = PQerrorMessage(c);
  } else {
    PGresult* r = PQexec(c, sql.c_str());
    const ExecStatusType st = PQresultStatus(r);
    ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok)
      said = PQerrorMessage(c);
    else if (st == PGRES_TUPLES_OK && PQntuples(r) > 0)
      said = PQgetvalue(r, 0, 0);
    PQclear(r);
  }
  PQfinish(c);
  return ok;
}

// Runs SQL as the administrator; throws with the server's message.
inline void ServerExec(const std::string& sql, const std::string& database = "postgres") {
  std::string said;
  if (!ServerRun(ServerConnInfo(database), sql, said)) throw std::runtime_error(sql + ": " + said);
}

}  // namespace kestrin::testing
