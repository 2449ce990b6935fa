// Copying a database of the data store's layout into a database server.
#include "data/SampleServer.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "data/SampleDatabase.h"
#include "platform/IniFile.h"
#include "services/datastore/DataStore.h"
#include "services/datastore/SqliteStatement.h"

namespace kestrin::sample {

namespace {

struct TColumn {
  std::string Name;
  bool Integer = false;
  bool NotNull = false;
  int Key = 0;  // position in the primary key, 0 when not part of it
};

struct TTable {
  std::string Name;
  std::vector<TColumn> Columns;
};

// The server connection for the load; closed by the destructor.
class TServer {
 public:
  explicit TServer(const std::string& connInfo) {
    const char* const keys[] = {"dbname", "client_encoding", "fallback_application_name", nullptr};
    const char* const values[] = {connInfo.c_str(), "UTF8", "kestrin-sample", nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
      throw std::runtime_error("Cannot connect to the database server: " + Error());
  }
  ~TServer() { PQfinish(conn_); }
  TServer(const TServer&) = delete;
  TServer& operator=(const TServer&) = delete;

  void Exec(const std::string& sql) {
    const std::string state = TryExec(sql);
    if (!state.empty())
      throw std::runtime_error("The database server refused the load: " + Error());
  }
  // Runs SQL (several statements in one text); the failure's SQLSTATE, or
  // empty when every statement ran.
  std::string TryExec(const std::string& sql) {
    PGresult* r = PQexec(conn_, sql.c_str());
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string failed = ok ? "" : state ? state : "XX000";
    PQclear(r);
    return failed;
  }
  std::string LastError() const { return Error(); }

  // Streams COPY text rows into a table.
  void BeginCopy(const std::string& table) {
    PGresult* r = PQexec(conn_, ("COPY " + QuoteIdentifier(table) + " FROM STDIN").c_str());
    const bool ok = r && PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (!ok) throw std::runtime_error("The database server refused COPY: " + Error());
  }
  void Send(std::string& buffer, bool force) {
    if (buffer.empty() || (!force && buffer.size() < (1u << 20))) return;
    if (PQputCopyData(conn_, buffer.data(), static_cast<int>(buffer.size())) != 1)
      throw std::runtime_error("COPY failed: " + Error());
    buffer.clear();
  }
  void EndCopy() {
    if (PQputCopyEnd(conn_, nullptr) != 1) throw std::runtime_error("COPY failed: " + Error());
    bool ok = true;
    while (PGresult* r = PQgetResult(conn_)) {
      ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
    }
    if (!ok) throw std::runtime_error("COPY failed: " + Error());
  }

 private:
  std::string Error() const {
    std::string s = conn_ ? PQerrorMessage(conn_) : "out of memory";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }
  PGconn* conn_ = nullptr;
};

struct TSqliteFile {
  sqlite3* Db = nullptr;
  explicit TSqliteFile(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      const std::string msg = Db ? sqlite3_errmsg(Db) : "out of memory";
      sqlite3_close(Db);
      throw std::runtime_error("Cannot open " + file + ": " + msg);
    }
  }
  ~TSqliteFile() { sqlite3_close(Db); }
  TSqliteFile(const TSqliteFile&) = delete;
  TSqliteFile& operator=(const TSqliteFile&) = delete;

  // Runs a query and hands each row to `row`.
  template <class F>
  void Each(const std::string& sql, F&& row) {
    sqlite::TStatement st(Db, sql);
    while (st.Step()) row(st);
  }
};

// An SQL text literal.
std::string SqlText(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::vector<TTable> TablesOf(TSqliteFile& file) {
  std::vector<TTable> tables;
  file.Each(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
      "ESCAPE '\\' ORDER BY name",
      [&](const sqlite::TStatement& st) {
        tables.push_back({st.ColText(0), {}});
      });
  for (auto& t : tables)
    file.Each("SELECT name, type, \"notnull\", pk FROM pragma_table_info(" + SqlText(t.Name) + ")",
              [&](const sqlite::TStatement& st) {
                std::string type = st.ColText(1);
                for (char& c : type)
                  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                t.Columns.push_back({st.ColText(0), type.find("INT") != std::string::npos,
                                     st.ColInt(2) != 0, static_cast<int>(st.ColInt(3))});
              });
  return tables;
}

// Texts compare byte by byte ("C"), as in the file database, so that both
// backends sort and compare codes, items and dates alike.
std::string CreateTableSql(const TTable& t) {
  std::string sql = "CREATE TABLE " + QuoteIdentifier(t.Name) + " (";
  std::vector<const TColumn*> key;
  for (const auto& c : t.Columns) {
    sql += QuoteIdentifier(c.Name) + (c.Integer ? " bigint" : " text COLLATE \"C\"");
    if (c.NotNull) sql += " NOT NULL";
    sql += ", ";
    if (c.Key > 0) key.push_back(&c);
  }
  std::sort(key.begin(), key.end(),
            [](const TColumn* a, const TColumn* b) { return a->Key < b->Key; });
  if (key.empty()) {
    sql.resize(sql.size() - 2);
  } else {
    sql += "PRIMARY KEY (";
    for (size_t k = 0; k < key.size(); ++k) sql += (k ? ", " : "") + QuoteIdentifier(key[k]->Name);
    sql += ")";
  }
  return sql + ")";
}

// One field in COPY's text format.
void AppendField(std::string& out, const sqlite::TStatement& st, int i) {
  if (st.ColNull(i)) {
    out += "\\N";
    return;
  }
  for (const char c : st.ColView(i)) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

namespace {

// The table a load fills before the swap, beside the one readers see.
std::string LoadingName(const TTable& t) {
  return t.Name + "_kestrin_load";
}

// The name PostgreSQL gives a table's primary key index.
std::string KeyName(const std::string& table) {
  return table + "_pkey";
}

bool HasKey(const TTable& t) {
  return std::any_of(t.Columns.begin(), t.Columns.end(),
                     [](const TColumn& c) { return c.Key > 0; });
}

void DropLoadingTables(TServer& server, const std::vector<TTable>& tables) {
  for (const auto& t : tables)
    server.Exec("DROP TABLE IF EXISTS " + QuoteIdentifier(LoadingName(t)));
}

}  // namespace

void CopyDatabaseToServer(const std::string& sqliteFile, const std::string& connInfo,
                          const TLoadOptions& options) {
  TSqliteFile file(sqliteFile);
  const std::vector<TTable> tables = TablesOf(file);
  TServer server(connInfo);
  server.Exec("SET client_min_messages = warning");  // no notice for each table not there yet
  // The rows, into new tables that no reader sees yet.
  server.Exec("BEGIN");
  DropLoadingTables(server, tables);  // what a failed load may have left
  for (const auto& t : tables) {
    TTable loading = t;
    loading.Name = LoadingName(t);
    server.Exec(CreateTableSql(loading));
    if (options.WithoutRows.count(t.Name)) continue;
    std::string select = "SELECT ";
    for (size_t k = 0; k < t.Columns.size(); ++k)
      select += (k ? ", " : "") + QuoteIdentifier(t.Columns[k].Name);
    select += " FROM " + QuoteIdentifier(t.Name);
    server.BeginCopy(loading.Name);
    std::string buffer;
    const int n = static_cast<int>(t.Columns.size());
    file.Each(select, [&](const sqlite::TStatement& st) {
      for (int i = 0; i < n; ++i) {
        if (i) buffer += '\t';
        AppendField(buffer, st, i);
      }
      buffer += '\n';
      server.Send(buffer, false);
    });
    server.Send(buffer, true);
    server.EndCopy();
  }
  server.Exec("COMMIT");

  // The swap: every old table out and its new one in, in one transaction.
  // A reader that holds a table (a long fetch) makes the swap give way at
  // its lock time-out; it is tried again after a pause.
  std::string swap =
      "BEGIN; SET LOCAL lock_timeout = " + std::to_string(std::max(1, options.LockTimeoutMs)) + ";";
  for (const auto& t : tables) {
    swap += "DROP TABLE IF EXISTS " + QuoteIdentifier(t.Name) + ";";
    swap += "ALTER TABLE " + QuoteIdentifier(LoadingName(t)) + " RENAME TO " +
            QuoteIdentifier(t.Name) + ";";
    if (HasKey(t))
      swap += "ALTER INDEX " + QuoteIdentifier(KeyName(LoadingName(t))) + " RENAME TO " +
              QuoteIdentifier(KeyName(t.Name)) + ";";
  }
  swap += "COMMIT";
  for (int attempt = 1;; ++attempt) {
    const std::string state = server.TryExec(swap);
    if (state.empty()) break;
    const std::string why = server.LastError();
    server.Exec("ROLLBACK");
    if (state != "55P03" || attempt >= options.SwapTries) {
      DropLoadingTables(server, tables);
      throw std::runtime_error(state == "55P03"
                                   ? "The database server's readers held the tables through " +
                                         std::to_string(attempt) + " tries; the old tables stay"
                                   : "The database server refused the load: " + why);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(options.LockTimeoutMs));
  }
  // Statistics for the planner and the rows marked as visible to all, for
  // the loaded tables only: the first readers then find nothing to mend.
  std::string vacuum;
  for (const auto& t : tables)
    vacuum += (vacuum.empty() ? "VACUUM (ANALYZE) " : ", ") + QuoteIdentifier(t.Name);
  if (!vacuum.empty()) server.Exec(vacuum);
}

std::string ConnectionTextWithoutPassword(const std::string& connInfo) {
  char* err = nullptr;
  PQconninfoOption* options = PQconninfoParse(connInfo.c_str(), &err);
  if (!options) {
    PQfreemem(err);
    throw std::runtime_error("The connection text cannot be parsed");
  }
  std::string text;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val || !*o->val || std::string(o->keyword) == "password") continue;
    std::string v;
    for (const char* p = o->val; *p; ++p) {
      if (*p == '\'' || *p == '\\') v += '\\';
      v += *p;
    }
    if (!text.empty()) text += ' ';
    text += std::string(o->keyword) + "='" + v + "'";
  }
  PQconninfoFree(options);
  return text;
}

void WriteConnectionFile(const std::string& dataFolder, const std::string& connInfo) {
  WriteFileAtomically(dataFolder + kConnectionFileName,
                      "# The database server this data folder reads (a connection string or URI).\n"
                      "# Passwords belong in ~/.pgpass or PGPASSWORD, never here.\n" +
                          ConnectionTextWithoutPassword(connInfo) + "\n");
}

}  // namespace kestrin::sample
