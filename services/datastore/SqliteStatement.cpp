// The SQLite statement wrapper.
#include "services/datastore/SqliteStatement.h"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

namespace kestrin::sqlite {

namespace {

// Hands a failure to the raiser; throws on its behalf if it returns.
[[noreturn]] void Raise(const TRaise& raise, const std::string& message, int code) {
  // A raiser that returns instead of throwing, or an empty one, falls through to the runtime_error
  // below, so Raise always leaves by an exception.
  if (raise) raise(message, code);
  throw std::runtime_error(message);
}

}  // namespace

// The result code is ignored; only the message reaches the exception.
void RaiseSqlFailed(const std::string& message, int) {
  throw std::runtime_error("SQL failed: " + message);
}

void Exec(sqlite3* db, const std::string& sql, const TRaise& raise) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return;
  // SQLite allocates err, so the message is copied out before sqlite3_free releases it; with no
  // err text, the connection's own message is used.
  const std::string message = err ? err : sqlite3_errmsg(db);
  sqlite3_free(err);
  Raise(raise, message, sqlite3_extended_errcode(db));
}

TStatement::TStatement(sqlite3* db, std::string_view sql, TRaise raise)
    : owned_(true), raise_(std::move(raise)) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st_, nullptr) !=
      SQLITE_OK) {
    // sqlite3_finalize accepts null, so whatever the failed prepare left in st_ is released; the
    // destructor never runs for a constructor that throws.
    sqlite3_finalize(st_);
    st_ = nullptr;
    Raise(raise_, sqlite3_errmsg(db), sqlite3_extended_errcode(db));
  }
}

TStatement::TStatement(sqlite3_stmt* st, TRaise raise) : st_(st), raise_(std::move(raise)) {}

TStatement::~TStatement() {
  // A borrowed statement goes back to its cache idle and with no values bound, ready for the next
  // borrower.
  if (owned_) {
    sqlite3_finalize(st_);
  } else {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
}

TStatement& TStatement::Text(int i, std::string_view s) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so s may go away afterwards.
  sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  return *this;
}

TStatement& TStatement::TextInPlace(int i, std::string_view s) {
  // SQLITE_STATIC keeps only the pointer, so the bytes must stay valid until the statement is
  // reset or rebound.
  sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  return *this;
}

TStatement& TStatement::Int(int i, int64_t v) {
  sqlite3_bind_int64(st_, i, v);
  return *this;
}

bool TStatement::Step() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other code (busy, interrupted, constraint, I/O) goes to Fail, which never returns.
  Fail();
}

void TStatement::Run() {
  while (Step()) {
  }
  // No sqlite3_clear_bindings here, so Run can be called again with the same values bound.
  sqlite3_reset(st_);
}

void TStatement::Reset() {
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
}

std::string TStatement::ColText(int i) const {
  return std::string(ColView(i));
}

std::string_view TStatement::ColView(int i) const {
  // A NULL column gives a null pointer and becomes an empty view, so ColNull is the only way to
  // tell NULL from an empty text.
  const unsigned char* t = sqlite3_column_text(st_, i);
  return t ? std::string_view(reinterpret_cast<const char*>(t),
                              static_cast<size_t>(sqlite3_column_bytes(st_, i)))
           : std::string_view();
}

int64_t TStatement::ColInt(int i) const {
  return sqlite3_column_int64(st_, i);
}

bool TStatement::ColNull(int i) const {
  return sqlite3_column_type(st_, i) == SQLITE_NULL;
}

void TStatement::Fail() const {
  sqlite3* db = sqlite3_db_handle(st_);
  // Message and code are taken before the reset, which can alter the connection's error state.
  const std::string message = sqlite3_errmsg(db);
  const int code = sqlite3_extended_errcode(db);
  // A failed step leaves the statement to be reset before it runs again.
  sqlite3_reset(st_);
  Raise(raise_, message, code);
}

}  // namespace kestrin::sqlite
