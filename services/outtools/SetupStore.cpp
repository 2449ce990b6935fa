// The setup store on SQLite.
#include "services/outtools/SetupStore.h"

#include <sqlite3.h>

#include <functional>

#include "services/datastore/SqliteStatement.h"

namespace kestrin::outtools {

namespace {

// Marks a database as a setup store; a database without it is someone else's.
constexpr const char* kFormat = "Kestrin setup store 1";

// Tables hold only data; statements bind every name, key and value, so nothing stored ever becomes
// SQL text. Setup and group lists each go in their own table, one row per member, with pos giving
// its place in the list. setup_codes adds a list column, 0 for the first code list and 1 for the
// second. Members carry no foreign keys, so the delete functions below remove member rows by hand.
// UNIQUE(module, name) allows one setup per name in a module.
const char* kSchema =
    "CREATE TABLE store_format(format TEXT NOT NULL);"
    "CREATE TABLE setups(id INTEGER PRIMARY KEY, module TEXT NOT NULL, name TEXT NOT NULL,"
    " record TEXT NOT NULL, saved_at TEXT NOT NULL, seq INTEGER NOT NULL,"
    " UNIQUE(module, name));"
    "CREATE TABLE setup_codes(setup_id INTEGER NOT NULL, list INTEGER NOT NULL,"
    " pos INTEGER NOT NULL, code TEXT, kind TEXT, name_c TEXT, name_e TEXT, num INTEGER);"
    "CREATE TABLE setup_items(setup_id INTEGER NOT NULL, pos INTEGER NOT NULL, name_c TEXT,"
    " name_e TEXT, qual_c TEXT, qual_e TEXT, code TEXT, field TEXT, unit TEXT, type TEXT,"
    " num INTEGER);"
    "CREATE TABLE groups(id INTEGER PRIMARY KEY, kind TEXT NOT NULL, module TEXT NOT NULL,"
    " key TEXT NOT NULL, name TEXT NOT NULL);"
    "CREATE TABLE group_codes(group_id INTEGER NOT NULL, pos INTEGER NOT NULL, code TEXT,"
    " kind TEXT, name_c TEXT, name_e TEXT, num INTEGER);"
    "CREATE TABLE group_items(group_id INTEGER NOT NULL, pos INTEGER NOT NULL, name_c TEXT,"
    " name_e TEXT, qual_c TEXT, qual_e TEXT, code TEXT, field TEXT, unit TEXT, type TEXT,"
    " num INTEGER);"
    "CREATE INDEX setup_codes_of ON setup_codes(setup_id);"
    "CREATE INDEX setup_items_of ON setup_items(setup_id);"
    "CREATE INDEX group_codes_of ON group_codes(group_id);"
    "CREATE INDEX group_items_of ON group_items(group_id);";

// The fault an SQLite result code stands for.
TStoreFault FaultOf(int code) {
  // Extended result codes keep the primary code in their low eight bits, so masking maps variants
  // such as SQLITE_BUSY_SNAPSHOT onto their primary case.
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return TStoreFault::Locked;
    // A missing folder or file that cannot be opened or written counts as ReadOnly, not Unusable.
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return TStoreFault::ReadOnly;
    case SQLITE_FULL:
      return TStoreFault::Full;
    default:
      return TStoreFault::Unusable;
  }
}

// Every failure of the store goes through here. The message names the file, and why is passed on
// separately as the reason.
[[noreturn]] void Fail(const std::string& file, const std::string& why,
                       TStoreFault fault = TStoreFault::Unusable) {
  throw EStoreError(
      "The setup store " + file + " cannot be used (" + why + "); it was left as it is.", fault,
      why);
}

// A failure of the store's database, with the fault its result code means.
sqlite::TRaise Raiser(const std::string& file) {
  // The lambda holds file by reference, so the string passed in must outlive every statement that
  // uses this raiser. Open's local and the store's file_ both do.
  return [&file](const std::string& why, int code) { Fail(file, why, FaultOf(code)); };
}

// A statement of the store; values are bound by position from 1.
class TStmt : public sqlite::TStatement {
 public:
  TStmt(sqlite3* db, const std::string& file, const char* sql)
      : TStatement(db, sql, Raiser(file)) {}
};

// Runs SQL text that may hold several statements. kSchema relies on this.
void Exec(sqlite3* db, const std::string& file, const char* sql) {
  sqlite::Exec(db, sql, Raiser(file));
}

// Runs work in one transaction: all of it is stored, or nothing.
void InTransaction(sqlite3* db, const std::string& file, const std::function<void()>& work) {
  // IMMEDIATE takes the write lock at the start, so a lock held by another program shows up here,
  // after the busy timeout, before any work is done. It also serialises readers such as the
  // max(seq) query in SaveSetup.
  Exec(db, file, "BEGIN IMMEDIATE");
  try {
    work();
    Exec(db, file, "COMMIT");
  } catch (...) {
    // The rollback's own result is ignored so that the first failure is the one rethrown. A failed
    // COMMIT also lands here and is rolled back.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// The bind position shifts with withList. With withList true, owner goes to 1, list to 2, pos to
// 3, code to 4 through name_e to 7, and num to 8. With withList false, list is skipped, so code
// goes to 3 and num to 7. The column list in sql must match this layout.
void InsertCodes(sqlite3* db, const std::string& file, const char* sql, long long owner, int list,
                 const TCorList& codes, bool withList) {
  TStmt st(db, file, sql);
  for (size_t k = 0; k < codes.size(); ++k) {
    const TCorRec& c = codes[k];
    int i = 1;
    st.Int(i++, owner);
    if (withList) st.Int(i++, list);
    // The index k is stored as pos so that readers can restore the list's order with ORDER BY pos.
    st.Int(i++, static_cast<long long>(k));
    st.Text(i, c.Code).Text(i + 1, c.Kind).Text(i + 2, c.NameC).Text(i + 3, c.NameE);
    st.Int(i + 4, c.Num);
    st.Run();
    // Reset lets the same prepared statement be bound and run again for the next member.
    st.Reset();
  }
}

// Parameter order is fixed: owner, pos, then the nine item fields in the order of kItemColumns.
void InsertItems(sqlite3* db, const std::string& file, const char* sql, long long owner,
                 const TEdbList& items) {
  TStmt st(db, file, sql);
  for (size_t k = 0; k < items.size(); ++k) {
    const TEdbRec& e = items[k];
    st.Int(1, owner)
        .Int(2, static_cast<long long>(k))
        .Text(3, e.NameC)
        .Text(4, e.NameE)
        .Text(5, e.QualC)
        .Text(6, e.QualE)
        .Text(7, e.Code)
        .Text(8, e.Field)
        .Text(9, e.Unit)
        .Text(10, e.Type)
        .Int(11, e.Num);
    st.Run();
    st.Reset();
  }
}

// Expects the columns code, kind, name_c, name_e, num, in that order. This is the aggregate order
// of TCorRec used by InsertCodes. num is narrowed to int32_t.
TCorList ReadCodes(TStmt& st) {
  TCorList out;
  while (st.Step())
    out.push_back({st.ColText(0), st.ColText(1), st.ColText(2), st.ColText(3),
                   static_cast<int32_t>(st.ColInt(4))});
  return out;
}

TEdbList ReadItems(TStmt& st) {
  TEdbList out;
  while (st.Step())
    out.push_back({st.ColText(0), st.ColText(1), st.ColText(2), st.ColText(3), st.ColText(4),
                   st.ColText(5), st.ColText(6), st.ColText(7),
                   static_cast<int32_t>(st.ColInt(8))});
  return out;
}

// Shared by both item SELECTs so that ReadItems' fixed column positions match.
const char* kItemColumns = "name_c, name_e, qual_c, qual_e, code, field, unit, type, num";

}  // namespace

std::unique_ptr<TSetupStore> TSetupStore::Open(const std::string& clientFolder, bool create) {
  const std::string file = FileOf(clientFolder);
  // Existence is checked first, so that with create false a missing file gives null rather than an
  // error. With create true, the folder must already exist.
  if (!FileExists(file)) {
    if (!create) return nullptr;
    if (clientFolder.empty() || !DirectoryExists(clientFolder))
      Fail(file, "the client folder does not exist");
  }
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE, sqlite3_open_v2 refuses a missing file instead of creating it.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // A failed open may still return a handle that carries the error text. It has to be closed
    // either way; a null handle means allocation failed.
    std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    const TStoreFault fault = db ? FaultOf(sqlite3_extended_errcode(db)) : TStoreFault::Unusable;
    sqlite3_close(db);
    Fail(file, why, fault);
  }
  // The store owns db from here on, so every Fail below closes the database through the
  // destructor.
  std::unique_ptr<TSetupStore> store(new TSetupStore(db, file));
  sqlite3_busy_timeout(db, kLockWaitMs);
  // A damaged file or one that is not a database fails here, before anything
  // is written.
  {
    TStmt check(db, file, "PRAGMA quick_check");
    std::string result;
    while (check.Step())
      if (result.empty()) result = check.ColText(0);
    if (result != "ok") Fail(file, "damaged: " + result);
  }
  TStmt tables(db, file, "SELECT count(*) FROM sqlite_master");
  tables.Step();
  // No schema objects at all means a new, empty file, which is turned into a store. Any other
  // content must carry the format mark.
  if (tables.ColInt(0) == 0) {
    // A new (empty) database becomes a store.
    InTransaction(db, file, [&] {
      Exec(db, file, kSchema);
      TStmt(db, file, "INSERT INTO store_format(format) VALUES(?)").Text(1, kFormat).Run();
    });
    return store;
  }
  TStmt mark(db, file,
             "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'store_format'");
  mark.Step();
  // Any file without this table, or whose first format row differs from kFormat, is refused
  // untouched.
  bool ours = mark.ColInt(0) == 1;
  if (ours) {
    TStmt format(db, file, "SELECT format FROM store_format");
    ours = format.Step() && format.ColText(0) == kFormat;
  }
  if (!ours) Fail(file, "it is not a setup store");
  return store;
}

TSetupStore::~TSetupStore() {
  sqlite3_close(db_);
}

void TSetupStore::SaveSetup(const std::string& module, const std::string& name,
                            const std::string& record, const std::string& savedAt,
                            const TCorList& codes, const TCorList& codes2, const TEdbList& items) {
  InTransaction(db_, file_, [&] {
    // seq is the largest seq over all modules plus one, so each save gets a higher value than
    // every earlier one. It is read inside the write transaction, so two programs cannot take the
    // same value.
    long long seq = 1;
    {
      TStmt st(db_, file_, "SELECT coalesce(max(seq), 0) + 1 FROM setups");
      if (st.Step()) seq = st.ColInt(0);
    }
    // Replacing a setup drops its old lists with it.
    {
      // The old row must go before the insert, or UNIQUE(module, name) would reject it. The
      // replaced setup gets a new id.
      TStmt old(db_, file_, "SELECT id FROM setups WHERE module = ? AND name = ?");
      old.Text(1, module).Text(2, name);
      if (old.Step()) {
        const long long id = old.ColInt(0);
        TStmt(db_, file_, "DELETE FROM setup_codes WHERE setup_id = ?").Int(1, id).Run();
        TStmt(db_, file_, "DELETE FROM setup_items WHERE setup_id = ?").Int(1, id).Run();
        TStmt(db_, file_, "DELETE FROM setups WHERE id = ?").Int(1, id).Run();
      }
    }
    TStmt ins(db_, file_,
              "INSERT INTO setups(module, name, record, saved_at, seq) VALUES(?, ?, ?, ?, ?)");
    ins.Text(1, module).Text(2, name).Text(3, record).Text(4, savedAt).Int(5, seq).Run();
    const long long id = sqlite3_last_insert_rowid(db_);
    const char* codeSql =
        "INSERT INTO setup_codes(setup_id, list, pos, code, kind, name_c, name_e, num)"
        " VALUES(?, ?, ?, ?, ?, ?, ?, ?)";
    // List 0 holds codes and list 1 holds codes2; LoadSetup reads them back by these numbers.
    InsertCodes(db_, file_, codeSql, id, 0, codes, true);
    InsertCodes(db_, file_, codeSql, id, 1, codes2, true);
    InsertItems(db_, file_,
                "INSERT INTO setup_items(setup_id, pos, name_c, name_e, qual_c, qual_e, code,"
                " field, unit, type, num) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                id, items);
  });
}

bool TSetupStore::LoadSetup(const std::string& module, const std::string& name, std::string& record,
                            TCorList& codes, TCorList& codes2, TEdbList& items) const {
  TStmt st(db_, file_, "SELECT id, record FROM setups WHERE module = ? AND name = ?");
  st.Text(1, module).Text(2, name);
  // No row means no such setup, and the output arguments are left untouched.
  if (!st.Step()) return false;
  const long long id = st.ColInt(0);
  std::string rec = st.ColText(1);
  const char* codeSql =
      "SELECT code, kind, name_c, name_e, num FROM setup_codes WHERE setup_id = ? AND list = ?"
      " ORDER BY pos";
  TStmt c1(db_, file_, codeSql);
  c1.Int(1, id).Int(2, 0);
  TCorList first = ReadCodes(c1);
  TStmt c2(db_, file_, codeSql);
  c2.Int(1, id).Int(2, 1);
  TCorList second = ReadCodes(c2);
  TStmt it(
      db_, file_,
      (std::string("SELECT ") + kItemColumns + " FROM setup_items WHERE setup_id = ? ORDER BY pos")
          .c_str());
  it.Int(1, id);
  TEdbList its = ReadItems(it);
  // Every list is read into locals first and assigned only at the end. A read that throws, or a
  // missing setup, therefore leaves the caller's arguments as they were.
  record = std::move(rec);
  codes = std::move(first);
  codes2 = std::move(second);
  items = std::move(its);
  return true;
}

bool TSetupStore::HasSetup(const std::string& module, const std::string& name) const {
  TStmt st(db_, file_, "SELECT 1 FROM setups WHERE module = ? AND name = ?");
  st.Text(1, module).Text(2, name);
  return st.Step();
}

std::vector<TSetupInfo> TSetupStore::Setups(const std::string& module) const {
  TStmt st(db_, file_,
           "SELECT name, saved_at, seq FROM setups WHERE module = ? ORDER BY saved_at DESC,"
           " seq DESC");
  st.Text(1, module);
  std::vector<TSetupInfo> out;
  while (st.Step()) out.push_back({st.ColText(0), st.ColText(1), st.ColInt(2)});
  return out;
}

void TSetupStore::DeleteSetup(const std::string& module, const std::string& name) {
  InTransaction(db_, file_, [&] {
    TStmt old(db_, file_, "SELECT id FROM setups WHERE module = ? AND name = ?");
    old.Text(1, module).Text(2, name);
    // No such setup is not an error; the transaction commits with no change.
    if (!old.Step()) return;
    const long long id = old.ColInt(0);
    TStmt(db_, file_, "DELETE FROM setup_codes WHERE setup_id = ?").Int(1, id).Run();
    TStmt(db_, file_, "DELETE FROM setup_items WHERE setup_id = ?").Int(1, id).Run();
    TStmt(db_, file_, "DELETE FROM setups WHERE id = ?").Int(1, id).Run();
  });
}

std::vector<TGroupInfo> TSetupStore::Groups(const std::string& kind, const std::string& module,
                                            const std::string& key) const {
  TStmt st(db_, file_,
           "SELECT id, name FROM groups WHERE kind = ? AND module = ? AND key = ? ORDER BY id");
  st.Text(1, kind).Text(2, module).Text(3, key);
  std::vector<TGroupInfo> out;
  while (st.Step()) out.push_back({st.ColInt(0), st.ColText(1)});
  return out;
}

long long TSetupStore::SaveGroup(const std::string& kind, const std::string& module,
                                 const std::string& key, long long id, const std::string& name,
                                 const TCorList* codes, const TEdbList* items) {
  InTransaction(db_, file_, [&] {
    bool exists = false;
    // An existing group is replaced only if its id also matches kind, module and key. Any other
    // id, including 0 or a group of another key, creates a new group, and its new id is what gets
    // returned.
    if (id > 0) {
      TStmt st(db_, file_,
               "SELECT 1 FROM groups WHERE id = ? AND kind = ? AND module = ? AND key = ?");
      st.Int(1, id).Text(2, kind).Text(3, module).Text(4, key);
      exists = st.Step();
    }
    if (exists) {
      // The row and its id are kept; only the name changes, and the members are rewritten below.
      TStmt(db_, file_, "UPDATE groups SET name = ? WHERE id = ?").Text(1, name).Int(2, id).Run();
      TStmt(db_, file_, "DELETE FROM group_codes WHERE group_id = ?").Int(1, id).Run();
      TStmt(db_, file_, "DELETE FROM group_items WHERE group_id = ?").Int(1, id).Run();
    } else {
      TStmt ins(db_, file_, "INSERT INTO groups(kind, module, key, name) VALUES(?, ?, ?, ?)");
      ins.Text(1, kind).Text(2, module).Text(3, key).Text(4, name).Run();
      // id is captured by reference, so the new row id reaches the return below.
      id = sqlite3_last_insert_rowid(db_);
    }
    // The public wrappers pass only one of the two lists: codes for code groups, items for item
    // groups.
    if (codes)
      InsertCodes(db_, file_,
                  "INSERT INTO group_codes(group_id, pos, code, kind, name_c, name_e, num)"
                  " VALUES(?, ?, ?, ?, ?, ?, ?)",
                  id, 0, *codes, false);
    if (items)
      InsertItems(db_, file_,
                  "INSERT INTO group_items(group_id, pos, name_c, name_e, qual_c, qual_e, code,"
                  " field, unit, type, num) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  id, *items);
  });
  return id;
}

long long TSetupStore::SaveCodeGroup(const std::string& module, const std::string& key,
                                     long long id, const std::string& name, const TCorList& codes) {
  return SaveGroup(kCodeGroup, module, key, id, name, &codes, nullptr);
}

long long TSetupStore::SaveItemGroup(const std::string& module, const std::string& key,
                                     long long id, const std::string& name, const TEdbList& items) {
  return SaveGroup(kItemGroup, module, key, id, name, nullptr, &items);
}

bool TSetupStore::LoadCodeGroup(const std::string& module, const std::string& key, long long id,
                                TCorList& codes) const {
  // The group's kind, module and key are checked first, so an item group's id, or another key's,
  // yields false with codes untouched.
  TStmt g(db_, file_, "SELECT 1 FROM groups WHERE id = ? AND kind = ? AND module = ? AND key = ?");
  g.Int(1, id).Text(2, kCodeGroup).Text(3, module).Text(4, key);
  if (!g.Step()) return false;
  TStmt st(db_, file_,
           "SELECT code, kind, name_c, name_e, num FROM group_codes WHERE group_id = ?"
           " ORDER BY pos");
  st.Int(1, id);
  codes = ReadCodes(st);
  return true;
}

bool TSetupStore::LoadItemGroup(const std::string& module, const std::string& key, long long id,
                                TEdbList& items) const {
  // Same check as LoadCodeGroup, for the item kind.
  TStmt g(db_, file_, "SELECT 1 FROM groups WHERE id = ? AND kind = ? AND module = ? AND key = ?");
  g.Int(1, id).Text(2, kItemGroup).Text(3, module).Text(4, key);
  if (!g.Step()) return false;
  TStmt st(
      db_, file_,
      (std::string("SELECT ") + kItemColumns + " FROM group_items WHERE group_id = ? ORDER BY pos")
          .c_str());
  st.Int(1, id);
  items = ReadItems(st);
  return true;
}

void TSetupStore::DeleteGroup(const std::string& kind, const std::string& module,
                              const std::string& key, long long id) {
  InTransaction(db_, file_, [&] {
    TStmt g(db_, file_,
            "SELECT 1 FROM groups WHERE id = ? AND kind = ? AND module = ? AND key = ?");
    g.Int(1, id).Text(2, kind).Text(3, module).Text(4, key);
    // An id not matching kind, module and key deletes nothing, so a stale or foreign id cannot
    // remove another key's group.
    if (!g.Step()) return;
    // Members are removed before the group row, all inside one transaction.
    TStmt(db_, file_, "DELETE FROM group_codes WHERE group_id = ?").Int(1, id).Run();
    TStmt(db_, file_, "DELETE FROM group_items WHERE group_id = ?").Int(1, id).Run();
    TStmt(db_, file_, "DELETE FROM groups WHERE id = ?").Int(1, id).Run();
  });
}

}  // namespace kestrin::outtools
