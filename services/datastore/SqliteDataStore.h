// The data store over the SQLite file kestrin.db, the default backend: the
// file opened read-only (never created), its statements prepared once for
// the store's life, a slice read in blocks of codes and items, and reads that
// span several statements kept in one read transaction.
#pragma once

#include <memory>
#include <string>

#include "services/datastore/DataStore.h"

namespace kestrin {

// Opens a database file read-only (FileName() is the file). Throws
// EDataStoreError when the file is missing, is not a database, or lacks the
// catalogue.
std::unique_ptr<TDataStore> OpenDatabaseFile(const std::string& fileName);

}  // namespace kestrin
