// The environment kestrin-sample writes: settings files, menu definitions and
// group files, and the database they lead to, read in the environment the
// tests share (tests/sample/SharedSample.h); the regeneration test writes a
// second environment.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "data/SampleCalendar.h"
#include "platform/IniFile.h"
#include "platform/SysUtils.h"
#include "services/datastore/DataStore.h"
#include "tests/sample/SharedSample.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

// Runs kestrin-sample with the arguments (shell-quoted by the caller); its exit code.
int RunGenerator(const std::string& args) {
  // Only the program path is quoted here; the arguments reach the shell as given, so callers quote
  // paths themselves, and all output is discarded.
  const std::string cmd = "'" + testing::SampleProgram() + "' " + args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status; a run that ends by signal maps to -1, which fails both the
  // 0 and the 2 checks.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binary mode keeps carriage returns for the line-ending check; a missing file yields an empty
// string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Empty fields are kept: the output starts with one empty field and each separator opens another,
// so empty input gives one empty field and a trailing separator a trailing empty one.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

struct TGroup {
  std::string Code, CaptionC, CaptionE, Shown;
};
struct TMenu {
  std::vector<TGroup> Groups;
  std::vector<std::vector<std::string>> Entries;  // thirteen fields each
};

// Reads a menu definition the way its format is documented.
TMenu ReadMenu(const std::string& path) {
  // Blank and '#' lines are skipped; a G line needs five fields and an E line fourteen, with the
  // tag dropped so entry field 0 is the group code. Wrong-sized lines are reported and left out,
  // so callers may index entries up to 12.
  TMenu m;
  for (const auto& raw : Split(Slurp(path), '\n')) {
    if (raw.empty() || raw[0] == '#') continue;
    const auto f = Split(raw, '|');
    if (f[0] == "G") {
      EXPECT_EQ(f.size(), 5u) << raw;
      if (f.size() == 5) m.Groups.push_back({f[1], f[2], f[3], f[4]});
    } else if (f[0] == "E") {
      EXPECT_EQ(f.size(), 14u) << raw;
      if (f.size() == 14) m.Entries.emplace_back(f.begin() + 1, f.end());
    } else {
      ADD_FAILURE() << "unexpected line in " << path << ": " << raw;
    }
  }
  return m;
}

// Slot of a name in a module list of 9-character slots: position of the match
// (from 1) divided by 9, rounded; -1 when blank or not found.
int Slot(const std::string& list, const std::string& name) {
  // Each list holds 8-character names plus a comma, so a match at position p lies in slot
  // round((p+1)/9): "STOCK_D " at position 9 of the SGP views gives round(10/9) = 1, and a match
  // at 0 gives 0.
  if (Trim(name).empty()) return -1;
  const auto pos = list.find(name);
  if (pos == std::string::npos) return -1;
  return static_cast<int>(std::lround((pos + 1) / 9.0));
}

// The empty field after a trailing comma is not counted, so the SGP view list has three slots.
int SlotCount(const std::string& list) {
  int n = 0;
  for (const auto& s : Split(list, ','))
    if (!Trim(s).empty()) ++n;
  return n;
}

struct TModuleLists {
  std::string Module, Views, Pickers, Fetchers;
};
// CEI has an empty view list, so its entries must all leave the view blank.
const TModuleLists kModules[] = {
    {"SGP", "STOCK_O ,STOCK_D ,FINRFIN ,", "SGPSTOCK,",
     "NODBDE  ,PGBLIST ,SGPEXBDE,FINBDE  ,RATBDE  ,FINBDE1 ,"},
    {"SFU", "STOCK_O ,STOCK_D ,FUND_FIN,", "STOCK   ,SINGLE  ,CROSS   ,SFUFUND ,SFUITM  ,SFUNFIN ,",
     "KBXBDE  ,NODBDE  ,FUNSHLR ,NODMUL  ,EXKBXBDE,"},
    {"CEI", "", "STOCK   ,SINGLE  ,CROSS   ,CCMDITM ,KBXCFUN", "KBXBDE  ,CCMDBDE ,"},
};

class SampleEnvironment : public ::testing::Test {
 protected:
  // The shared environment of the tests (written by the CTest fixture first).
  static void SetUpTestSuite() {
    // A trailing slash is stripped so the derived folders, and the root swapped in the settings
    // comparison, join with exactly one slash.
    root_ = testing::SharedSample().Root;
    if (!root_.empty() && root_.back() == '/') root_.pop_back();
    windows_ = root_ + "/windows/";
    data_ = root_ + "/data/";
    // The store is opened once per suite; release hands ownership to the static pointer that
    // TearDownTestSuite deletes.
    store_ = TDataStore::OpenFolder(data_).release();
  }
  static void TearDownTestSuite() {
    delete store_;
    store_ = nullptr;
  }

  static TMenu Menu(const std::string& module) { return ReadMenu(data_ + module + "MENU.TXT"); }

  static std::string root_, windows_, data_;
  static TDataStore* store_;
};

std::string SampleEnvironment::root_, SampleEnvironment::windows_, SampleEnvironment::data_;
TDataStore* SampleEnvironment::store_ = nullptr;

TEST_F(SampleEnvironment, RegeneratingGivesIdenticalFilesAndReplacesOldOnes) {
  // mkdtemp rewrites the X's in place and creates the folder, so the template must be a writable
  // array, not a literal.
  char tmpl[] = "/tmp/kestrin-sample-XXXXXX";
  const std::string other = mkdtemp(tmpl);
  // Leftovers of an older environment: damaged files to be replaced, a user file to be kept.
  fs::create_directories(other + "/data");
  fs::create_directories(other + "/windows");
  fs::create_directories(other + "/client");
  std::ofstream(other + "/data/kestrin.db") << "damaged";
  std::ofstream(other + "/data/SGPMENU.TXT") << "G|XX";
  std::ofstream(other + "/windows/MKCFG.INI") << "[EMKCFG]\r\nDEC=4\r\n";
  std::ofstream(other + "/client/KSTNFD.SAV") << "the user's own";

  ASSERT_EQ(RunGenerator("'" + other + "'"), 0);

  // Equal name sets show the regenerated data folder holds exactly the shared one's files.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(data_)) names.insert(e.path().filename().string());
  std::set<std::string> otherNames;
  for (const auto& e : fs::directory_iterator(other + "/data"))
    otherNames.insert(e.path().filename().string());
  EXPECT_EQ(otherNames, names);  // no temporary files left behind
  for (const auto& n : names)
    EXPECT_TRUE(Slurp(data_ + n) == Slurp(other + "/data/" + n)) << n << " differs";
  for (const char* n : {"MKCFG.INI", "BBSPATH.INI", "Kestrin.ini", "KSTN.INI"}) {
    std::string theirs = Slurp(other + "/windows/" + n);
    std::string mine = Slurp(windows_ + n);
    // The settings files embed their own root, so each occurrence of the second root becomes the
    // shared one before comparing.
    for (std::string::size_type p; (p = theirs.find(other)) != std::string::npos;)
      theirs.replace(p, other.size(), root_);
    EXPECT_EQ(theirs, mine) << n;
  }
  EXPECT_EQ(Slurp(other + "/client/KSTNFD.SAV"), "the user's own");
  fs::remove_all(other);
}

TEST_F(SampleEnvironment, SettingsFilesHoldTheDocumentedKeys) {
  const std::string w = windows_;
  struct Key {
    std::string File, Section, Name, Value;
  };
  const std::vector<Key> keys = {
      {"MKCFG.INI", "MKCFG", "PATH", w},
      {"MKCFG.INI", "EMKCFG", "NENU",
       "0103;0104;0105;XXXX;0200;0201;0202;XXXX;0306;0400;0401;0402;"},
      {"MKCFG.INI", "EMKCFG", "DATEFMT", "00"},
      {"MKCFG.INI", "EMKCFG", "NA", "0 "},
      {"MKCFG.INI", "EMKCFG", "DEC", "-1"},
      {"MKCFG.INI", "EMKCFG", "COM", "1"},
      {"MKCFG.INI", "EMKCFG", "GDEFW", "120"},
      {"MKCFG.INI", "EMKCFG", "GAUTO", "0"},
      {"MKCFG.INI", "EMKCFG", "SROW", "1"},
      {"MKCFG.INI", "EMKCFG", "SCOL", "1"},
      {"MKCFG.INI", "EMKCFG", "ACHECK", "0"},
      {"MKCFG.INI", "EMKCFG", "RANG_D", "30"},
      {"MKCFG.INI", "EMKCFG", "RANG_W", "24"},
      {"MKCFG.INI", "EMKCFG", "RANG_M", "12"},
      {"MKCFG.INI", "EMKCFG", "RANG_Q", "8"},
      {"MKCFG.INI", "EMKCFG", "RANG_Y", "4"},
      {"MKCFG.INI", "FONT", "CHARSET", "136"},
      {"MKCFG.INI", "FONT", "COLOR", "-2147483640"},
      {"MKCFG.INI", "FONT", "NAME", "細明體"},
      {"MKCFG.INI", "FONT", "SIZE", "9"},
      {"MKCFG.INI", "FONT", "HEIGHT", "-12"},
      {"MKCFG.INI", "FONT", "fsBold", "0"},
      {"MKCFG.INI", "FONT", "fsItalic", "0"},
      {"MKCFG.INI", "FONT", "fsUnderline", "0"},
      {"MKCFG.INI", "FONT", "fsStrikeOut", "0"},
      {"BBSPATH.INI", "PATH", "DBF", data_},
      {"BBSPATH.INI", "PATH", "CLIENT", root_ + "/client/"},
      {"Kestrin.ini", "INI", "FileName", w + "KSTN.INI"},
      {"Kestrin.ini", "INI", "ProgramPath", root_ + "/program/"},
      {"KSTN.INI", "Common", "LocalPort", "600"},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.File + " [" + k.Section + "] " + k.Name);
    // The default "<missing>" equals no expected value, so an absent key fails rather than passing
    // as empty.
    EXPECT_EQ(TIniFile(w + k.File).ReadString(k.Section, k.Name, "<missing>"), k.Value);
  }
  for (const char* f : {"MKCFG.INI", "BBSPATH.INI", "Kestrin.ini", "KSTN.INI"}) {
    // Equal counts of line feeds and carriage returns check the CRLF line endings.
    const std::string text = Slurp(w + f);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              std::count(text.begin(), text.end(), '\r'))
        << f;
  }
  // The chain a module follows: PATH + "BBSPATH.INI", then the folders it names.
  const std::string pathFile =
      TIniFile(w + "MKCFG.INI").ReadString("MKCFG", "PATH", "") + "BBSPATH.INI";
  EXPECT_TRUE(FileExists(pathFile));
  // The DBF folder read from that file plus kDataBaseFileName must lead to the database itself.
  EXPECT_TRUE(FileExists(TIniFile(pathFile).ReadString("PATH", "DBF", "") + kDataBaseFileName));
  EXPECT_TRUE(DirectoryExists(TIniFile(pathFile).ReadString("PATH", "CLIENT", "")));
  EXPECT_TRUE(DirectoryExists(TIniFile(w + "Kestrin.ini").ReadString("INI", "ProgramPath", "")));
}

TEST_F(SampleEnvironment, EveryMenuEntryNamesACataloguedTableOfItsModule) {
  std::set<std::string> reached;
  for (const auto& m : kModules) {
    for (const auto& e : Menu(m.Module).Entries) {
      // Entry fields used: 2 the frequency, 3 the four-character entry code, 12 the catalogue
      // table it opens.
      SCOPED_TRACE(m.Module + " " + e[3]);
      ASSERT_TRUE(store_->HasTable(e[12])) << e[12];
      const TDataTable& t = store_->Table(e[12]);
      EXPECT_EQ(t.Module, m.Module);
      // Only dated tables must share the entry's frequency; an undated table's Freq is not
      // compared.
      if (t.Dated) {
        EXPECT_EQ(t.Freq, e[2]);
      }
      EXPECT_EQ(e[3].size(), 4u);
      EXPECT_FALSE(store_->Codes(e[12]).empty());
      EXPECT_FALSE(store_->Items(e[12]).empty());
      reached.insert(e[12]);
    }
  }
  // The reverse direction: each catalogued table must be opened by at least one entry.
  for (const auto& t : store_->Tables())
    EXPECT_TRUE(reached.count(t.Name)) << t.Name << " is reached by no entry";
}

TEST_F(SampleEnvironment, EveryViewPickerAndFetcherSlotIsReached) {
  for (const auto& m : kModules) {
    SCOPED_TRACE(m.Module);
    const TMenu menu = Menu(m.Module);
    std::set<int> views, pickers, fetchers;
    std::set<std::string> groups;
    for (const auto& g : menu.Groups) groups.insert(g.Code);
    for (const auto& e : menu.Entries) {
      SCOPED_TRACE(e[3]);
      // Field 0 must name a group from a G line; fields 7, 11 and 8 name picker, fetcher and view,
      // and only the view may be blank.
      EXPECT_TRUE(groups.count(e[0]));
      EXPECT_NE(Slot(m.Pickers, e[7]), -1) << "picker " << e[7];
      EXPECT_NE(Slot(m.Fetchers, e[11]), -1) << "fetcher " << e[11];
      if (!Trim(e[8]).empty()) {
        EXPECT_NE(Slot(m.Views, e[8]), -1) << "view " << e[8];
      }
      // A blank view adds -1 to the set, which the slot loops below never look for since they
      // count from 0.
      views.insert(Slot(m.Views, e[8]));
      pickers.insert(Slot(m.Pickers, e[7]));
      fetchers.insert(Slot(m.Fetchers, e[11]));
    }
    // Each slot index from 0 to the count minus one must be used by some entry, so no listed view,
    // picker or fetcher goes unreached.
    for (int s = 0; s < SlotCount(m.Views); ++s) EXPECT_TRUE(views.count(s)) << "view slot " << s;
    for (int s = 0; s < SlotCount(m.Pickers); ++s)
      EXPECT_TRUE(pickers.count(s)) << "picker slot " << s;
    for (int s = 0; s < SlotCount(m.Fetchers); ++s)
      EXPECT_TRUE(fetchers.count(s)) << "fetcher slot " << s;
    // A hidden group with an entry shows that hiding works.
    bool hidden = false;
    for (const auto& g : menu.Groups)
      if (g.Shown == "0")
        for (const auto& e : menu.Entries) hidden = hidden || e[0] == g.Code;
    EXPECT_TRUE(hidden);
  }
}

TEST_F(SampleEnvironment, EntriesFitTheViewsThatOpenThem) {
  std::set<std::string> finCodes;
  for (const auto& e : Menu("SGP").Entries) {
    SCOPED_TRACE(e[3]);
    // Field 6 and whether the table is dated follow the view: STOCK_O opens undated tables,
    // STOCK_D and FINRFIN dated ones.
    EXPECT_EQ(e[7], "SGPSTOCK");
    if (e[8] == "STOCK_O " || e[8] == "STOCK_D ") {
      EXPECT_EQ(e[6], "2");
    }
    if (e[8] == "STOCK_O ") {
      EXPECT_FALSE(store_->Table(e[12]).Dated);
    }
    if (e[8] == "STOCK_D " || e[8] == "FINRFIN ") {
      EXPECT_TRUE(store_->Table(e[12]).Dated);
    }
    if (e[8] != "FINRFIN ") continue;
    EXPECT_EQ(e[6], "3");
    finCodes.insert(e[3]);
    // The fourth character chooses the statements: 3, 4, 7 consolidated; 8, 9, C the parent
    // company's.
    const char basis = e[3][3];
    // FIN3 selects the consolidated items and FINC the parent company's; a code such as FIN2
    // matches neither and checks no part.
    const std::string part = std::string("347").find(basis) != std::string::npos   ? "合並"
                             : std::string("89C").find(basis) != std::string::npos ? "母公司"
                                                                                   : "";
    if (!part.empty()) {
      EXPECT_FALSE(store_->Items(e[12], part).empty()) << part;
    }
  }
  for (const char* c : {"FIN2", "FIN3", "FIN4", "FIN7", "FIN8", "FIN9", "FINC"})
    EXPECT_TRUE(finCodes.count(c)) << c;
  std::set<std::string> sgpCodes;
  for (const auto& e : Menu("SGP").Entries) sgpCodes.insert(e[3]);
  EXPECT_TRUE(sgpCodes.count("FIC3") && sgpCodes.count("FIC4"));

  std::map<std::string, std::vector<std::string>> fund;
  // operator[] inserts an empty entry for an absent code, so fields are read with at(), which
  // throws and fails the test instead of reading past the end.
  for (const auto& e : Menu("SFU").Entries) fund[e[3]] = e;
  for (const char* c : {"FU11", "FU13", "FU15", "FU16"}) EXPECT_EQ(fund[c].at(8), "STOCK_O ") << c;
  const auto& ann = fund["FU17"];
  // The group code carries a trailing space, so joining it with the entry code checks both,
  // padding included.
  EXPECT_EQ(ann.at(0) + ann.at(3), "SF1 FU17");
  EXPECT_EQ(ann.at(8), "STOCK_D ");
  bool link = false;
  for (const auto& it : store_->Items(ann.at(12))) link = link || it.Link;
  EXPECT_TRUE(link);
  int standard = 0;
  for (const auto& [code, e] : fund) {
    // FUND_FIN entries use the SFUNFIN picker and entries without a view use SFUFUND, of which
    // there must be at least one.
    if (e[8] == "FUND_FIN") {
      EXPECT_EQ(e[7], "SFUNFIN ") << code;
    }
    if (Trim(e[8]).empty()) {
      EXPECT_EQ(e[7], "SFUFUND ") << code;
      ++standard;
    }
  }
  EXPECT_GT(standard, 0);

  std::set<std::string> freqs;
  for (const auto& e : Menu("CEI").Entries) {
    // CEI entries never open a view, and together cover exactly the frequencies D, W, M, Q and Y.
    EXPECT_TRUE(Trim(e[8]).empty()) << e[3];
    freqs.insert(e[2]);
  }
  EXPECT_EQ(freqs, (std::set<std::string>{"D", "W", "M", "Q", "Y"}));
}

TEST_F(SampleEnvironment, GroupFilesMapEntryCodesToGroupKeys) {
  for (const auto& m : kModules) {
    std::set<std::string> entries;
    for (const auto& e : Menu(m.Module).Entries) entries.insert(e[3]);
    // Each line is a four-character entry code, a space and a key of CG plus six digits in an
    // eight-character field; substr clamps at the line's end, so an unpadded key still parses.
    const auto lines = Split(Slurp(data_ + m.Module + "GRP.TXT"), '\n');
    int n = 0;
    for (const auto& line : lines) {
      if (line.empty()) continue;
      ++n;
      SCOPED_TRACE(line);
      ASSERT_GE(line.size(), 6u);
      EXPECT_TRUE(entries.count(line.substr(0, 4)));
      EXPECT_EQ(line[4], ' ');
      EXPECT_TRUE(std::regex_match(Trim(line.substr(5, 8)), std::regex("CG[0-9]{6}")));
    }
    // An empty group file would pass the per-line checks, so each module needs at least three
    // lines.
    EXPECT_GE(n, 3) << m.Module;
  }
}

TEST_F(SampleEnvironment, DailyDatesAreTradingDaysUpToTheEndDate) {
  for (const char* table : {"SGP_PRICE_D", "SFU_NAV_D", "CEI_IDX_D"}) {
    SCOPED_TRACE(table);
    const auto dates = store_->Dates(table);
    ASSERT_FALSE(dates.empty());
    EXPECT_EQ(dates.back(), "20261231");
    std::map<std::string, int> perYear;
    for (const auto& d : dates) {
      const int day = sample::DaysFromCivil(std::stoi(d.substr(0, 4)), std::stoi(d.substr(4, 2)),
                                            std::stoi(d.substr(6)));
      EXPECT_LT(sample::Weekday(day), 5) << d;
      EXPECT_FALSE(sample::IsHoliday(day)) << d;
      EXPECT_NE(d.substr(4), "0101");
      // Characters 4 to 6 reading 100 mean the tenth month with a day below 10, and character 7 at
      // most 7 narrows it to days 1 to 7: month-day 1007 fails, 1008 passes.
      EXPECT_FALSE(d.substr(4, 3) == "100" && d[7] <= '7') << d;  // National Day week
      ++perYear[d.substr(0, 4)];
    }
    // The daily tables span exactly five years, each with 230 to 250 trading days.
    EXPECT_EQ(perYear.size(), 5u);
    for (const auto& [year, n] : perYear) EXPECT_TRUE(n >= 230 && n <= 250) << year << ": " << n;
  }
}

TEST_F(SampleEnvironment, PeriodDatesFollowTheirFrequency) {
  const std::map<std::string, std::regex> forms = {{"D", std::regex("20[0-9]{6}")},
                                                   {"X", std::regex("20[0-9]{6}")},
                                                   {"W", std::regex("20[0-9]{6}")},
                                                   {"M", std::regex("20[0-9]{2}(0[1-9]|1[0-2])")},
                                                   {"Q", std::regex("20[0-9]{2}(03|06|09|12)")},
                                                   {"H", std::regex("20[0-9]{2}(06|12)")},
                                                   {"Y", std::regex("20[0-9]{2}")}};
  // Quarters and half-years must end on their closing months, as PeriodText names them; forms.at
  // throws on a frequency not listed.
  for (const auto& t : store_->Tables()) {
    SCOPED_TRACE(t.Name);
    const auto dates = store_->Dates(t.Name);
    if (!t.Dated) {
      // An undated table reports a single empty date rather than none.
      EXPECT_EQ(dates, std::vector<std::string>{""});
      continue;
    }
    for (const auto& d : dates) {
      ASSERT_TRUE(std::regex_match(d, forms.at(t.Freq))) << d;
      if (t.Freq != "W") continue;
      // A week is named by its last trading day: no trading day follows it in the same week.
      int day = sample::DaysFromCivil(std::stoi(d.substr(0, 4)), std::stoi(d.substr(4, 2)),
                                      std::stoi(d.substr(6)));
      EXPECT_TRUE(sample::IsTradingDay(day)) << d;
      // Walking forward while WeekKey stays the same visits the rest of the week: a week whose
      // Friday is a holiday is named by its Thursday.
      for (int next = day + 1; sample::WeekKey(next) == sample::WeekKey(day); ++next)
        EXPECT_FALSE(sample::IsTradingDay(next)) << d;
    }
  }
}

TEST_F(SampleEnvironment, SuspensionsLeaveGapsButNoQuoteFallsOutsideTradingDays) {
  const auto dates = store_->Dates("SGP_PRICE_D");
  const auto codes = store_->Codes("SGP_PRICE_D");
  std::vector<std::string> list;
  for (const auto& c : codes) list.push_back(c.Code);
  std::vector<size_t> traded(list.size(), 0), first(list.size(), dates.size());
  // The callback gets the code, item and date indexes of each stored cell; it counts each code's
  // quotes and keeps its earliest date index, which starts at the date count, a value no index
  // reaches.
  store_->Fetch({"SGP_PRICE_D", list, {"CLOSE"}, dates},
                [&](size_t c, size_t, size_t d, std::string_view) {
                  ++traded[c];
                  first[c] = std::min(first[c], d);
                });
  int gaps = 0;
  for (size_t c = 0; c < list.size(); ++c) {
    ASSERT_GT(traded[c], 0u) << list[c];
    // Counting from a code's first quote leaves out the days before it traded, so fewer quotes
    // than possible dates means a suspension gap; more than ten codes must have one.
    const size_t possible = dates.size() - first[c];
    EXPECT_LE(traded[c], possible);
    if (traded[c] < possible) ++gaps;
  }
  EXPECT_GT(gaps, 10);
}

TEST_F(SampleEnvironment, AnnouncementCellsLeadToTheirTexts) {
  const std::string table = "SFU_ANNOUNCE";
  const auto codes = store_->Codes(table);
  ASSERT_GT(codes.size(), 100u);
  const auto dates = store_->Dates(table);
  const TValueSlice s = store_->Fetch(
      {table, {codes[0].Code, codes[1].Code, codes[2].Code}, {"CONTENT", "TITLE"}, dates});
  int checked = 0;
  for (size_t c = 0; c < 3; ++c)
    for (size_t d = 0; d < dates.size(); ++d) {
      if (!s.Has(c, 0, d)) continue;
      const std::string& cell = s.Value(c, 0, d);
      // A content cell is the prefix, a number and a closing 頁; the number is the text between
      // them, with the final character taking 3 bytes in UTF-8.
      ASSERT_EQ(cell.rfind("公告內容:", 0), 0u) << cell;
      ASSERT_EQ(cell.substr(cell.size() - 3), "頁");
      const std::string number = cell.substr(std::string("公告內容:").size(),
                                             cell.size() - std::string("公告內容:").size() - 3);
      const auto text = store_->MemoText(table, "wdnr", StrToInt(number));
      ASSERT_TRUE(text.has_value()) << cell;
      // Item 1 is TITLE, so the memo text must contain the title fetched for the same cell.
      EXPECT_NE(text->find(s.Value(c, 1, d)), std::string::npos) << "the text carries its title";
      ++checked;
    }
  EXPECT_GT(checked, 10);
}

TEST_F(SampleEnvironment, CodesNamesAndDefaultDatesAreThere) {
  EXPECT_EQ(store_->Codes("SGP_PROFILE").size(), 300u);
  EXPECT_EQ(store_->Codes("SFU_PROFILE").size(), 150u);
  EXPECT_GE(store_->ModuleCodes("CEI").size(), 100u);
  for (const char* module : {"SGP", "SFU", "CEI"})
    for (const auto& c : store_->ModuleCodes(module)) {
      EXPECT_FALSE(c.NameC.empty()) << c.Code;
      EXPECT_FALSE(c.NameE.empty()) << c.Code;
    }
  for (const auto& t : store_->Tables()) {
    for (const auto& it : store_->Items(t.Name)) {
      // Each item has a type of N, D or C and both names.
      EXPECT_TRUE(it.Type == "N" || it.Type == "D" || it.Type == "C") << t.Name << " " << it.Item;
      EXPECT_FALSE(it.NameC.empty() || it.NameE.empty()) << t.Name << " " << it.Item;
    }
    if (!t.Dated) continue;
    // Each dated table must give four periods up to the data's end, and the daily prices thirty
    // ending on it.
    const auto last = store_->LastDates(t.Name, 4, "20261231");
    EXPECT_EQ(last.size(), 4u) << t.Name;
  }
  const auto days = store_->LastDates("SGP_PRICE_D", 30, "20261231");
  ASSERT_EQ(days.size(), 30u);
  EXPECT_EQ(days.back(), "20261231");
  // Dates of type D hold date texts.
  const TValueSlice listed =
      store_->Fetch({"SGP_PROFILE", {store_->Codes("SGP_PROFILE")[0].Code}, {"LISTED"}, {""}});
  EXPECT_TRUE(std::regex_match(listed.Value(0, 0, 0), std::regex("(19|20)[0-9]{6}")));
}

TEST_F(SampleEnvironment, ParentCompanyStatementsAreSmallerThanConsolidated) {
  const auto codes = store_->Codes("SGP_IS_Q");
  std::vector<std::string> list;
  // The first twenty codes are used, so the table must hold that many; wherever a consolidated
  // revenue exists the parent's must too, and be smaller.
  for (size_t k = 0; k < 20; ++k) list.push_back(codes[k].Code);
  const TValueSlice s = store_->Fetch({"SGP_IS_Q", list, {"REVENUE_C", "REVENUE_P"}, {"202503"}});
  int compared = 0;
  for (size_t c = 0; c < list.size(); ++c) {
    if (!s.Has(c, 0, 0)) continue;
    ASSERT_TRUE(s.Has(c, 1, 0)) << list[c];
    EXPECT_LT(StrToFloat(s.Value(c, 1, 0)), StrToFloat(s.Value(c, 0, 0))) << list[c];
    ++compared;
  }
  EXPECT_GT(compared, 10);
}

TEST(SampleProgram, RefusesBadArgumentsAndWritesNothing) {
  char tmpl[] = "/tmp/kestrin-args-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  // Each argument set must exit with 2; non-empty ones get the target folder appended, which must
  // never be created.
  for (const std::string args : {"", "--scale 0", "--scale x", "--scale", "--bogus", "a b"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(RunGenerator(args.empty() ? "" : args + " '" + dir + "/env'"), 2);
  }
  EXPECT_FALSE(fs::exists(dir + "/env"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kestrin
