// One session of a data store with its database server: how it is made,
// how long it may take, and how a statement is waited for.
//
// A session is made from the connection file's text with defaults placed
// before it, so that the file can change each: a connect time-out and TCP
// keepalives (libpq keywords), and a statement and lock time-out (server
// settings, changed in the file with options='-c statement_timeout=…'). A
// time-out the server or the role already sets is kept. Every statement is
// sent without blocking and waited for in short slices: between them the
// store's stop check is asked (the fetch's Cancel button and Esc), and a
// statement the server leaves unanswered past its time-out (and a little
// more, so that the server's own time-out speaks first) ends the wait and the
// session. A session the server or a pooler ended while it was kept (by
// pg_terminate_backend, an idle time-out, a pooler recycling its sessions,
// a fail-over) is noticed on its next statement, which then runs once more
// on a new session before any row came (the store only reads, so that is
// safe); only the new session's failure is reported.
//
// Sessions a closed store leaves idle and healthy are kept, one per
// connection text, for the next store of the same server.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/datastore/DataStore.h"

namespace kestrin::pg {

// The defaults a session gets unless the connection file, the role, the
// database or the server's configuration says otherwise.
inline constexpr int kConnectTimeoutSeconds = 10;
inline constexpr long kStatementTimeoutMs = 120000;
inline constexpr long kLockTimeoutMs = 30000;
// How long past the statement time-out the session waits at most for the
// server's own answer before it gives the session up (a second and a
// twentieth of the time-out, up to this).
inline constexpr long kAnswerGraceMs = 5000;

// Owns one result.
class TResult {
 public:
  explicit TResult(PGresult* r = nullptr) : r_(r) {}
  ~TResult() { PQclear(r_); }
  TResult(TResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  TResult& operator=(TResult&& o) noexcept {
    if (this != &o) {
      PQclear(r_);
      r_ = o.r_;
      o.r_ = nullptr;
    }
    return *this;
  }
  TResult(const TResult&) = delete;
  TResult& operator=(const TResult&) = delete;

  const PGresult* Get() const { return r_; }
  int Rows() const { return PQntuples(r_); }
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
  }
  std::string_view View(int row, int col) const {
    return std::string_view(PQgetvalue(r_, row, col),
                            static_cast<size_t>(PQgetlength(r_, row, col)));
  }
  // A whole number of a text result; 0 for an empty (NULL) field, as the
  // file backend reads it.
  long long Int(int row, int col) const;

 private:
  PGresult* r_;
};

// A libpq or server text on one line, without the server's address: line
// breaks and tabs become single blanks, the host, address, port or socket
// that libpq names in a failed connection is left out.
std::string ServerReason(const std::string& text);

class TSession {
 public:
  // `connInfo` is the connection file's text (already checked), `source`
  // the connection file, named in messages. `stop` (may be empty) is asked
  // during every wait; it belongs to the store and outlives the session.
  TSession(std::string connInfo, std::string source, const TStopCheck& stop);
  // Leaves a healthy idle connection for the next store of the same server.
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Runs one statement with its values bound as text parameters; the
  // result's values are texts, or the server's binary form when `binary`.
  // Throws EDataStoreError: Failed (the server's reason), TimedOut, Stopped.
  TResult Query(const std::string& sql, const std::vector<std::string>& params,
                bool binary = false);
  // Runs statements without parameters, separated by ";", in one round
  // trip; one text result for each.
  std::vector<TResult> QueryAll(const std::string& sql);
  // Runs one statement and hands each row to `row` as it arrives (a result
  // of one row); when `row` answers true the statement is stopped on the
  // server and the call returns false. A wait the user stops also returns
  // false here rather than throwing, since the rows so far are whole; true
  // when every row came.
  bool Stream(const std::string& sql, const std::vector<std::string>& params, bool binary,
              const std::function<bool(const PGresult&)>& row);

 private:
  using TClock = std::chrono::steady_clock;
  enum class TWait { Ready, Stopped, TimedOut, Lost };

  // A working connection: the store's own, one kept from a closed store, or
  // a new one (fresh skips the kept ones).
  void Connect(bool fresh);
  void OpenNew();
  // Settings every session gets, and the statement time-out in force.
  void Prepare();
  // Runs `attempt` on a working connection; once more on a new session when
  // a kept session turns out lost before it gave a row.
  void Run(const std::function<void()>& attempt);
  // Waits until a result can be taken without blocking, asking the stop
  // check now and then (unless `stoppable` is false) and giving up at the
  // deadline.
  TWait Await(TClock::time_point deadline, bool stoppable);
  // How long a statement may go unanswered before the session is given up.
  long AnswerMs() const;
  TClock::time_point Deadline() const;
  // Takes the next result; throws for a wait that did not end in one.
  TResult Next(TClock::time_point deadline);
  // Asks the server to stop the running statement and waits a moment for it
  // to end; a session that does not answer is given up.
  void Interrupt();
  // Reads and drops the rest of a statement's results.
  void Drain();
  void Drop();
  // The failure of a result (or of the connection when there is none).
  [[noreturn]] void Fail(const PGresult* r);
  [[noreturn]] void Throw(TStoreFault fault, const std::string& reason) const;

  std::string connInfo_;  // never shown: it may name hosts and users
  std::string source_;
  const TStopCheck& stop_;
  PGconn* conn_ = nullptr;  // owned; null until the first statement and after a loss
  bool kept_ = false;       // the session was open before this statement
  bool interrupted_ = false;
  bool rows_ = false;  // the running statement has handed over rows
  long statementMs_ = kStatementTimeoutMs;
  int connectSeconds_ = kConnectTimeoutSeconds;  // as the connection file sets it
  TClock::time_point lastCheck_{};
};

}  // namespace kestrin::pg
