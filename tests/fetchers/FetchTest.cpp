// The fetcher packages against the sample environment, through a sink that
// records what a fetch hands over (no window): every entry of the three
// modules fetched in every layout and checked against the database read
// directly; then the page choice, statement bases, weekly dates, texts split
// into lines, announcements, progress and stops, and failures.
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "data/SampleCalendar.h"
#include "host/headless/DialogAnswers.h"
#include "services/coreutil/TextUtil.h"
#include "services/corpfetch/CorpFetch.h"
#include "services/fundfetch/FundFetch.h"
#include "services/pickkit/DateLists.h"
#include "services/pickkit/PickKit.h"
#include "services/quotefetch/QuoteFetch.h"
#include "tests/pickers/SampleEnv.h"

namespace kestrin::testing {
namespace {

// Option script that every fresh table holds in cell (0,0). CheckGrid expects a fetched table's
// corner cell to begin with it, and a failed fetch must leave it there unchanged.
const std::string kOption = "NA0 ;DT00;SR1;SC1;SORTN0;DEC-1;CMA1;";

using Fetcher = std::function<void(const TFetchRequest&, TFetchSink&, const std::string& table,
                                   const std::string& freq)>;

// The fetcher a module calls for a fetcher code; empty when it calls none.
Fetcher FetcherOf(const std::string& module, const std::string& code) {
  // Codes are compared exactly after trimming, so padding around a menu entry's fetcher code does
  // not hide its fetcher.
  const std::string c = Trim(code);
  // Adapts a fetcher that takes request, sink and table to the four-argument Fetcher. The
  // frequency argument is dropped.
  auto two = [](void (*f)(const TFetchRequest&, TFetchSink&, const std::string&)) -> Fetcher {
    return [f](const TFetchRequest& r, TFetchSink& s, const std::string& t, const std::string&) {
      f(r, s, t);
    };
  };
  // Adapts a fetcher that takes only the request and sink. Table and frequency are both dropped,
  // so such fetchers must find the table from the request's own records.
  auto none = [](void (*f)(const TFetchRequest&, TFetchSink&)) -> Fetcher {
    return [f](const TFetchRequest& r, TFetchSink& s, const std::string&, const std::string&) {
      f(r, s);
    };
  };
  // SGP and SFU are matched by name. Every other module falls to the quote fetchers.
  if (module == "SGP") {
    if (c == "NODBDE") return two(corpfetch::PUTNODBDE);
    // Fetchers that already take all four arguments convert to the std::function directly.
    if (c == "PGBLIST") return corpfetch::PUTFSHLRBDE;
    if (c == "SGPEXBDE") return corpfetch::PUTEXKBXBDE;
    if (c == "FINBDE") return corpfetch::PUTFINBDE;
    if (c == "RATBDE") return corpfetch::PUTRATBDE;
    if (c == "FINBDE1") return corpfetch::PUTFINBDE1;
  } else if (module == "SFU") {
    if (c == "NODBDE") return two(fundfetch::PUTNODBDE);
    if (c == "FUNSHLR") return fundfetch::PUTFSHLRBDE;
    if (c == "NODMUL") return two(fundfetch::PUTNODMUL);
    if (c == "EXKBXBDE") return fundfetch::PUTEXKBXBDE;
  } else {
    if (c == "KBXBDE") return none(quotefetch::PutKBXBDE);
    if (c == "CCMDBDE") return none(quotefetch::PutKBXCMDBDE);
  }
  // An empty Fetcher tells the caller to skip the entry.
  return {};
}

// Only SFU uses the fund mark; every other module, including CEI, expects the corporate one.
std::string LinkMarkOf(const std::string& module) {
  return module == "SFU" ? "FTT" : "COR";
}

// Name plus the qualifier in parentheses when the trimmed qualifier is not blank. For example,
// name "Close" with qualifier "adj" gives "Close(adj)". The untrimmed qualifier is what gets
// appended.
std::string ItemTitle(const TEdbRec& r, bool chinese) {
  const std::string& q = chinese ? r.QualC : r.QualE;
  return (chinese ? r.NameC : r.NameE) + (Trim(q).empty() ? "" : "(" + q + ")");
}

// A sink that keeps what a fetch hands it: the table (4 × 4 empty cells with
// the option script until a fetch gives one, as the module's master grid
// comes), every progress report, and how often it was asked to stop. Stop
// answers the question; by default the fetch runs to its end.
class TRecordingSink : public TFetchSink {
 public:
  // Starts out holding the same 4 × 4 table that Reset gives, so a sink that is never reset still
  // looks like a fresh grid.
  TRecordingSink() { Reset(); }
  // Called before each fetch through NewTable. It clears the counters so each fetch's table,
  // reports and questions are counted on their own.
  void Reset() {
    table_ = TCellBlock(4, 4);
    table_.SetCell(0, 0, kOption);
    Tables = 0;
    Progressed.clear();
    Asked = 0;
  }
  // Replaces the whole table and counts the hand-over. Tests expect exactly one per fetch, or none
  // when a list is empty.
  void Table(TCellBlock&& cells) override {
    table_ = std::move(cells);
    ++Tables;
  }
  // Records the report and marks that the next question follows a code coming in.
  void Progress(size_t done, size_t total) override {
    Progressed.emplace_back(done, total);
    afterProgress_ = true;
  }
  // Counts every question and asks Stop only when one is set. It clears the after-progress mark,
  // so only the first question after a report sees it true.
  bool StopRequested() override {
    ++Asked;
    const bool stop = Stop && Stop();
    afterProgress_ = false;
    return stop;
  }
  // Whether the question comes right after a progress report (a code came
  // in), not while a database server works on the statement.
  bool AfterProgress() const { return afterProgress_; }

  // Size and cell reads pass through to the kept table.
  int ColCount() const { return table_.ColCount(); }
  int RowCount() const { return table_.RowCount(); }
  std::string_view Cell(int col, int row) const { return table_.Cell(col, row); }
  // Codes in, by the last report.
  size_t Done() const { return Progressed.empty() ? 0 : Progressed.back().first; }

  // Fields are public so tests can read the counts and set Stop between fetches.
  int Tables = 0;  // tables handed over
  std::vector<std::pair<size_t, size_t>> Progressed;
  int Asked = 0;
  // Empty by default, so StopRequested answers false and the fetch runs to its end.
  std::function<bool()> Stop;

 private:
  // Holds either the reset table or the last one handed over.
  TCellBlock table_;
  // Set by Progress and cleared by StopRequested.
  bool afterProgress_ = false;
};

// The type of a data cell by the framework's cell type rule.
std::string CellType(const TRecordingSink& g, int col, int row, int layout, int dim) {
  // An FT script in the option cell wins for the whole table, and its first character is the type.
  std::string ft = PassScript(g.Cell(0, 0), "FT");
  if (!ft.empty()) return ft.substr(0, 1);
  // Otherwise the script sits on column headers or row headers, by dimension and layout. With dim
  // 4 or more, layouts 0, 10 and 30 carry it by column. Below 4, layouts 0 and 20 do.
  const bool byColumn =
      dim >= 4 ? (layout == 0 || layout == 10 || layout == 30) : (layout == 0 || layout == 20);
  ft = PassScript(byColumn ? g.Cell(col, 0) : g.Cell(0, row), "FT");
  // The length guard keeps an empty script as an empty type instead of reading past it.
  return ft.substr(0, std::min<size_t>(1, ft.size()));
}

// What runs along a line, by layout code: 'c' codes, 'i' items, 'd' dates,
// 'p' code and date pairs; the page dimension or '-'.
struct TLayoutRow {
  // Code is the layout code that CheckGrid looks up; it must appear in kLayouts or the lookup
  // dereferences the end.
  int Code;
  char Page, Rows, Cols;
};
// Layouts 30 and 31 have no page dimension. Their code and date pairs run along one side,
// code-major.
const TLayoutRow kLayouts[] = {{0, 'c', 'd', 'i'},  {1, 'c', 'i', 'd'},  {10, 'i', 'd', 'c'},
                               {11, 'i', 'c', 'd'}, {20, 'd', 'c', 'i'}, {21, 'd', 'i', 'c'},
                               {30, '-', 'p', 'i'}, {31, '-', 'i', 'p'}};

// Fixture that holds the request's lists and the recording sink, so each test edits the lists and
// then fetches.
class FetchTest : public SampleTest {
 protected:
  // Puts the sink back to the blank 4 × 4 table with the option script.
  void NewTable() { sink.Reset(); }
  // Reads the current folder, dates, items and codes when called. Tests therefore change those
  // members before building the request.
  TFetchRequest Args(int layout, int combo, const std::string& viewOption,
                     const std::string& dim) const {
    return {"C", folder, layout, combo, viewOption, dim, kOption, dates, items, codes};
  }
  // The entry's lists as its loader gives them, cut to a few codes, items of
  // every type, and its latest dates.
  void LoadEntry(const std::string& module, const TsysMenu& e) {
    // Full lists as the entry's loader gives them, before they are cut down.
    TCorList allCodes;
    TEdbList allItems;
    pick::LoadEntryLists(module, SampleEnv().Data, e.GroupCode(), e.EntryCode(),
                         pick::TCodeFilter::All, allCodes, allItems);
    codes.clear();
    items.clear();
    // Takes the first, middle and last codes, skipping a repeat of the code just taken. Two codes
    // give indices 0, 1, 1 and keep two. An empty list yields nothing because each index fails the
    // bounds check, including the wrapped size-1.
    for (size_t k : {size_t{0}, allCodes.size() / 2, allCodes.size() - 1})
      if (k < allCodes.size() && (codes.empty() || codes.back().Code != allCodes[k].Code))
        codes.push_back(allCodes[k]);
    // Keeps the first item, the last item and each item that brings a new type. The first item's
    // type is never inserted, so the next item of that same type is kept as well.
    std::set<std::string> types;
    for (size_t k = 0; k < allItems.size(); ++k)
      if (k == 0 || k + 1 == allItems.size() || types.insert(allItems[k].Type).second)
        items.push_back(allItems[k]);
    // Fills the dates for the entry's frequency with this range, counting back from the given day.
    IniExpDList(e.Freq(), SampleEnv().Data, e.TableName(), dates, TDateRang{4, 4, 4, 4, 4},
                "20261231");
  }

  // Checks the table of a fetch against the database read directly.
  // readItem gives the item code whose values a record's cells hold.
  void CheckGrid(const std::string& table, int layout, int combo, int dim,
                 const std::string& linkMark,
                 std::function<std::string(const TEdbRec&)> readItem = {}) {
    // Each failure is tagged with the layout and combo that produced it.
    SCOPED_TRACE("layout " + std::to_string(layout) + " combo " + std::to_string(combo));
    const TDataTable& t = store->Table(table);
    // The layout must be one listed in kLayouts; find_if's result is dereferenced without a check.
    const TLayoutRow L = *std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                       [&](const TLayoutRow& l) { return l.Code == layout; });
    // The combo index chooses the page when it is in range; otherwise the page is the first entry,
    // or the last for dates. For example, combo 99 over 5 dates gives index 4, and combo -1 over 3
    // codes gives 0.
    auto page = [&](size_t n, bool last) -> size_t {
      return combo >= 0 && static_cast<size_t>(combo) < n ? static_cast<size_t>(combo)
             : last                                       ? n - 1
                                                          : 0;
    };
    // Indices of the codes and items the table should show: only the page's one when that list is
    // the page dimension, otherwise all.
    std::vector<size_t> C, I;
    std::vector<std::string> D;
    for (size_t k = 0; k < codes.size(); ++k)
      if (L.Page != 'c' || k == page(codes.size(), false)) C.push_back(k);
    for (size_t k = 0; k < items.size(); ++k)
      if (L.Page != 'i' || k == page(items.size(), false)) I.push_back(k);
    // An undated table has a single empty date, so every cell still resolves to one date.
    if (!t.Dated)
      D = {""};
    else if (L.Page == 'd')
      D = {dates[page(dates.size(), true)].Date};
    else
      for (const auto& d : dates) D.push_back(d.Date);

    // Line count along a side. 'p' counts every code and date pair.
    auto count = [&](char dim) {
      return dim == 'c'   ? C.size()
             : dim == 'i' ? I.size()
             : dim == 'd' ? D.size()
                          : C.size() * D.size();
    };
    // -1 marks a dimension that the line does not fix.
    struct TPos {
      long c = -1, i = -1, d = -1;
    };
    // Maps the k-th line of a side to a position. For pairs, the code comes first: with 3 dates, k
    // = 4 gives code 1 and date 1.
    auto at = [&](char dim, size_t k) {
      TPos p;
      if (dim == 'c') p.c = static_cast<long>(k);
      if (dim == 'i') p.i = static_cast<long>(k);
      if (dim == 'd') p.d = static_cast<long>(k);
      if (dim == 'p') p.c = static_cast<long>(k / D.size()), p.d = static_cast<long>(k % D.size());
      return p;
    };
    // Titles of a line in both languages.
    auto titles = [&](const TPos& p) -> std::pair<std::string, std::string> {
      const std::string date = p.d >= 0 ? D[static_cast<size_t>(p.d)] : "";
      if (p.c >= 0) {
        const TCorRec& r = codes[C[static_cast<size_t>(p.c)]];
        // A code line carries the date after its name only when the line also fixes a date in a
        // dated table.
        if (p.d < 0 || !t.Dated) return {r.NameC, r.NameE};
        return {r.NameC + " " + date, r.NameE + " " + date};
      }
      if (p.i >= 0)
        return {ItemTitle(items[I[static_cast<size_t>(p.i)]], true),
                ItemTitle(items[I[static_cast<size_t>(p.i)]], false)};
      // A line fixing neither code nor item is titled by the table's descriptions when undated, or
      // by its date in both languages.
      if (!t.Dated) return {t.DescC, t.DescE};
      return {date, date};
    };

    // A side with no lines is still one line wide, so the grid is at least 4 × 4.
    const size_t rows = count(L.Rows), cols = count(L.Cols);
    // Three header rows and columns come before the data. For example, 2 data rows give a row
    // count of 5.
    ASSERT_EQ(sink.RowCount(), 3 + static_cast<int>(std::max<size_t>(rows, 1)));
    ASSERT_EQ(sink.ColCount(), 3 + static_cast<int>(std::max<size_t>(cols, 1)));
    const TPos pagePos = L.Page == '-' ? TPos{} : at(L.Page, 0);
    // Corner cells (1,1) and (2,2) hold the page's titles, or the table's descriptions when there
    // is no page.
    const auto corner = L.Page == '-' ? std::pair{t.DescC, t.DescE} : titles(pagePos);
    EXPECT_EQ(sink.Cell(1, 1), corner.first);
    EXPECT_EQ(sink.Cell(2, 2), corner.second);

    // Stored item metadata by item code, used for the type and link checks.
    std::map<std::string, TDataItem> stored;
    for (const auto& s : store->Items(table)) stored[s.Item] = s;
    std::set<std::string> types;
    for (size_t k : I) types.insert(items[k].Type);
    // A page whose items share one type carries that type in the option script. Mixed types leave
    // it out.
    const std::string optionFt = PassScript(sink.Cell(0, 0), "FT");
    // An rfind at position 0 tests that the option script is a prefix of the corner cell.
    EXPECT_EQ(sink.Cell(0, 0).rfind(kOption, 0), 0u) << "the option script is kept";
    EXPECT_EQ(optionFt, types.size() == 1 ? *types.begin() : "");
    // Where the table refresh looks for date columns or rows.
    const bool datesByColumn = optionFt.empty() && !PassScript(sink.Cell(3, 0), "FT").empty();

    // Reads values straight from the database as the reference for every cell.
    TDirectReader direct;
    for (size_t r = 0; r < rows; ++r) {
      const auto [tc, te] = titles(at(L.Rows, r));
      EXPECT_EQ(sink.Cell(1, 3 + static_cast<int>(r)), tc);
      EXPECT_EQ(sink.Cell(2, 3 + static_cast<int>(r)), te);
    }
    for (size_t c = 0; c < cols; ++c) {
      const auto [tc, te] = titles(at(L.Cols, c));
      EXPECT_EQ(sink.Cell(3 + static_cast<int>(c), 1), tc);
      EXPECT_EQ(sink.Cell(3 + static_cast<int>(c), 2), te);
    }
    // Position of a data cell: the page, overridden by whatever its row line and column line fix.
    for (size_t r = 0; r < rows; ++r)
      for (size_t c = 0; c < cols; ++c) {
        TPos p = pagePos, pr = at(L.Rows, r), pc = at(L.Cols, c);
        for (const TPos& q : {pr, pc}) {
          if (q.c >= 0) p.c = q.c;
          if (q.i >= 0) p.i = q.i;
          if (q.d >= 0) p.d = q.d;
        }
        const TCorRec& code = codes[C[static_cast<size_t>(p.c)]];
        const TEdbRec& item = items[I[static_cast<size_t>(p.i)]];
        const std::string& date = D[static_cast<size_t>(p.d)];
        const int gc = 3 + static_cast<int>(c), gr = 3 + static_cast<int>(r);
        // The item code whose stored values the cell should hold. It defaults to the record's own
        // code.
        const std::string read = readItem ? readItem(item) : item.Code;
        // A value the database lacks is expected as a blank cell.
        EXPECT_EQ(sink.Cell(gc, gr), direct.Value(table, code.Code, read, date).value_or(""))
            << code.Code << " " << read << " " << date;
        // at() throws for an item with no stored metadata, which fails the test.
        const TDataItem& s = stored.at(read);
        EXPECT_EQ(CellType(sink, gc, gr, layout, dim), s.Type) << read;
        // Without a table-wide type, a date-typed item must carry FT D in its line script, and
        // only such items may.
        const std::string_view dateScript = datesByColumn ? sink.Cell(gc, 0) : sink.Cell(0, gr);
        if (optionFt.empty()) {
          EXPECT_EQ(PassScript(dateScript, "FT") == "D", s.Type == "D") << read;
        }
        // The link mark may sit on either the column's or the row's script.
        const bool linked = sink.Cell(gc, 0).find(linkMark) != std::string::npos ||
                            sink.Cell(0, gr).find(linkMark) != std::string::npos;
        EXPECT_EQ(linked, s.Link) << read;
      }
    // One table, and the codes counted one by one from none.
    EXPECT_EQ(sink.Tables, 1);
    // One report before any code and one per code. For example, 3 codes give (0,3), (1,3), (2,3),
    // (3,3).
    ASSERT_EQ(sink.Progressed.size(), C.size() + 1);
    for (size_t k = 0; k <= C.size(); ++k)
      EXPECT_EQ(sink.Progressed[k], std::make_pair(k, C.size()));
  }

  // Tests point this elsewhere to provoke failures, then restore it.
  std::string folder = SampleEnv().Data;  // the request's data folder
  TRecordingSink sink;                    // what the master grid would get
  TCorList codes;
  TEdbList items;
  TDateList dates;
};

// Checks every entry that has a fetcher, in all eight layouts, against the database.
TEST_F(FetchTest, EveryEntryOfEveryModuleInEveryLayoutMatchesTheDatabase) {
  int fetched = 0;
  for (const std::string module : {"SGP", "SFU", "CEI"})
    for (const auto& e : MenuEntries(module)) {
      const Fetcher fetch = FetcherOf(module, e.FetcherCode());
      // NODMUL splits texts into lines, so its table is checked by the long-text test instead.
      if (!fetch || Trim(e.FetcherCode()) == "NODMUL") continue;
      SCOPED_TRACE(module + " " + e.EntryCode() + " " + e.TableName());
      LoadEntry(module, e);
      ASSERT_FALSE(codes.empty());
      ASSERT_FALSE(items.empty());
      for (const TLayoutRow& l : kLayouts) {
        // Layouts 30 and 31 always take dimension 4. The others use the entry's own dimension
        // code.
        const int dim = l.Code >= 30 ? 4 : StrToInt(e.DimCode());
        NewTable();
        fetch(Args(l.Code, 1, "", std::to_string(dim)), sink, e.TableName(), e.Freq());
        CheckGrid(e.TableName(), l.Code, 1, dim, LinkMarkOf(module));
        ++fetched;
      }
    }
  // A floor on the number of fetches guards against entries being skipped en masse.
  EXPECT_GT(fetched, 300);
  EXPECT_TRUE(Presenter().Messages().empty());
}

// Combo -1 and 99 are out of range and so take the fallback page. 0 and 2 choose it directly.
TEST_F(FetchTest, ComboIndexChoosesThePageAndNoneMeansFirstCodeOrItemOrLastDate) {
  const TsysMenu e = MenuEntry("SGP", "SGPA");
  LoadEntry("SGP", e);
  // Only layouts that have a page dimension are checked.
  for (int layout : {0, 1, 10, 11, 20, 21})
    for (int combo : {-1, 0, 2, 99}) {
      NewTable();
      corpfetch::PUTFSHLRBDE(Args(layout, combo, "GPDM+BDSJ", "2"), sink, e.TableName(), e.Freq());
      CheckGrid(e.TableName(), layout, combo, 2, "COR");
    }
}

// The view option's basis chooses which stored lines are read. The test pairs each option text
// with the item code suffix it expects.
TEST_F(FetchTest, StatementBasisOfTheViewOptionChoosesTheLinesRead) {
  for (const auto& [entry, option, suffix] :
       {std::tuple{"FIN3", "合並", "_C"}, {"FIN8", "母公司", "_P"}, {"FIN9", "母公司", "_P"}}) {
    SCOPED_TRACE(entry);
    const TsysMenu e = MenuEntry("SGP", entry);
    LoadEntry("SGP", e);
    // The loader offers items only under one basis, so the read code is rebuilt. The last two
    // characters are replaced by the option's suffix.
    for (const auto& it : items) ASSERT_EQ(it.Unit, "合並");  // the loader offers one basis
    // These layouts run items down the rows.
    for (int layout : {1, 11, 21}) {
      NewTable();
      corpfetch::PUTFINBDE(Args(layout, 0, option, "3"), sink, e.TableName(), e.Freq());
      CheckGrid(e.TableName(), layout, 0, 3, "COR",
                [&](const TEdbRec& r) { return r.Code.substr(0, r.Code.size() - 2) + suffix; });
    }
  }
}

// A weekly line is titled by its week's Friday but holds the values of the date actually stored
// for that week.
TEST_F(FetchTest, WeeklyDatesReadTheDateTheirWeekTraded) {
  const TsysMenu e = MenuEntry("CEI", "CE12");
  LoadEntry("CEI", e);
  // A week that ended before its Friday (a holiday), and a contract quoted then.
  TDirectReader direct;
  std::string stored, friday;
  for (const auto& d : store->Dates(e.TableName())) {
    // A stored date whose weekday number is below 4 is a week that ended early. 4 - weekday days
    // later is its Friday; weekday 3, for instance, gives the next day.
    const int weekday = sample::Weekday(sample::DaysFromCivil(
        std::stoi(d.substr(0, 4)), std::stoi(d.substr(4, 2)), std::stoi(d.substr(6, 2))));
    if (weekday >= 4) continue;
    for (const auto& c : store->Codes(e.TableName()))
      if (direct.Value(e.TableName(), c.Code, "CLOSE", d)) {
        // The fetch is narrowed to the first code quoted on that date.
        codes = {pick::CodeRecord(c, e.TableName())};
        stored = d;
        friday = GetDate(d, "D", 4 - weekday);
        break;
      }
    if (!stored.empty()) break;
  }
  ASSERT_FALSE(friday.empty()) << "the sample holds a week that ended before its Friday";
  items.clear();
  for (const auto& it : pick::OfferedItems(*store, e.TableName()))
    items.push_back(pick::ItemRecord(it, e.TableName()));
  // The week before, the short week's Friday, and the week after.
  dates = {{GetDate(friday, "D", -7), 1}, {friday, 1}, {GetDate(friday, "D", 7), 1}};
  NewTable();
  // Layout 0 puts dates down the rows, so the Friday's line is the second data row.
  quotefetch::PutKBXCMDBDE(Args(0, 0, "-1", "3"), sink);
  EXPECT_EQ(sink.Cell(1, 4), friday);
  EXPECT_EQ(sink.Cell(2, 4), friday);
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(sink.Cell(3 + static_cast<int>(i), 4),
              direct.Value(e.TableName(), codes[0].Code, items[i].Code, stored).value_or(""))
        << items[i].Code;
  // Column 6 is the fourth item. The optional is dereferenced, so the close must exist on the
  // stored date.
  EXPECT_EQ(sink.Cell(6, 4), *direct.Value(e.TableName(), codes[0].Code, "CLOSE", stored));
}

// Checks that the default date lists are filled from the tables.
TEST_F(FetchTest, DefaultDateListsTakeTheLatestDatesOrTheAnnouncementYears) {
  // Range passed to both lists; only the resulting counts and spans are checked.
  const TDateRang rang{5, 5, 5, 3, 2};
  // A regular table: its last five dates up to today.
  TDateList d;
  // Daily frequency: the last five stored dates up to and including the given day.
  IniExpDList("D", SampleEnv().Data, "SGP_PRICE_D", d, rang, "20261215");
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d.back().Date, "20261215");
  EXPECT_EQ(d.back().Flag, 1);
  std::vector<std::string> all = store->Dates("SGP_PRICE_D", "20260101", "20261215");
  // The first date is the fifth-latest stored date in the span.
  EXPECT_EQ(d.front().Date, all[all.size() - 5]);
  // Announcement dates: every date of the last two years, so a company's
  // own announcements of that time are all in the list.
  IniExpDList("X", SampleEnv().Data, "SGP_CAPCHG", d, rang, "20261215");
  std::vector<std::string> want = store->Dates("SGP_CAPCHG", "20241215", "20261215");
  ASSERT_GT(want.size(), 5u);
  std::vector<std::string> got;
  for (const auto& r : d) got.push_back(r.Date);
  EXPECT_EQ(got, want);
}

// Split texts join back to the stored text, except in layouts 20 and 21, which show each text
// whole.
TEST_F(FetchTest, LongTextsRunOverLinesThatJoinToTheStoredText) {
  const TsysMenu e = MenuEntry("SFU", "FU16");
  LoadEntry("SFU", e);
  const TDataTable& t = store->Table(e.TableName());
  TDirectReader direct;
  for (int layout : {0, 1, 10, 11, 20, 21}) {
    SCOPED_TRACE(layout);
    NewTable();
    // The text fetcher takes no frequency.
    fundfetch::PUTNODMUL(Args(layout, 0, "-1", "2"), sink, e.TableName());
    // Layouts 0 and 10 run text lines down the rows. 20 and 21 keep each text in one cell.
    const bool linesDown = layout == 0 || layout == 10, whole = layout >= 20;
    // The code and item of a data cell (the page is the first code or item).
    auto key = [&](size_t r, size_t c) -> std::pair<std::string, std::string> {
      switch (layout) {
        case 0:
          return {codes[0].Code, items[c].Code};
        case 1:
          return {codes[0].Code, items[r].Code};
        case 10:
          return {codes[c].Code, items[0].Code};
        case 11:
          return {codes[r].Code, items[0].Code};
        case 20:
          return {codes[r].Code, items[c].Code};
        default:
          return {codes[c].Code, items[r].Code};
      }
    };
    // Cells of one text are joined in row-major order, which follows the text's line order in
    // every layout.
    std::map<std::pair<std::string, std::string>, std::string> joined;
    for (int r = 3; r < sink.RowCount(); ++r)
      for (int c = 3; c < sink.ColCount(); ++c) {
        const std::string_view cell = sink.Cell(c, r);
        joined[key(static_cast<size_t>(r - 3), static_cast<size_t>(c - 3))] += cell;
        // A line ends at its first full stop.
        const size_t stop = cell.find("。");
        if (!whole && stop != std::string::npos) {
          EXPECT_EQ(stop + std::string("。").size(), cell.size()) << cell;
        }
      }
    for (const auto& [k, text] : joined) {
      std::string want = direct.Value(e.TableName(), k.first, k.second, "").value_or("");
      // Split lines drop the text's own newlines; whole cells keep them.
      if (!whole) want.erase(std::remove(want.begin(), want.end(), '\n'), want.end());
      EXPECT_EQ(text, want) << k.first << " " << k.second;
    }
    // The number of text lines is the length of the side they run along.
    const size_t lines = static_cast<size_t>(linesDown ? sink.RowCount() - 3 : sink.ColCount() - 3);
    if (!whole) {
      EXPECT_GT(lines, 1u) << "the objective texts hold several sentences";
      for (size_t k = 0; k < lines; ++k) {
        const int at = 3 + static_cast<int>(k);
        // Each text line is titled by the table's descriptions.
        EXPECT_EQ(linesDown ? sink.Cell(1, at) : sink.Cell(at, 1), t.DescC);
        EXPECT_EQ(linesDown ? sink.Cell(2, at) : sink.Cell(at, 2), t.DescE);
      }
    }
    // Texts carry type C on the option script in every layout.
    EXPECT_EQ(PassScript(sink.Cell(0, 0), "FT"), "C");
  }
}

// Checks the fund link mark on announcement cells and opening the full text from one.
TEST_F(FetchTest, AnnouncementCellsCarryTheFundLinkMarkAndOpenTheirText) {
  const TsysMenu e = MenuEntry("SFU", "FU17");
  LoadEntry("SFU", e);
  sqlite3* db = nullptr;
  // The reference announcement is read straight from the sample database file, read-only.
  sqlite3_open_v2(SampleDatabaseFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  // The highest record number gives one definite announcement to fetch.
  sqlite3_prepare_v2(
      db,
      "SELECT code, date, recno, wdnr FROM announcements WHERE table_name = 'SFU_ANNOUNCE'"
      " ORDER BY recno DESC LIMIT 1",
      -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  const std::string code = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  const std::string date = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  const int recno = sqlite3_column_int(st, 2);
  const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
  sqlite3_finalize(st);
  sqlite3_close(db);

  // Only that announcement's code and date are fetched.
  codes = {{code, e.TableName(), "", "", 1}};
  dates = {{date, 1}};
  for (int layout : {0, 1, 20, 21}) {
    NewTable();
    fundfetch::PUTEXKBXBDE(Args(layout, 0, "-1", "2"), sink, e.TableName(), e.Freq());
    CheckGrid(e.TableName(), layout, 0, 2, "FTT");
    const bool itemsAcross = layout == 0 || layout == 20;
    // The content item is the third column or row after the three headers.
    const int content = 3 + 2;  // TITLE, CATEGORY, CONTENT
    const std::string cell(itemsAcross ? sink.Cell(content, 3) : sink.Cell(3, content));
    // The cell shows a placeholder holding the record number, not the text itself.
    EXPECT_EQ(cell, "公告內容:" + std::to_string(recno) + "頁");
    EXPECT_EQ(itemsAcross ? sink.Cell(content, 0) : sink.Cell(0, content), "FTC;FTT;");
    EXPECT_EQ(sink.Cell(0, 0).find("COR"), std::string::npos);
  }

  std::vector<std::string> shown;
  // Answers the memo window by keeping its lines and pressing OK.
  Presenter().QueueModal([&](TCustomForm& f) {
    auto* memo = dynamic_cast<TMemo*>(f.FindComponent("memText"));
    if (memo) shown = memo->Lines.Items();
    EXPECT_TRUE(AnswerDialog(f, Words("ok")));
    return static_cast<int>(mrNone);
  });
  // Opens the text by field name and record number, under the given window title.
  fundfetch::ShowMenoText(SampleEnv().Data, e.TableName(), "wdnr",
                          "基金資料庫(大陸)基金公告公告內容", recno);
  ASSERT_EQ(Presenter().ModalLog().size(), 1u);
  EXPECT_EQ(Presenter().ModalLog()[0], "TMemoWindow 基金資料庫(大陸)基金公告公告內容");
  TStringList want;
  // SetText splits the stored text into lines as the memo does.
  want.SetText(text);
  EXPECT_EQ(shown, want.Items());

  // An unknown record number and a field name with SQL in it each give a message and open no
  // window, so the log stays at one.
  fundfetch::ShowMenoText(SampleEnv().Data, e.TableName(), "wdnr", "t", recno + 1000000);
  fundfetch::ShowMenoText(SampleEnv().Data, e.TableName(), "title; DROP", "t", recno);
  EXPECT_EQ(Presenter().ModalLog().size(), 1u);
  ASSERT_EQ(MessageTexts().size(), 2u);
  EXPECT_EQ(MessageTexts()[0], "尚無資料!");
  EXPECT_NE(MessageTexts()[1].find("title; DROP"), std::string::npos);
}

// The quote fetchers receive no table name and must find it from the code and item records.
TEST_F(FetchTest, QuoteFetchersFindTheTableInTheRecords) {
  const TsysMenu e = MenuEntry("CEI", "CE21");
  LoadEntry("CEI", e);
  // Clearing the item field leaves only the codes to name the table.
  for (auto& it : items) it.Field.clear();  // records of an older kind: the codes still name it
  NewTable();
  quotefetch::PutKBXBDE(Args(11, 0, "-1", "3"), sink);
  CheckGrid(e.TableName(), 11, 0, 3, "COR");
  EXPECT_TRUE(Presenter().Messages().empty());
}

// Checks that each failure shows one message and hands over an empty grid.
TEST_F(FetchTest, FailuresShowTheirMessageAndLeaveAnEmptyGrid) {
  const TsysMenu e = MenuEntry("SGP", "SGPA");
  // A folder with no database, a table name with quote and comment characters, and a layout code
  // missing from kLayouts.
  struct Case {
    std::string Name, Folder, Table;
    int Layout;
    std::string Message;
  } cases[] = {
      {"no database", SampleEnv().Root + "nowhere/", e.TableName(), 0, "nowhere"},
      {"table not in the catalogue", SampleEnv().Data, "SGP_PRICE_D\"; --", 0, "SGP_PRICE_D\"; --"},
      {"unknown layout", SampleEnv().Data, e.TableName(), 2, "Layout code 2"}};
  LoadEntry("SGP", e);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Presenter().ClearMessages();
    NewTable();
    // Args reads this member, so the bad folder is used for this call only and restored before the
    // next case.
    folder = c.Folder;
    corpfetch::PUTFSHLRBDE(Args(c.Layout, 0, "", "2"), sink, c.Table, "D");
    folder = SampleEnv().Data;
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_NE(MessageTexts()[0].find(c.Message), std::string::npos) << MessageTexts()[0];
    // A failed fetch still hands over one table: the blank 4 × 4 grid with the option script
    // untouched.
    EXPECT_EQ(sink.Tables, 1);
    EXPECT_EQ(sink.RowCount(), 4);
    EXPECT_EQ(sink.ColCount(), 4);
    EXPECT_EQ(sink.Cell(0, 0), kOption);
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col)
        if (r || col) {
          EXPECT_EQ(sink.Cell(col, r), "");
        }
  }
}

// A data folder whose connection file names a server that cannot be reached,
// holds a password, or (on the server backend) names a server that refuses
// the login: an error box with the store's message naming the connection
// file and, where the server or the library gave one, its reason on the
// second line, without the server's address or the password; an empty table.
TEST_F(FetchTest, ServerFailuresShowAnErrorBoxWithTheServersReason) {
  const TsysMenu e = MenuEntry("SGP", "SGPA");
  const std::string dir = SampleEnv().Root + "conn-failure/";
  const std::string file = dir + kConnectionFileName;
  struct Case {
    std::string Name, Conn, Message, Reason, Hidden;
  };
  // Each case gives the connection text, the first line expected, the reason expected on the
  // second line, and a text that must not appear.
  std::vector<Case> cases = {
      {"unreachable", "host=" + SampleEnv().Root + "no-server port=5999 dbname=x",
       "Cannot open database \"" + file + "\"", "No such file or directory", "no-server"},
      {"password in the file", "host=" + SampleEnv().Root + "no-server dbname=x password=Pass-42",
       "Connection file \"" + file +
           "\" holds a password; keep passwords in ~/.pgpass or PGPASSWORD",
       "", "Pass-42"}};
  // The refused login needs a real server. Its hidden text is the connection info from the sixth
  // character up to the first space.
  if (ServerBackend())
    cases.push_back({"login refused", ServerConnInfo() + " user=no_such_role",
                     "Cannot open database \"" + file + "\"", "no_such_role",
                     ServerConnInfo().substr(5, ServerConnInfo().find(' ') - 5)});
  LoadEntry("SGP", e);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::create_directories(dir);
    // Writes a comment line before the connection text, so the parser must skip it.
    std::ofstream(file) << "# a server\n" << c.Conn << "\n";
    Presenter().ClearMessages();
    NewTable();
    folder = dir;
    corpfetch::PUTFSHLRBDE(Args(0, 0, "", "2"), sink, e.TableName(), "D");
    folder = SampleEnv().Data;
    ASSERT_EQ(Presenter().Messages().size(), 1u);
    EXPECT_EQ(Presenter().Messages()[0].Type, TMsgDlgType::mtError);
    const std::string text = MessageTexts()[0];
    // The message's first line is compared alone; the reason may only appear after it.
    const size_t br = text.find('\n');
    EXPECT_EQ(text.substr(0, br), c.Message);
    if (c.Reason.empty()) {
      EXPECT_EQ(br, std::string::npos) << text;
    } else {
      ASSERT_NE(br, std::string::npos) << text;
      EXPECT_NE(text.find(c.Reason, br), std::string::npos) << text;
      // A third line would mean more than the one reason was shown.
      EXPECT_EQ(text.find('\n', br + 1), std::string::npos) << text;
    }
    EXPECT_EQ(text.find(c.Hidden), std::string::npos) << text;
    EXPECT_EQ(sink.Tables, 1);
    EXPECT_EQ(sink.RowCount(), 4);
    EXPECT_EQ(sink.ColCount(), 4);
    EXPECT_EQ(sink.Cell(0, 0), kOption);
    EXPECT_EQ(sink.Cell(3, 3), "");
  }
  // Removes the connection folder so no other test finds it.
  std::filesystem::remove_all(dir);
}

// On the server, a statement that runs long: the sink's stop reaches it (the
// fetch ends at once with an empty table, shows nothing), and a statement
// time-out ends it with an error box in the module's language naming the
// connection file; the next fetch works.
TEST_F(FetchTest, ServerStatementIsStoppedByCancelOrItsTimeLimit) {
  // Needs a server statement that can be cancelled or timed out.
  if (!ServerBackend()) GTEST_SKIP() << "a database server's statement";
  const TsysMenu e = MenuEntry("SGP", "SGPA");
  LoadEntry("SGP", e);
  // The table, seen first in a schema of this test, takes half a minute a read.
  const std::string schema = "slow_" + std::to_string(getpid());
  // With the schema first on the search path, the table's name resolves to the slow view.
  ServerExec("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema +
                 "; CREATE VIEW " + schema + ".\"" + e.TableName() +
                 "\" AS SELECT t.* FROM public.\"" + e.TableName() +
                 "\" t, LATERAL (SELECT pg_catalog.pg_sleep(30)) s",
             "kestrin_sample");
  const std::string dir = SampleEnv().Root + "slow-server/";
  const std::string file = dir + kConnectionFileName;
  std::filesystem::create_directories(dir);
  // Writes the connection file with extra settings and times one fetch from that folder, restoring
  // the folder afterwards.
  auto fetchFrom = [&](const std::string& settings) {
    std::ofstream(file) << ServerConnInfo("kestrin_sample") << " options='-c search_path=" << schema
                        << ",public " << settings << "'\n";
    Presenter().ClearMessages();
    NewTable();
    folder = dir;
    const auto t0 = std::chrono::steady_clock::now();
    corpfetch::PUTFSHLRBDE(Args(30, 0, "", "4"), sink, e.TableName(), "D");
    folder = SampleEnv().Data;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };

  // A stop while the server works, as the user's Cancel or Esc gives it.
  const auto start = std::chrono::steady_clock::now();
  // Asks to stop once 300 ms have passed. The fetch must ask while the statement runs, well before
  // the sleep ends.
  sink.Stop = [&] {
    return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
  };
  // Far under the 30-second sleep: the stop cancels the server's statement.
  EXPECT_LT(fetchFrom(""), 3);
  sink.Stop = nullptr;
  // More than one question shows the sink is polled during the statement, not only after codes.
  EXPECT_GT(sink.Asked, 1) << "asked while the statement runs";
  EXPECT_TRUE(Presenter().Messages().empty());
  // The stop came before any code arrived, and no message is shown.
  EXPECT_EQ(sink.Done(), 0u);
  EXPECT_EQ(sink.Tables, 1);
  EXPECT_EQ(sink.RowCount(), 4);
  EXPECT_EQ(sink.Cell(0, 0), kOption);

  // The time-out.
  EXPECT_LT(fetchFrom("-c statement_timeout=1s"), 5);
  ASSERT_EQ(Presenter().Messages().size(), 1u);
  EXPECT_EQ(Presenter().Messages()[0].Type, TMsgDlgType::mtError);
  const std::string text = MessageTexts()[0];
  // The first line is in the module's language and names the connection file; the server's reason
  // follows.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "連線檔 \"" + file + "\" 所指的資料庫伺服器逾時未回應");
  EXPECT_NE(text.find("statement timeout"), std::string::npos) << text;
  EXPECT_EQ(sink.RowCount(), 4);

  // The next fetch, from the tables themselves.
  Presenter().ClearMessages();
  NewTable();
  // The folder is back to the sample data, so the real tables are read and the grid must be
  // complete.
  corpfetch::PUTFSHLRBDE(Args(30, 0, "", "4"), sink, e.TableName(), "D");
  EXPECT_TRUE(Presenter().Messages().empty());
  CheckGrid(e.TableName(), 30, 0, 4, "COR");
  std::filesystem::remove_all(dir);
  // Drops the slow view so later server tests read the real table.
  ServerExec("DROP SCHEMA " + schema + " CASCADE", "kestrin_sample");
}

// Stopped after N codes (the sink answers true when the N-th code is in):
// the table has every line and title, the values of the first N codes as
// stored, and blank cells for the rest; the progress ends at N.
TEST_F(FetchTest, AStopKeepsTheCodesFetched) {
  // Checks that a stop after N codes keeps their values and blanks the rest.
  const TsysMenu e = MenuEntry("SGP", "SGPA");
  LoadEntry("SGP", e);
  TCorList all;
  TEdbList allItems;
  pick::LoadEntryLists("SGP", SampleEnv().Data, e.GroupCode(), e.EntryCode(),
                       pick::TCodeFilter::All, all, allItems);
  ASSERT_GE(all.size(), 6u);
  // Six codes allow stops after the first, the second and the last.
  codes.assign(all.begin(), all.begin() + 6);
  TDirectReader direct;
  for (size_t stopAfter : {size_t{1}, size_t{2}, size_t{6}}) {
    SCOPED_TRACE(stopAfter);
    NewTable();
    // Stops only at the question right after a report, once N codes are in. That keeps the stop
    // from landing mid-statement.
    sink.Stop = [&] { return sink.AfterProgress() && sink.Done() >= stopAfter; };
    corpfetch::PUTFSHLRBDE(Args(30, 0, "GPDM+BDSJ", "4"), sink, e.TableName(), e.Freq());
    sink.Stop = nullptr;
    EXPECT_TRUE(Presenter().Messages().empty());
    ASSERT_EQ(sink.Tables, 1);
    ASSERT_EQ(sink.Done(), stopAfter);
    // Reports for 0 through N, so a stop after N codes gives N + 1.
    EXPECT_EQ(sink.Progressed.size(), stopAfter + 1);
    // Layout 30 has one row per code and date pair, code-major.
    ASSERT_EQ(sink.RowCount(), 3 + static_cast<int>(codes.size() * dates.size()));
    size_t values = 0;
    for (size_t c = 0; c < codes.size(); ++c)
      for (size_t d = 0; d < dates.size(); ++d) {
        const int row = 3 + static_cast<int>(c * dates.size() + d);
        EXPECT_EQ(sink.Cell(1, row), codes[c].NameC + " " + dates[d].Date);
        for (size_t i = 0; i < items.size(); ++i) {
          const std::string_view cell = sink.Cell(3 + static_cast<int>(i), row);
          const std::string stored =
              direct.Value(e.TableName(), codes[c].Code, items[i].Code, dates[d].Date).value_or("");
          // Codes after the stop keep blank cells, though their lines and titles are still
          // present.
          EXPECT_EQ(cell, c < stopAfter ? stored : "") << codes[c].Code;
          values += !cell.empty();
        }
      }
    // At least some stored values must appear, so the check is not met by blank cells alone.
    EXPECT_GT(values, 0u);
  }
}

// Checks that an empty code, item or date list makes the fetch do nothing.
TEST_F(FetchTest, EmptyListsFetchNothing) {
  const TsysMenu e = MenuEntry("SFU", "FU21");
  // Each case reloads the full lists, then empties one of them.
  for (int which = 0; which < 3; ++which) {
    LoadEntry("SFU", e);
    if (which == 0) codes.clear();
    if (which == 1) items.clear();
    if (which == 2) dates.clear();
    NewTable();
    fundfetch::PUTFSHLRBDE(Args(0, 0, "-1", "2"), sink, e.TableName(), e.Freq());
    // No table is handed over and no progress is reported; the sink is never asked to stop.
    EXPECT_EQ(sink.Tables, 0);
    EXPECT_TRUE(sink.Progressed.empty());
    EXPECT_EQ(sink.Asked, 0);
  }
  EXPECT_TRUE(Presenter().Messages().empty());
}

}  // namespace
}  // namespace kestrin::testing
