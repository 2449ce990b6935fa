// Loading a database of the data store's layout into a database server: the
// schema (text columns compared byte by byte, as the file database compares
// them) and the rows, copied with COPY, and the connection file that points a
// data folder at the server.
#pragma once

#include <set>
#include <string>

namespace kestrin::sample {

// How a load meets the readers of the server.
struct TLoadOptions {
  // The swap waits this long for a table that readers hold before it gives
  // way, so that readers never queue behind it for longer.
  int LockTimeoutMs = 3000;
  // Tries of the swap, a pause of one lock time-out between two.
  int SwapTries = 20;
  // Tables that get their columns and key but none of their rows (a
  // benchmark that reads one table loads only that one).
  std::set<std::string> WithoutRows;
};

// Copies every table of the SQLite database into the server the connection
// text names. The rows go into new tables beside the old ones first; then one
// short transaction swaps them all in, so that readers see the old tables
// until the new ones are complete, and never a mix. The swap takes its locks
// with a time-out (TLoadOptions) and is tried again later rather than making
// every reader wait behind a long fetch that holds a table. The tables are
// vacuumed and analysed afterwards. The loading role needs CREATE on the
// schema (PostgreSQL 15 no longer grants it on public to everyone). Throws
// std::runtime_error with the server's message (never the connection text);
// a failed load leaves the old tables as they were and no new ones behind.
void CopyDatabaseToServer(const std::string& sqliteFile, const std::string& connInfo,
                          const TLoadOptions& options = {});

// The connection text as keyword/value pairs, without a password.
std::string ConnectionTextWithoutPassword(const std::string& connInfo);

// Writes the data folder's connection file (kestrin.conn) for the server,
// leaving any password out.
void WriteConnectionFile(const std::string& dataFolder, const std::string& connInfo);

}  // namespace kestrin::sample
