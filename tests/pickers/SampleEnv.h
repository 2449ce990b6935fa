// The sample environment the picker, fetcher, module-view and desktop tests
// read (the shared one of SharedSample.h), and small helpers over it. On the
// server backend the same sample is read from the test run's database server.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/Records.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/datastore/DataStore.h"
#include "tests/sample/SharedSample.h"

namespace kestrin::testing {

// The sample database file, read directly by tests as the reference.
inline std::string SampleDatabaseFile() {
  static const std::string file = SharedSample().Data + kDataBaseFileName;
  return file;
}

// The environment the tests read: the SQLite sample, or the same sample on
// the database server when CTest runs the program on that backend.
inline const sample::TSampleLayout& SampleEnv() {
  static const sample::TSampleLayout layout =
      ServerBackend() ? SharedServerSample() : SharedSample();
  return layout;
}

// A private copy of the sample's Windows folder at dir, its paths pointing at
// the copy (forms write their settings back there), made the Windows folder
// of the process.
inline void UsePrivateWindowsFolder(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string shared = SampleEnv().Windows;
  const std::string own = dir.string() + "/";
  for (const auto& f : fs::directory_iterator(shared)) {
    std::ifstream in(f.path(), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    for (size_t at = 0; (at = text.find(shared, at)) != std::string::npos; at += own.size())
      text.replace(at, shared.size(), own);
    std::ofstream(dir / f.path().filename(), std::ios::binary) << text;
  }
  setenv("KESTRIN_WINDIR", dir.c_str(), 1);
}

// The entries of a module's menu definition in the sample.
inline TMenuEntryList MenuEntries(const std::string& module) {
  const std::string file = MenuDefinitionFileName(module, SampleEnv().Data);
  TMenuGroupList groups;
  TMenuEntryList entries;
  ParseMenuDefinition(ReadFileText(file), file, groups, entries);
  return entries;
}

inline TsysMenu MenuEntry(const std::string& module, const std::string& entryCode) {
  for (const auto& e : MenuEntries(module))
    if (e.EntryCode() == entryCode) return e;
  ADD_FAILURE() << "no entry " << entryCode << " in " << module;
  return {};
}

// The selection context text a module builds for an entry.
inline std::string SelectionContext(const TsysMenu& e) {
  return SampleEnv().Data + "\t" + e.GroupCode() + "\t" + e.EntryCode() + "\t" + e.Freq() + "\t" +
         e.PickerOptions() + "\t" + e.PickerParam() + "\t" + SampleEnv().Client + "\t";
}

inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

inline std::vector<std::string> CodesOf(const TCorList& l) {
  std::vector<std::string> v;
  for (const auto& r : l) v.push_back(r.Code);
  return v;
}

inline std::vector<std::string> CodesOf(const TEdbList& l) {
  std::vector<std::string> v;
  for (const auto& r : l) v.push_back(r.Code);
  return v;
}

// A value read from the database file with SQLite directly, not through the
// data store: nullopt when the table holds no such cell.
class TDirectReader {
 public:
  TDirectReader() {
    sqlite3_open_v2(SampleDatabaseFile().c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  }
  ~TDirectReader() { sqlite3_close(db_); }
  TDirectReader(const TDirectReader&) = delete;
  TDirectReader& operator=(const TDirectReader&) = delete;

  std::optional<std::string> Value(const std::string& table, const std::string& code,
                                   const std::string& item, const std::string& date) {
    const std::string sql =
        "SELECT value FROM \"" + table + "\" WHERE code = ?1 AND item = ?2 AND date = ?3";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, item.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, date.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> v;
    if (sqlite3_step(st) == SQLITE_ROW)
      v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return v;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Every test starts with a fresh scripted presenter.
class SampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)SampleEnv();
    Application()->SetPresenter(nullptr);
    store = TDataStore::OpenFolder(SampleEnv().Data);
  }
  ScriptedPresenter& Presenter() { return *Application()->Scripted(); }
  std::vector<std::string> MessageTexts() {
    std::vector<std::string> v;
    for (const auto& m : Presenter().Messages()) v.push_back(m.Text);
    return v;
  }
  std::unique_ptr<TDataStore> store;
};

}  // namespace kestrin::testing
