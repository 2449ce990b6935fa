// A data store's session with its database server.
#include "services/datastore/PgSession.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace kestrin::pg {

long long TResult::Int(int row, int col) const {
  return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10);
}

namespace {

using namespace std::chrono_literals;

// A text on one line: line breaks and tabs become single blanks, and
// blanks at either end go.
std::string OneLine(const std::string& text) {
  std::string s;
  bool blank = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      blank = !s.empty();
      continue;
    }
    if (blank) s += ' ';
    blank = false;
    s += c;
  }
  return s;
}

// How often a wait asks the stop check, and how long an interrupted
// statement or a cancel request is waited for.
constexpr auto kSlice = 50ms;
constexpr auto kInterruptWait = 2s;

// Sessions a closed store left open, by connection text, for the next store
// of the same server. Pickers and fetchers open a store for every call; a new
// server session for each would cost a process start on the server and, for
// a large fetch, far more in first touches of its shared memory. A session
// is kept only when it is idle and healthy, and checked again when taken.
class TSessionCache {
 public:
  struct TKept {
    PGconn* Conn = nullptr;  // owned by the cache while kept
    long StatementMs = 0;
  };
  ~TSessionCache() {
    for (auto& [text, kept] : idle_) PQfinish(kept.Conn);
  }
  TKept Take(const std::string& connInfo) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = idle_.find(connInfo);
    if (it == idle_.end()) return {};
    TKept kept = it->second;
    idle_.erase(it);
    // A session the server ended meanwhile has its notice waiting, or a closed socket.
    if (!PQconsumeInput(kept.Conn) || PQstatus(kept.Conn) != CONNECTION_OK) {
      PQfinish(kept.Conn);
      return {};
    }
    return kept;
  }
  void Keep(const std::string& connInfo, TKept kept) {
    if (!kept.Conn) return;
    if (PQstatus(kept.Conn) != CONNECTION_OK || PQtransactionStatus(kept.Conn) != PQTRANS_IDLE) {
      PQfinish(kept.Conn);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, added] = idle_.emplace(connInfo, kept);
    if (!added) PQfinish(kept.Conn);  // one kept session per server is enough
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, TKept> idle_;
};

TSessionCache& Sessions() {
  static TSessionCache cache;
  return cache;
}

// Work on a thread of its own that the session waits for in slices, so that
// the stop check is asked meanwhile: making a connection (libpq's own
// connect time-out bounds it, host by host) and a cancel request (which
// connects to the server as well). A job the session stops waiting for
// cleans up after itself when it ends.
struct TJob {
  std::mutex Mutex;
  std::condition_variable Done;
  bool Finished = false;
  bool Abandoned = false;
  PGconn* Conn = nullptr;  // a connection made; owned by the job until taken

  // Waits up to `limit`; true when the job has finished.
  bool WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(Mutex);
    return Done.wait_for(lock, limit, [&] { return Finished; });
  }
  void Finish(PGconn* conn) {
    std::lock_guard<std::mutex> lock(Mutex);
    if (Abandoned)
      PQfinish(conn);
    else
      Conn = conn;
    Finished = true;
    Done.notify_all();
  }
  // The session no longer waits: a connection still to come is closed.
  void Abandon() {
    std::lock_guard<std::mutex> lock(Mutex);
    Abandoned = true;
    PQfinish(Conn);
    Conn = nullptr;
  }
};

// Asks the server to stop the statement the connection runs.
std::shared_ptr<TJob> SendCancel(PGconn* conn) {
  PGcancel* cancel = PQgetCancel(conn);
  if (!cancel) return nullptr;
  auto job = std::make_shared<TJob>();
  std::thread([cancel, job] {
    char error[256];
    PQcancel(cancel, error, sizeof error);
    PQfreeCancel(cancel);
    job->Finish(nullptr);
  }).detach();
  return job;
}

// The value a connection text gives a keyword, or empty.
std::string Keyword(const std::string& connInfo, const std::string& keyword) {
  PQconninfoOption* options = PQconninfoParse(connInfo.c_str(), nullptr);
  if (!options) return {};
  std::string value;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (keyword == o->keyword && o->val) value = o->val;
  PQconninfoFree(options);
  return value;
}

// What every session sets first: reads only, and where nobody chose a value
// (not the connection file's options, the role, the database or the
// server's configuration) the default time-outs and no compiling of
// statements to machine code, which costs tens of milliseconds a statement
// and pays only for long analytic queries; then the statement time-out in
// force, in milliseconds.
std::string SetupSql() {
  return "SET default_transaction_read_only = on; "
         "SELECT pg_catalog.set_config(name, CASE name WHEN 'statement_timeout' THEN '" +
         std::to_string(kStatementTimeoutMs) + "' WHEN 'lock_timeout' THEN '" +
         std::to_string(kLockTimeoutMs) +
         "' ELSE 'off' END, false) FROM pg_catalog.pg_settings WHERE name IN "
         "('statement_timeout', 'lock_timeout', 'jit') AND source = 'default'; "
         "SELECT setting FROM pg_catalog.pg_settings WHERE name = 'statement_timeout'";
}

std::string Seconds(long ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, ms % 1000 ? "%.1f s" : "%.0f s", static_cast<double>(ms) / 1000);
  return buf;
}

}  // namespace

std::string ServerReason(const std::string& text) {
  // libpq names the server it tried in front of each failure (its host,
  // address and port, or its socket), and a host name it could not find or
  // that a certificate does not match; what failed is said without them.
  struct TPlace {
    const char* From;   // where the named part begins
    const char* Until;  // what ends it (the name between is left out)
    const char* Said;   // what stands in its place
  };
  static const TPlace kPlaces[] = {
      {"connection to server at \"", "failed:", "connection to server failed:"},
      {"connection to server on socket \"", "failed:", "connection to server failed:"},
      {"could not translate host name \"",
       "to address:", "could not translate the host name to an address:"},
      {"server certificate for \"", "does not match host name \"",
       "server certificate does not match the host name"},
  };
  std::string s = OneLine(text);
  for (const TPlace& p : kPlaces) {
    for (size_t at = 0; (at = s.find(p.From, at)) != std::string::npos;) {
      size_t end = s.find(p.Until, at + std::strlen(p.From));
      if (end == std::string::npos) break;
      end += std::strlen(p.Until);
      // A certificate's host name follows the words that end the part.
      if (p.Until[std::strlen(p.Until) - 1] == '"') {
        const size_t close = s.find('"', end);
        end = close == std::string::npos ? s.size() : close + 1;
      }
      s.replace(at, end - at, p.Said);
      at += std::strlen(p.Said);
    }
  }
  return s;
}

TSession::TSession(std::string connInfo, std::string source, const TStopCheck& stop)
    : connInfo_(std::move(connInfo)), source_(std::move(source)), stop_(stop) {
  const std::string timeout = Keyword(connInfo_, "connect_timeout");
  if (!timeout.empty()) connectSeconds_ = std::atoi(timeout.c_str());
}

TSession::~TSession() {
  Sessions().Keep(connInfo_, {conn_, statementMs_});
}

void TSession::Throw(TStoreFault fault, const std::string& reason) const {
  switch (fault) {
    case TStoreFault::TimedOut:
      throw EDataStoreError("The database server of \"" + source_ + "\" did not answer in time",
                            reason, fault, source_);
    case TStoreFault::Stopped:
      throw EDataStoreError("Stopped reading \"" + source_ + "\"", reason, fault, source_);
    case TStoreFault::Failed:
      break;
  }
  throw EDataStoreError("Cannot read database \"" + source_ + "\"", reason, fault, source_);
}

void TSession::Drop() {
  PQfinish(conn_);
  conn_ = nullptr;
}

void TSession::Connect(bool fresh) {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
    kept_ = true;
    return;
  }
  Drop();
  if (!fresh) {
    const TSessionCache::TKept kept = Sessions().Take(connInfo_);
    if (kept.Conn) {
      conn_ = kept.Conn;
      statementMs_ = kept.StatementMs;
      kept_ = true;
      return;
    }
  }
  OpenNew();
  kept_ = false;
}

void TSession::OpenNew() {
  // The defaults first, then the text from the file (which may change them),
  // then what the store insists on.
  const std::string timeout = std::to_string(kConnectTimeoutSeconds);
  auto job = std::make_shared<TJob>();
  const auto started = TClock::now();
  std::thread([job, timeout, connInfo = connInfo_] {
    const char* const keys[] = {"connect_timeout",
                                "keepalives",
                                "keepalives_idle",
                                "keepalives_interval",
                                "keepalives_count",
                                "dbname",
                                "client_encoding",
                                "fallback_application_name",
                                nullptr};
    const char* const values[] = {timeout.c_str(),  "1",    "60",      "10",   "3",
                                  connInfo.c_str(), "UTF8", "kestrin", nullptr};
    job->Finish(PQconnectdbParams(keys, values, 1));
  }).detach();
  lastCheck_ = TClock::now();
  while (!job->WaitFor(kSlice)) {
    if (stop_ && stop_()) {
      job->Abandon();
      Throw(TStoreFault::Stopped, "");
    }
  }
  PGconn* conn = job->Conn;
  job->Conn = nullptr;
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    const std::string said = conn ? PQerrorMessage(conn) : "out of memory";
    PQfinish(conn);
    const bool late =
        said.find("timeout expired") != std::string::npos ||
        (connectSeconds_ > 0 && TClock::now() - started >= std::chrono::seconds(connectSeconds_));
    throw EDataStoreError(late ? "The database server of \"" + source_ + "\" did not answer in time"
                               : "Cannot open database \"" + source_ + "\"",
                          ServerReason(said), late ? TStoreFault::TimedOut : TStoreFault::Failed,
                          source_);
  }
  conn_ = conn;
  Prepare();
}

void TSession::Prepare() {
  statementMs_ = kStatementTimeoutMs;
  interrupted_ = false;
  if (!PQsendQuery(conn_, SetupSql().c_str())) Fail(nullptr);
  const auto deadline = Deadline();
  std::string setting;
  while (true) {
    TResult r = Next(deadline);
    if (!r.Get()) break;
    const ExecStatusType st = PQresultStatus(r.Get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(r.Get());
    if (st == PGRES_TUPLES_OK && PQnfields(r.Get()) == 1 && r.Rows() == 1 &&
        std::string(PQfname(r.Get(), 0)) == "setting")
      setting = r.Text(0, 0);
  }
  if (!setting.empty()) statementMs_ = std::atol(setting.c_str());
}

long TSession::AnswerMs() const {
  return statementMs_ + std::min(kAnswerGraceMs, 1000 + statementMs_ / 20);
}

TSession::TClock::time_point TSession::Deadline() const {
  if (statementMs_ <= 0) return TClock::time_point::max();
  return TClock::now() + std::chrono::milliseconds(AnswerMs());
}

TSession::TWait TSession::Await(TClock::time_point deadline, bool stoppable) {
  const int fd = PQsocket(conn_);
  while (PQisBusy(conn_)) {
    const auto now = TClock::now();
    if (stoppable && stop_ && now - lastCheck_ >= kSlice) {
      lastCheck_ = now;
      if (stop_()) return TWait::Stopped;
    }
    if (now >= deadline) return TWait::TimedOut;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    pollfd p{fd, POLLIN, 0};
    const int n =
        ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), kSlice.count())));
    if (n < 0 && errno != EINTR) return TWait::Lost;
    // A failed read marks the connection lost; the next result says so.
    if (n > 0 && !PQconsumeInput(conn_)) return TWait::Ready;
  }
  return TWait::Ready;
}

TResult TSession::Next(TClock::time_point deadline) {
  switch (Await(deadline, true)) {
    case TWait::Ready:
      return TResult(PQgetResult(conn_));
    case TWait::Stopped:
      Interrupt();
      Throw(TStoreFault::Stopped, "");
    case TWait::TimedOut:
      // The server may still be working: ask it to stop, but do not wait for
      // a server that has not answered all this time.
      SendCancel(conn_);
      Drop();
      Throw(TStoreFault::TimedOut, "no answer within " + Seconds(AnswerMs()));
    case TWait::Lost:
      break;
  }
  Fail(nullptr);
}

void TSession::Interrupt() {
  interrupted_ = true;
  const std::shared_ptr<TJob> cancel = SendCancel(conn_);
  Drain();
  // The next statement goes out only after the server took the request, so
  // that a late cancel can never stop it.
  if (conn_ && (!cancel || !cancel->WaitFor(kInterruptWait))) Drop();
}

void TSession::Drain() {
  const auto deadline = TClock::now() + kInterruptWait;
  while (conn_) {
    if (Await(deadline, false) != TWait::Ready) {
      Drop();
      return;
    }
    PGresult* r = PQgetResult(conn_);
    if (!r) break;
    PQclear(r);
  }
  if (conn_ && PQstatus(conn_) != CONNECTION_OK) Drop();
}

void TSession::Fail(const PGresult* r) {
  std::string reason, state;
  if (r && PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY))
    reason = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
  else if (conn_)
    reason = PQerrorMessage(conn_);
  if (r && PQresultErrorField(r, PG_DIAG_SQLSTATE)) state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  // A lost connection is let go; the next statement connects again.
  if (conn_ && PQstatus(conn_) != CONNECTION_OK)
    Drop();
  else if (conn_)
    Drain();
  // A lock not granted within lock_timeout, or the statement cancelled by
  // statement_timeout (not by the user: that wait ends as stopped).
  TStoreFault fault = TStoreFault::Failed;
  if (state == "55P03") fault = TStoreFault::TimedOut;
  if (state == "57014") fault = interrupted_ ? TStoreFault::Stopped : TStoreFault::TimedOut;
  Throw(fault, ServerReason(reason));
}

void TSession::Run(const std::function<void()>& attempt) {
  Connect(false);
  const bool kept = kept_;
  interrupted_ = false;
  rows_ = false;
  lastCheck_ = TClock::now();
  try {
    attempt();
    return;
  } catch (const EDataStoreError& e) {
    // A kept session the server or a pooler ended: its first statement fails
    // at once. Once more on a new session; its failure is the one reported.
    if (!(kept && !conn_ && !rows_ && e.Fault() == TStoreFault::Failed)) throw;
  }
  Connect(true);
  interrupted_ = false;
  rows_ = false;
  lastCheck_ = TClock::now();
  attempt();
}

TResult TSession::Query(const std::string& sql, const std::vector<std::string>& params,
                        bool binary) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p.c_str());
  TResult out;
  Run([&] {
    if (!PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                           values.data(), nullptr, nullptr, binary ? 1 : 0))
      Fail(nullptr);
    const auto deadline = Deadline();
    TResult r = Next(deadline);
    const ExecStatusType st = r.Get() ? PQresultStatus(r.Get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) Fail(r.Get());
    while (Next(deadline).Get()) {
    }
    out = std::move(r);
  });
  return out;
}

std::vector<TResult> TSession::QueryAll(const std::string& sql) {
  std::vector<TResult> out;
  Run([&] {
    out.clear();
    if (!PQsendQuery(conn_, sql.c_str())) Fail(nullptr);
    const auto deadline = Deadline();
    while (true) {
      TResult r = Next(deadline);
      if (!r.Get()) break;
      const ExecStatusType st = PQresultStatus(r.Get());
      if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) Fail(r.Get());
      out.push_back(std::move(r));
    }
  });
  return out;
}

bool TSession::Stream(const std::string& sql, const std::vector<std::string>& params, bool binary,
                      const std::function<bool(const PGresult&)>& row) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p.c_str());
  bool complete = false;
  Run([&] {
    complete = false;
    if (!PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                           values.data(), nullptr, nullptr, binary ? 1 : 0))
      Fail(nullptr);
    PQsetSingleRowMode(conn_);
    const auto deadline = Deadline();
    while (true) {
      switch (Await(deadline, true)) {
        case TWait::Stopped:
          Interrupt();
          return;
        case TWait::TimedOut:
          SendCancel(conn_);
          Drop();
          Throw(TStoreFault::TimedOut, "no answer within " + Seconds(AnswerMs()));
        case TWait::Lost:
          Fail(nullptr);
        case TWait::Ready:
          break;
      }
      TResult r(PQgetResult(conn_));
      if (!r.Get()) {
        complete = true;
        return;
      }
      switch (PQresultStatus(r.Get())) {
        case PGRES_SINGLE_TUPLE:
          rows_ = true;
          if (row(*r.Get())) {
            Interrupt();
            return;
          }
          break;
        case PGRES_TUPLES_OK:
          break;
        default:
          Fail(r.Get());
      }
    }
  });
  return complete;
}

}  // namespace kestrin::pg
