// The choice of backend: a data folder with a connection file reads the
// server it names, any other folder its SQLite file.
#include <sys/stat.h>

#include "services/datastore/DataStore.h"
#include "services/datastore/PgDataStore.h"
#include "services/datastore/SqliteDataStore.h"

namespace kestrin {

std::unique_ptr<TDataStore> TDataStore::Open(const std::string& fileName) {
  return OpenDatabaseFile(fileName);
}

std::unique_ptr<TDataStore> TDataStore::OpenFolder(const std::string& dataFolder, TStopCheck stop) {
  const std::string conn = dataFolder + kConnectionFileName;
  struct stat st {};
  if (::stat(conn.c_str(), &st) == 0) return OpenServerFile(conn, std::move(stop));
  auto store = Open(dataFolder + kDataBaseFileName);
  store->SetStopCheck(std::move(stop));
  return store;
}

}  // namespace kestrin
