// Helpers the sample's data generators share: number formatting and the writer
// that fills one fact table and records which codes and dates it holds.
#pragma once

#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "data/SampleTables.h"
#include "data/SampleUniverse.h"
#include "services/datastore/SqliteStatement.h"

namespace kestrin::sample {

// Fixed-point text of a number ("-0.00" comes out as "0.00").
std::string Fix(double v, int decimals);

// Writes the rows of one table. Rows are buffered per code and written in key
// order when the code changes or the writer finishes; codes should arrive in
// ascending order. Finish() records the codes and dates the table holds.
class TFactWriter {
 public:
  TFactWriter(sqlite3* db, const TTableDef& def);
  TFactWriter(const TFactWriter&) = delete;
  TFactWriter& operator=(const TFactWriter&) = delete;

  const TTableDef& Def() const { return def_; }
  // item must be one of the table's items; date "" for a table without dates.
  void Put(const std::string& code, const std::string& item, const std::string& date,
           std::string value);
  void Finish();

 private:
  struct TRow {
    std::string Item, Date, Value;
  };
  void FlushCode();

  sqlite3* db_;
  const TTableDef& def_;
  sqlite::TStatement insert_;
  std::string code_;
  std::vector<TRow> rows_;
  std::set<std::string> items_;
  bool finished_ = false;
};

// Adds an announcement record (its memo text in field wdnr).
void PutAnnouncement(sqlite3* db, const std::string& table, int64_t recno, const std::string& code,
                     const std::string& date, const std::string& title, const std::string& text);

// Adds a span of trading days (first to last, both included) on which a code
// was suspended.
void PutSuspension(sqlite3* db, const std::string& module, const std::string& code,
                   const std::string& first, const std::string& last);

// Module generators.
void WriteCorpData(sqlite3* db, const TUniverse& u, uint64_t seed);
void WriteFundData(sqlite3* db, const TUniverse& u, uint64_t seed);
void WriteQuoteData(sqlite3* db, const TUniverse& u, uint64_t seed);

}  // namespace kestrin::sample
