// Loading a database of the data store's layout into a database server: the
// schema (text columns compared byte by byte, as the file database compares
// them) and the rows, copied with COPY, and the connection file that points a
// data folder at the server.
#pragma once

#include <string>

namespace kestrin::sample {

// Copies every table of the SQLite database into the server the connection
// text names, in one transaction: a table of the same name is replaced, so
// readers see the old tables until the new ones are complete. The tables are
// analysed afterwards. Throws std::runtime_error with the server's message
// (never the connection text).
void CopyDatabaseToServer(const std::string& sqliteFile, const std::string& connInfo);

// The connection text as keyword/value pairs, without a password.
std::string ConnectionTextWithoutPassword(const std::string& connInfo);

// Writes the data folder's connection file (kestrin.conn) for the server,
// leaving any password out.
void WriteConnectionFile(const std::string& dataFolder, const std::string& connInfo);

}  // namespace kestrin::sample
