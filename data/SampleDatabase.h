// The sample database: its schema (also used by tests to build small databases
// of the same layout) and the writer that fills it from the sample universe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace kestrin::sample {

// Runs SQL; throws std::runtime_error with SQLite's message on failure.
void Exec(sqlite3* db, const std::string& sql);
// A name as an SQL identifier: in double quotes, inner quotes doubled.
std::string QuoteIdentifier(std::string_view name);

// Catalogue, code, item, date, announcement and meta tables.
void CreateSampleSchema(sqlite3* db);
// One fact table: (code, item, date, value), keyed in that order.
void CreateFactTable(sqlite3* db, const std::string& name);

// Builds the whole database into `fileName` (which must not exist yet).
void WriteSampleDatabase(const std::string& fileName, uint64_t seed, int scale);

}  // namespace kestrin::sample
