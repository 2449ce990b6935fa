// One SQLite statement: the single wrapper through which the data store's
// file backend, the setup store and the sample generator bind values, step
// rows and read columns. It finalizes a statement it prepared, or resets (and
// clears the bindings of) one it borrows from a cache, so no statement is
// left half run. A failure is handed to the caller's raiser, which throws the
// caller's own error (the data store's, the setup store's, …).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrin::sqlite {

// Throws the caller's error for a failure: the database's message and its
// extended result code. A raiser that returns is answered with
// std::runtime_error holding the message.
using TRaise = std::function<void(const std::string& message, int code)>;

// The raiser used where none is given: std::runtime_error("SQL failed: …").
void RaiseSqlFailed(const std::string& message, int code);

// Runs statements without results (schema, BEGIN, COMMIT); raises on failure.
void Exec(sqlite3* db, const std::string& sql, const TRaise& raise = RaiseSqlFailed);

class TStatement {
 public:
  // Prepares sql on db and owns the statement (finalized with the object).
  TStatement(sqlite3* db, std::string_view sql, TRaise raise = RaiseSqlFailed);
  // Borrows st, prepared elsewhere (a store's cache of statements): the
  // object only resets it and clears its bindings when it goes.
  TStatement(sqlite3_stmt* st, TRaise raise);
  ~TStatement();
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // Binds by position from 1. Text copies the text; TextInPlace binds it
  // where it is, for texts that outlive the statement's last Step (the data
  // store binds thousands of codes and dates a read this way).
  TStatement& Text(int i, std::string_view s);
  TStatement& TextInPlace(int i, std::string_view s);
  TStatement& Int(int i, int64_t v);

  // True while there is a row; a failure is raised.
  bool Step();
  // Steps through to the end, then resets the statement keeping its
  // bindings, ready to run again.
  void Run();
  // Resets the statement and clears its bindings.
  void Reset();

  // The columns of the row Step found, from 0. ColView stays valid until the
  // next Step or Reset.
  std::string ColText(int i) const;
  std::string_view ColView(int i) const;
  int64_t ColInt(int i) const;
  bool ColNull(int i) const;

 private:
  [[noreturn]] void Fail() const;

  sqlite3_stmt* st_ = nullptr;
  bool owned_ = false;
  TRaise raise_;
};

}  // namespace kestrin::sqlite
