// The setup store: one SQLite file in the client folder (KSTNFD.SAV) that
// keeps the user's saved setups (a setup record with its code list, second
// code list and item list, by module and name) and the user's code and item
// groups (by module, group key and identifier).
//
// Names, keys and identifiers are bound as data in every statement; they never
// become part of SQL or of a path. Every change runs in one transaction, so a
// failed save leaves the store as it was. A file that is damaged or is not a
// database is reported with EStoreError and never written to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/Records.h"
#include "platform/SysUtils.h"

struct sqlite3;

namespace kestrin::outtools {

// The store file's name in the client folder.
inline constexpr const char* kStoreFile = "KSTNFD.SAV";

// Why a store could not be used: another program holds it locked (after
// waiting kLockWaitMs for it), it cannot be written (read-only file or
// folder), the disk is full, or anything else (damaged, not a store, ...).
enum class TStoreFault { Unusable, Locked, ReadOnly, Full };

class EStoreError : public Exception {
 public:
  explicit EStoreError(const std::string& message, TStoreFault fault = TStoreFault::Unusable,
                       std::string reason = {})
      : Exception(message), fault_(fault), reason_(std::move(reason)) {}
  TStoreFault Fault() const { return fault_; }
  // The database's own words for what went wrong ("file is not a database").
  const std::string& Reason() const { return reason_; }

 private:
  TStoreFault fault_;
  std::string reason_;
};

// How long an operation waits for another program's lock on the store
// before it gives up with TStoreFault::Locked.
inline constexpr int kLockWaitMs = 8000;

// A saved setup as the open dialog lists it.
struct TSetupInfo {
  std::string Name;
  std::string SavedAt;  // local time, YYYYMMDDHHMMSS
  long long Seq = 0;    // grows with every save: orders setups saved in the same second
};

// A stored group as the group menus and editors list it.
struct TGroupInfo {
  long long Id = 0;
  std::string Name;
};

// The two kinds of group, as the module names them.
inline constexpr const char* kCodeGroup = "CODE_GROUP";
inline constexpr const char* kItemGroup = "ITEM_GROUP";

class TSetupStore {
 public:
  // The store of a client folder (which ends with a path separator). With
  // create false a missing store file gives null; with create true it is
  // made. Throws EStoreError when the file cannot be opened or is damaged or
  // is not a setup store.
  static std::unique_ptr<TSetupStore> Open(const std::string& clientFolder, bool create);
  static std::string FileOf(const std::string& clientFolder) { return clientFolder + kStoreFile; }
  ~TSetupStore();
  TSetupStore(const TSetupStore&) = delete;
  TSetupStore& operator=(const TSetupStore&) = delete;

  // ---- setups ----
  // Stores (or replaces) the setup of that module and name with its record,
  // the saving time and the three lists.
  void SaveSetup(const std::string& module, const std::string& name, const std::string& record,
                 const std::string& savedAt, const TCorList& codes, const TCorList& codes2,
                 const TEdbList& items);
  // Fills the record and the three lists; false (and nothing changed) when
  // there is no such setup.
  bool LoadSetup(const std::string& module, const std::string& name, std::string& record,
                 TCorList& codes, TCorList& codes2, TEdbList& items) const;
  bool HasSetup(const std::string& module, const std::string& name) const;
  // The module's setups, newest first.
  std::vector<TSetupInfo> Setups(const std::string& module) const;
  void DeleteSetup(const std::string& module, const std::string& name);

  // ---- groups ----
  std::vector<TGroupInfo> Groups(const std::string& kind, const std::string& module,
                                 const std::string& key) const;
  // Creates a group (id 0) or replaces an existing one's name and members;
  // returns the group's identifier.
  long long SaveCodeGroup(const std::string& module, const std::string& key, long long id,
                          const std::string& name, const TCorList& codes);
  long long SaveItemGroup(const std::string& module, const std::string& key, long long id,
                          const std::string& name, const TEdbList& items);
  // Fills the list with the members of the group of that kind, key and
  // identifier; false when there is no such group.
  bool LoadCodeGroup(const std::string& module, const std::string& key, long long id,
                     TCorList& codes) const;
  bool LoadItemGroup(const std::string& module, const std::string& key, long long id,
                     TEdbList& items) const;
  void DeleteGroup(const std::string& kind, const std::string& module, const std::string& key,
                   long long id);

 private:
  TSetupStore(sqlite3* db, std::string file) : db_(db), file_(std::move(file)) {}
  long long SaveGroup(const std::string& kind, const std::string& module, const std::string& key,
                      long long id, const std::string& name, const TCorList* codes,
                      const TEdbList* items);
  sqlite3* db_;
  std::string file_;
};

}  // namespace kestrin::outtools
