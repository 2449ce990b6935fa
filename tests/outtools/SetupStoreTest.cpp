// The setup store on real SQLite files in a temporary client folder: setups
// and groups round trip with their lists, names are data whatever they hold,
// and a file that is not a setup store is reported and left untouched.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "platform/Application.h"
#include "services/outtools/OutTools.h"
#include "services/outtools/SetupDialogs.h"
#include "services/outtools/SetupStore.h"

namespace kestrin::outtools {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the system temp directory, named by process id and test
// name, so tests and concurrent runs never share a store file; client_ keeps a trailing "/"
// because StoreFile appends kStoreFile to it directly.
class SetupStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kestrin-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run with the same process id and test name, so every test
    // starts without a store file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    client_ = dir_.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string StoreFile() const { return client_ + kStoreFile; }
  // Reads the whole store file as raw bytes, so tests can compare it byte for byte before and
  // after the store has seen it.
  std::string ReadBytes() const {
    std::ifstream in(StoreFile(), std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
  }
  void WriteBytes(const std::string& bytes) const {
    // The temporary stream truncates the file and closes at the end of the statement, so the bytes
    // are on disk before the store is opened.
    std::ofstream(StoreFile(), std::ios::binary) << bytes;
  }
  fs::path dir_;
  std::string client_;
};

// The non-ASCII names and the blank and flag fields check that text and small numbers come back
// exactly as saved.
const TCorList kCodes{{"600000", "SGP_DAILY", "浦發銀行", "SPDB", 1},
                      {"600036", "SGP_DAILY", "招商銀行", "CMB", 0}};
const TCorList kCodes2{{"000001", "IDX", "上證指數", "SSE", 0}};
const TEdbList kItems{{"收盤價", "Close", "元", "CNY", "CLOSE", "SGP_DAILY", "", "N", 0},
                      {"公告", "Notice", "", "", "TEXT", "SFU_ANN", "合並", "C", 1}};

// Opening with create off must return nullptr and leave no file behind; only opening with create
// on makes the store.
TEST_F(SetupStoreTest, ReadingNeverCreatesTheStore) {
  EXPECT_EQ(TSetupStore::Open(client_, false), nullptr);
  EXPECT_FALSE(fs::exists(StoreFile()));
  EXPECT_NE(TSetupStore::Open(client_, true), nullptr);
  EXPECT_TRUE(fs::exists(StoreFile()));
}

// The names contain a quote, a path climb, the tab and ";" separators the setup record uses, and
// an empty string; each must be saved and found again as plain data.
TEST_F(SetupStoreTest, SetupsRoundTripWithTheirListsWhateverTheirNames) {
  // Names that would change a statement or a path if they were used as one.
  const std::vector<std::string> names{"季報 2026", "x'); DROP TABLE setups; --",
                                       "../../KSTNFD.SAV", "a\tb;c\"d", ""};
  {
    auto store = TSetupStore::Open(client_, true);
    for (size_t i = 0; i < names.size(); ++i)
      store->SaveSetup("SGP", names[i], "rec" + std::to_string(i) + "\t",
                       "2026121509300" + std::to_string(i), kCodes, kCodes2, kItems);
    // Same name as the first SGP setup but another module, so setups are keyed by module and name
    // together.
    store->SaveSetup("SFU", names[0], "fund\t", "20261215093000", {}, {}, {});
  }
  // The writing store was destroyed at the end of the block above, so reopening without create
  // shows the setups reached the file.
  auto store = TSetupStore::Open(client_, false);  // reopened: it was written to disk
  ASSERT_NE(store, nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    std::string record;
    TCorList codes, codes2;
    TEdbList items;
    ASSERT_TRUE(store->LoadSetup("SGP", names[i], record, codes, codes2, items)) << names[i];
    EXPECT_EQ(record, "rec" + std::to_string(i) + "\t");
    EXPECT_EQ(codes, kCodes);
    EXPECT_EQ(codes2, kCodes2);
    EXPECT_EQ(items, kItems);
  }
  // Each module sees its own setups only, newest first.
  const auto sgp = store->Setups("SGP");
  // The names were saved with times ending 0 to 4, so newest first puts the last name in front and
  // the first at the back.
  ASSERT_EQ(sgp.size(), names.size());
  EXPECT_EQ(sgp.front().Name, names.back());
  EXPECT_EQ(sgp.back().Name, names.front());
  ASSERT_EQ(store->Setups("SFU").size(), 1u);
  std::string record;
  TCorList codes, codes2;
  TEdbList items;
  EXPECT_TRUE(store->LoadSetup("SFU", names[0], record, codes, codes2, items));
  EXPECT_EQ(record, "fund\t");
  EXPECT_TRUE(codes.empty() && codes2.empty() && items.empty());
  // No CEI setup exists; the load fails and the out parameters keep what the SFU load put there.
  EXPECT_FALSE(store->LoadSetup("CEI", names[0], record, codes, codes2, items));
  EXPECT_EQ(record, "fund\t");  // a setup not found changes nothing
}

TEST_F(SetupStoreTest, SavingANameAgainReplacesItAndOrdersItNewest) {
  auto store = TSetupStore::Open(client_, true);
  store->SaveSetup("SGP", "a", "1\t", "20261215090000", kCodes, {}, kItems);
  store->SaveSetup("SGP", "b", "2\t", "20261215090000", {}, {}, {});
  // Both saves carry the same time string, so the order falls back to which save came later.
  EXPECT_EQ(store->Setups("SGP").front().Name, "b");  // same second: the later save first
  // Re-saving "a" replaces its record and all three lists, and moves it to the front as the newest
  // save.
  store->SaveSetup("SGP", "a", "3\t", "20261215090000", {kCodes[1]}, {}, {});
  const auto list = store->Setups("SGP");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, "a");
  std::string record;
  TCorList codes, codes2;
  TEdbList items;
  ASSERT_TRUE(store->LoadSetup("SGP", "a", record, codes, codes2, items));
  EXPECT_EQ(record, "3\t");
  EXPECT_EQ(codes, TCorList{kCodes[1]});
  EXPECT_TRUE(items.empty());  // the old lists went with the old record
  store->DeleteSetup("SGP", "a");
  EXPECT_FALSE(store->HasSetup("SGP", "a"));
  EXPECT_TRUE(store->HasSetup("SGP", "b"));
}

TEST_F(SetupStoreTest, GroupsByKindModuleAndKey) {
  auto store = TSetupStore::Open(client_, true);
  const std::string key = "CG'0001";
  // The key holds a quote; each save with id 0 returns a new id, which later loads and deletes
  // use.
  const long long banks = store->SaveCodeGroup("SGP", key, 0, "銀行", kCodes);
  const long long other = store->SaveCodeGroup("SGP", "CG000002", 0, "Other", kCodes2);
  const long long close = store->SaveItemGroup("SGP", "SG03FIN3", 0, "Prices", kItems);
  EXPECT_NE(banks, other);
  ASSERT_EQ(store->Groups(kCodeGroup, "SGP", key).size(), 1u);
  EXPECT_EQ(store->Groups(kCodeGroup, "SGP", key)[0].Name, "銀行");
  EXPECT_TRUE(store->Groups(kItemGroup, "SGP", key).empty());
  EXPECT_TRUE(store->Groups(kCodeGroup, "SFU", key).empty());

  TCorList codes;
  ASSERT_TRUE(store->LoadCodeGroup("SGP", key, banks, codes));
  EXPECT_EQ(codes, kCodes);
  // A group id is only found together with the key it was saved under.
  EXPECT_FALSE(store->LoadCodeGroup("SGP", "CG000002", banks, codes));  // another key's group
  TEdbList items;
  ASSERT_TRUE(store->LoadItemGroup("SGP", "SG03FIN3", close, items));
  EXPECT_EQ(items, kItems);

  // Saving a group again replaces its name and members.
  EXPECT_EQ(store->SaveCodeGroup("SGP", key, banks, "Banks", {kCodes[0]}), banks);
  ASSERT_TRUE(store->LoadCodeGroup("SGP", key, banks, codes));
  EXPECT_EQ(codes, TCorList{kCodes[0]});
  EXPECT_EQ(store->Groups(kCodeGroup, "SGP", key)[0].Name, "Banks");
  store->DeleteGroup(kCodeGroup, "SGP", key, banks);
  EXPECT_TRUE(store->Groups(kCodeGroup, "SGP", key).empty());
  EXPECT_EQ(store->Groups(kCodeGroup, "SGP", "CG000002").size(), 1u);
}

// A file that is not a setup store: its bytes before and after.
struct TBadStore {
  const char* what;
  std::function<std::string(const std::string& goodStore)> bytes;
};

TEST_F(SetupStoreTest, AFileThatIsNotASetupStoreIsReportedAndLeftAlone) {
  {
    auto store = TSetupStore::Open(client_, true);
    // Fifty setups with 400-byte records grow the file well past its first 4096 bytes, so damage
    // after that offset falls on data rather than the file header.
    for (int i = 0; i < 50; ++i)
      store->SaveSetup("SGP", "s" + std::to_string(i), std::string(400, 'x'), "20261215090000",
                       kCodes, kCodes2, kItems);
  }
  const std::string good = ReadBytes();
  const std::vector<TBadStore> cases{
      {"text", [](const std::string&) { return std::string("my notes, not a database\n"); }},
      {"damaged pages",
       [](const std::string& g) {
         std::string b = g;
         // Every seventh byte after 4096 is overwritten while the start of the file stays intact,
         // so the file still looks like a database until a damaged page is read.
         for (size_t i = 4096; i < b.size(); i += 7) b[i] = static_cast<char>(0xA5);
         return b;
       }},
      {"cut short", [](const std::string& g) { return g.substr(0, g.size() / 2 + 100); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bad = c.bytes(good);
    WriteBytes(bad);
    try {
      // Open may succeed on such a file; then the save or one of the loads must throw, and
      // reaching the end of the block without an exception is a failure.
      auto store = TSetupStore::Open(client_, true);
      // Some damage shows only when the damaged part is read.
      store->SaveSetup("SGP", "new", "r\t", "20261215100000", kCodes, {}, {});
      for (const auto& s : store->Setups("SGP")) {
        std::string r;
        TCorList a, b2;
        TEdbList i;
        store->LoadSetup("SGP", s.Name, r, a, b2, i);
      }
      ADD_FAILURE() << "the damaged store was used";
    } catch (const EStoreError& e) {
      EXPECT_NE(std::string(e.what()).find("KSTNFD.SAV cannot be used"), std::string::npos)
          << e.what();
    }
    // Whatever happened, the store must not have rewritten or repaired the bad file.
    EXPECT_EQ(ReadBytes(), bad);
  }

  // Another program's database.
  fs::remove(StoreFile());
  // A valid SQLite database without the store's tables must be refused at Open itself.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  const std::string foreign = ReadBytes();
  try {
    TSetupStore::Open(client_, true);
    ADD_FAILURE() << "another program's database was taken for a store";
  } catch (const EStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("not a setup store"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(), foreign);
}

// The scripted presenter, telling the pointer's shape to another thread.
struct TWatchedPresenter : ScriptedPresenter {
  std::atomic<int> Shape{crDefault};
  void CursorChanged(int cursor) override {
    ScriptedPresenter::CursorChanged(cursor);
    Shape = cursor;
  }
};

// Another program holding the store locked (an exclusive transaction) for a
// while; it notes whether the pointer was busy half-way through.
class TLockHolder {
 public:
  // The constructor waits on the promise until the other connection holds its exclusive
  // transaction, so the save that follows always meets the lock.
  TLockHolder(const std::string& file, std::chrono::milliseconds hold, TWatchedPresenter& p) {
    std::promise<void> locked;
    std::future<void> ready = locked.get_future();
    // The lambda is mutable because set_value changes the promise it owns; the thread samples the
    // pointer half-way through the hold, then commits and closes.
    thread_ = std::thread([this, file, hold, &p, locked = std::move(locked)]() mutable {
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
      locked.set_value();
      std::this_thread::sleep_for(hold / 2);
      busySeen_ = p.Shape == crHourGlass;
      std::this_thread::sleep_for(hold / 2);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    });
    ready.wait();
  }
  // Joining here means leaving the block waits until the lock has been released.
  ~TLockHolder() { thread_.join(); }
  bool BusySeen() const { return busySeen_; }

 private:
  std::thread thread_;
  std::atomic<bool> busySeen_{false};
};

class SetupSaveTest : public SetupStoreTest {
 protected:
  // The presenter is installed before anything runs, and an "old" setup is saved so the store file
  // exists for the lock holder to open and for chmod to act on.
  void SetUp() override {
    SetupStoreTest::SetUp();
    auto p = std::make_unique<TWatchedPresenter>();
    presenter_ = p.get();
    // Application takes ownership; presenter_ stays usable until TearDown clears the presenter.
    Application()->SetPresenter(std::move(p));
    TSetupStore::Open(client_, true)
        ->SaveSetup("SGP", "old", "r\t", "20261215090000", kCodes, {}, kItems);
  }
  void TearDown() override {
    Application()->SetPresenter(nullptr);
    SetupStoreTest::TearDown();
  }
  // Saves under the name through the save dialog, as a module does; the name
  // comes back empty when nothing was saved.
  std::string Save(const std::string& lang, const std::string& name) {
    // The queued answer fills in the name and clicks OK in the save dialog that SaveToEXP1_Excl
    // shows.
    presenter_->QueueModal([name](TCustomForm& f) {
      auto& dialog = dynamic_cast<TSaveSetupDialog&>(f);
      dialog.edtName->Text = name;
      dialog.BitOK->Click();
      return static_cast<int>(mrNone);
    });
    std::string used, record = "r\t";
    TCorList codes = kCodes, codes2;
    TEdbList items = kItems;
    SaveToEXP1_Excl(0, lang, client_, "SGP", used, record, codes, codes2, items);
    // Clearing the queue keeps an unused answer from reaching a later modal form.
    presenter_->ClearQueue();
    return used;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : presenter_->Messages()) texts.push_back(m.Text);
    return texts;
  }
  bool Stored(const std::string& name) const {
    return TSetupStore::Open(client_, false)->HasSetup("SGP", name);
  }
  TWatchedPresenter* presenter_ = nullptr;
};

// The first lock lasts 3 s: the save must take at least 2.5 s, show the hourglass at the 1.5 s
// mark, store the setup, give no message and restore the default pointer.
TEST_F(SetupSaveTest, ALockIsWaitedForWithTheBusyPointerThenTheUserLearnsWhetherItSaved) {
  using namespace std::chrono_literals;
  {
    // Held longer than a store used to wait: the save waits, then saves.
    TLockHolder lock(StoreFile(), 3s, *presenter_);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Save("C", "季報"), "季報");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_TRUE(lock.BusySeen());
  }
  EXPECT_TRUE(presenter_->Messages().empty());
  EXPECT_TRUE(Stored("季報"));
  EXPECT_EQ(presenter_->Cursor(), crDefault);
  {
    // Held past the wait: one box says so in the module's language.
    TLockHolder lock(StoreFile(), std::chrono::milliseconds(kLockWaitMs) + 1500ms, *presenter_);
    EXPECT_EQ(Save("E", "lost"), "");
  }
  // Language "E" gives the English box naming the store file.
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "The setup was not saved: another program kept the setup store " +
                            StoreFile() + " locked for more than 8 seconds. Try again later."});
  EXPECT_FALSE(Stored("lost"));
  EXPECT_TRUE(Stored("季報"));
  EXPECT_EQ(presenter_->Cursor(), crDefault);
}

TEST_F(SetupSaveTest, AStoreThatCannotBeWrittenSaysTheSetupWasNotSaved) {
  // Read-only for this user: as root the file is made immutable, which root
  // also respects; where that is not supported the test cannot make one.
  const bool root = geteuid() == 0;
  const std::string file = StoreFile();
  if (root ? std::system(("chattr +i '" + file + "' 2>/dev/null").c_str()) != 0
           : ::chmod(file.c_str(), 0444) != 0)
    GTEST_SKIP() << "the store file cannot be made read-only here (chattr +i failed)";
  EXPECT_EQ(Save("C", "ro"), "");
  // The flag is cleared again so TearDown can delete the folder.
  if (root) std::system(("chattr -i '" + file + "'").c_str());
  // Language "C" gives the message in Chinese, naming both the setup and the store file.
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"設定「ro」未儲存: 設定檔 " + file + " 無法寫入 (唯讀)。"});
  EXPECT_FALSE(Stored("ro"));
}

}  // namespace
}  // namespace kestrin::outtools
