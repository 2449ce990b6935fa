// What a user's click runs, each timed in a fresh process next to a peer
// doing the same work in the same run:
//   sort-number, sort-text   the sort command (MenuSortClick) on a shown table
//                            of 100,000 rows; peers: std::stable_sort on keys
//                            read beforehand, GNU sort on the table's text
//   swap-tall, swap-square   the swap command (M_GRIDSWAPClick) on 100,000 x 3
//                            and 1,000 x 1,000; peer: one copy of the texts
//   refresh-tall             the table refresh on 100,000 x 3; peer: one copy
//   query-16k, query-250k,   the Go button of the daily NAV query from its menu
//   query-1m                 entry, fetch to shown table, on a scale-2 sample;
//                            peer: the sqlite3 shell writing the same rows as CSV;
//                            query-1m also gives the peak resident memory the
//                            query adds, against the bytes of the table's texts
//   regression               the regression window's calculate button on 19
//                            variables x 1,000 observations; peer: R's
//                            summary(lm(y ~ .)) on the same data
//   stats-simple,            the statistics window (descriptive statistics, or
//   stats-correlation        the correlation matrix) opened on 1,000,000 rows of
//                            one (two) variables, its reading of the sheet
//                            included; peer: R reading the same texts from a file
//                            (scan) and running summary() (cor())
//   export-tall,             the export of a whole shown table of 100,000 x 3
//   export-square            (1,000 x 1,000) into a saved workbook; peer: Python's
//                            xlsxwriter writing the same cells and formats
//   first-window             the desktop from its start to its start page painted
//                            with the three modules loaded, and the modules'
//                            loading; peer: a minimal Qt Widgets program's first
//                            paint (both offscreen)
//   server-fetch-page,       the fetch of 300 companies x 10 items x 250 days from
//   server-fetch-all         a database server, one item's page and every cell
//                            (bench_serverfetch, run once: it starts and loads a
//                            server and takes the fastest of its own runs); peer:
//                            the same fetch from the SQLite file in that run
//
//   kestrin-bench OPERATION   prints "OPERATION<TAB>kestrin ms<TAB>peer ms" per peer
//   kestrin-bench OPERATION --peer
//                             the same set-up without the click, timing only the
//                             peers that run inside this program (the operation
//                             starts it for them, so each has a fresh process)
//   kestrin-bench --table [--runs N]
//                             runs every operation N times (3), each in a fresh
//                             process, and prints one table of the fastest runs
//
// The allocator is set up as the hosts set it up (TuneAllocator), nothing more.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "host/AllocatorSetup.h"
#include "host/headless/DialogAnswers.h"
#include "host/headless/FormQuery.h"
#include "modules/corp/CorpView.h"
#include "modules/fund/FundView.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"
#include "services/coreutil/TextUtil.h"
#include "services/datastore/DataStore.h"
#include "stats/StatView.h"

namespace {

using namespace kestrin;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Time(const std::function<void()>& f) {
  const auto t0 = Clock::now();
  f();
  return Ms(t0, Clock::now());
}

std::string Temp(const std::string& what) {
  return (fs::temp_directory_path() / ("kestrin-bench-" + std::to_string(getpid()) + "-" + what))
      .string();
}

// The scale-2 sample beside the program (generated the first time).
std::string SampleFolder() {
  return bench::ScaleTwoSample();
}

// A module form on the sample's settings.
template <class Form>
Form* NewForm() {
  setenv("KESTRIN_WINDIR", (SampleFolder() + "/windows").c_str(), 1);
  setenv("KESTRIN_TODAY", "20261231", 1);
  auto* f = new Form(Application());
  f->FdGRID->Width = 1024;
  return f;
}

void Print(const std::string& op, double kestrin, const std::string& peer, double peerMs) {
  std::printf("%s\t%s\t%.3f\t%.3f\n", op.c_str(), peer.c_str(), kestrin, peerMs);
}

std::vector<std::string> RunChild(const std::string& self, const std::string& op);
std::vector<std::string> Fields(const std::string& line);

// Peers that run inside this program (a sort of keys read beforehand, one
// copy of the texts) are timed in a fresh process of their own, set up as
// the click's process is up to the click and then timing the peer instead.
// Timed after the click in its process they would reuse the pages the click
// touched first and freed; timed before it they would leave it theirs.
bool gPeerProcess = false;  // this process times the in-process peers only
std::string gSelf;          // this program, to start the peers' process

// The click's time, or 0 in the peers' process, which leaves the click out.
double ClickTime(const std::function<void()>& click) {
  return gPeerProcess ? 0 : Time(click);
}

// The in-process peer's time: measured here in the peers' process, read from
// a fresh peers' process otherwise.
double PeerTime(const std::string& op, const std::string& peer,
                const std::function<double()>& measure) {
  if (gPeerProcess) return measure();
  static std::map<std::string, double> measured;  // by peer, from one peers' process
  if (measured.empty())
    for (const std::string& line : RunChild(gSelf, op + " --peer")) {
      const auto f = Fields(line);
      if (f.size() == 4 && f[0] == op) measured[f[1]] = std::stod(f[3]);
    }
  const auto it = measured.find(peer);
  if (it == measured.end()) {
    std::fprintf(stderr, "%s: the peers' process gave no time for %s\n", op.c_str(), peer.c_str());
    std::exit(1);
  }
  return it->second;
}

// ---- tables in the master grid ----

const std::string kOption = "NA0 ;DT00;SR1;SC1;SORTN0;DEC-1;CMA1;";

// 100,000 rows: a price with two decimals (a few blank or "NA"), a name, a volume.
std::vector<std::vector<std::string>> TallTable() {
  constexpr int kRows = 100000;
  std::mt19937 rng(20261215);
  const char* parts[] = {"山海", "航新", "雲鵬", "佳航", "豐峰",
                         "匯聯", "長新", "恒鑫", "騰和", "光博"};
  const char* trades[] = {"建設", "證券", "酒業", "新材", "物流", "電氣", "銀行", "化工"};
  std::vector<std::vector<std::string>> rows(kRows + 3, std::vector<std::string>(6));
  rows[0] = {kOption, "", "", "FTN;", "FTC;", "FTN;"};
  rows[1] = {"", "日期", "", "收盤價(元)", "名稱", "成交量"};
  rows[2] = {"", "", "Date", "Close", "Name", "Volume"};
  for (int r = 3; r < kRows + 3; ++r) {
    auto& row = rows[static_cast<size_t>(r)];
    char buf[32];
    const unsigned x = rng();
    if (x % 97 == 0) {
      row[3] = x % 2 ? "" : "NA";
    } else {
      std::snprintf(buf, sizeof buf, "%.2f", (x % 10000000) / 100.0);
      row[3] = buf;
    }
    row[4] = std::string(parts[rng() % 10]) + parts[rng() % 10] + trades[rng() % 8] +
             std::to_string(rng() % 1000);
    row[5] = std::to_string(rng() % 5000000);
    row[1] = row[2] = "第" + std::to_string(r - 2) + "列";
  }
  return rows;
}

// 1,000 x 1,000 prices, dates across.
std::vector<std::vector<std::string>> SquareTable() {
  return bench::PriceSquare(kOption, 1000, false);
}

void Load(TModuleForm& f, const std::vector<std::vector<std::string>>& rows, int layout) {
  f.CreateMGrid();
  f.Query.LayoutCode = layout;
  f.Query.FmtDateHeaders = layout == 1;
  f.MGrid->SetRowCount(static_cast<int>(rows.size()));
  f.MGrid->SetColCount(static_cast<int>(rows[0].size()));
  for (size_t r = 0; r < rows.size(); ++r) f.MGrid->SetRowCells(static_cast<int>(r), rows[r]);
}

// One copy of every text of a table, the least any command that builds a
// table from another can do.
double CopyTime(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::vector<std::string>> copy;
  const double ms = Time([&] { copy = rows; });
  if (copy.size() != rows.size()) std::exit(1);
  return ms;
}

// ---- operations ----

void SortClick(int viewCol, const std::string& op) {
  const auto rows = TallTable();
  TfrmSgp* f = NewForm<TfrmSgp>();
  Load(*f, rows, 0);
  f->RefreshTable(true);
  f->FdGRID->SetSelection({viewCol, 1, viewCol, 1});
  const double click = ClickTime([&] { f->MenuSortClick("ASC"); });
  if (!gPeerProcess && viewCol == 2 && f->FdGRID->Cell(viewCol, 1) > f->FdGRID->Cell(viewCol, 2)) {
    std::fprintf(stderr, "the table is not sorted\n");
    std::exit(1);
  }
  // The same sort over keys read beforehand.
  struct Key {
    double value;
    const std::string* text;
    int row;
    bool number;
  };
  const double pre = PeerTime(op, "std::stable_sort on pre-read keys", [&] {
    const int masterCol = viewCol + 2;
    std::vector<Key> keys;
    for (size_t r = 3; r < rows.size(); ++r) {
      Key k{0, &rows[r][static_cast<size_t>(masterCol)], static_cast<int>(r), false};
      k.number = ReadSortNumber(*k.text, k.value);
      keys.push_back(k);
    }
    return Time([&] {
      std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.number && b.number) return a.value < b.value;
        return *a.text < *b.text;
      });
    });
  });
  Print(op, click, "std::stable_sort on pre-read keys", pre);
  if (viewCol == 2 && !gPeerProcess) {
    // GNU sort on the table's text by the same column.
    const std::string file = Temp("table.tsv");
    {
      std::ofstream out(file);
      for (size_t r = 3; r < rows.size(); ++r)
        out << rows[r][1] << '\t' << rows[r][3] << '\t' << rows[r][4] << '\t' << rows[r][5] << '\n';
    }
    const double gnu = Time([&] {
      if (bench::RunShell("LC_ALL=C sort -t \"$(printf '\\t')\" -s -k3,3 '" + file +
                          "' > /dev/null") != 0)
        std::exit(1);
    });
    fs::remove(file);
    Print(op, click, "GNU sort -t TAB -s -k3,3", gnu);
  }
}

void SwapClick(bool tall, const std::string& op) {
  const auto rows = tall ? TallTable() : SquareTable();
  TfrmSgp* f = NewForm<TfrmSgp>();
  Load(*f, rows, tall ? 0 : 1);
  f->RefreshTable(true);
  const double click = ClickTime([&] { f->M_GRIDSWAPClick(nullptr); });
  if (!gPeerProcess && f->MGrid->RowCount() != static_cast<int>(rows[0].size())) std::exit(1);
  Print(op, click, "one copy of the texts",
        PeerTime(op, "one copy of the texts", [&] { return CopyTime(rows); }));
}

void RefreshClick(const std::string& op) {
  const auto rows = TallTable();
  TfrmSgp* f = NewForm<TfrmSgp>();
  Load(*f, rows, 0);
  const double click = ClickTime([&] { f->RefreshTable(true); });
  if (!gPeerProcess && f->FdGRID->RowCount() < 2) std::exit(1);
  Print(op, click, "one copy of the texts",
        PeerTime(op, "one copy of the texts", [&] { return CopyTime(rows); }));
}

// The export to the spreadsheet (貼至Excel) of a whole shown table into a
// saved workbook: numbers as numbers in the table's formats, texts as texts.
// The peer is Python's xlsxwriter writing the same cells (the view's texts,
// read beforehand) with the same kinds of format, timed inside Debian's Python from
// the new workbook to its closing.
void ExportClick(bool tall, const std::string& op) {
  auto rows = tall ? TallTable() : SquareTable();
  // The square is shown in layout 1 (items down, dates across), where a
  // fetch types the rows: every row holds prices, as the peer writes them.
  if (!tall)
    for (size_t r = 3; r < rows.size(); ++r) rows[r][0] = "FTN;";
  TfrmSgp* f = NewForm<TfrmSgp>();
  Load(*f, rows, tall ? 0 : 1);
  f->RefreshTable(true);
  const TNewGrid& view = *f->FdGRID;
  const std::string book = Temp("export.xlsx"), cells = Temp("export.tsv"),
                    script = Temp("export.py"), peerBook = Temp("peer.xlsx");
  {
    std::ofstream out(cells);
    for (int r = 0; r < view.RowCount(); ++r) {
      for (int c = 0; c < view.ColCount(); ++c) out << (c ? "\t" : "") << view.Cell(c, r);
      out << '\n';
    }
  }
  f->M_SELALLClick(nullptr);
  Application()->Scripted()->Queue({ScriptedPresenter::Answer::Save, mrOk, true, book, 1});
  const double click = Time([&] { f->M_SaveExcelClick(nullptr); });
  if (!fs::exists(book) || fs::file_size(book) == 0) {
    std::fprintf(stderr, "no workbook was written\n");
    std::exit(1);
  }
  // A figure with separators and decimals becomes a number in a format that
  // shows them, as the export does; any other cell a text.
  std::ofstream(script) << R"(import re, time, xlsxwriter
rows = [l.rstrip('\n').split('\t') for l in open(')"
                        << cells << R"(', encoding='utf-8')]
number = re.compile(r'^-?[0-9][0-9,]*(\.[0-9]+)?$')
t0 = time.perf_counter()
book = xlsxwriter.Workbook(')"
                        << peerBook << R"(')
sheet = book.add_worksheet()
formats = {}
def fmt(text):
    decimals = len(text) - text.index('.') - 1 if '.' in text else 0
    key = (',' in text, decimals)
    if key not in formats:
        pattern = ('#,##0' if key[0] else '0') + ('.' + '0' * decimals if decimals else '')
        formats[key] = book.add_format({'num_format': pattern})
    return formats[key]
for r, row in enumerate(rows):
    for c, text in enumerate(row):
        if not text:
            continue
        if r > 0 and c > 0 and number.match(text):
            sheet.write_number(r, c, float(text.replace(',', '')), fmt(text))
        else:
            sheet.write_string(r, c, text)
book.close()
print('%.6f' % ((time.perf_counter() - t0) * 1000))
)";
  double peer = -1;
  if (FILE* p = popen(("/usr/bin/python3 '" + script + "' 2>/dev/null").c_str(), "r")) {
    if (std::fscanf(p, "%lf", &peer) != 1) peer = -1;
    pclose(p);
  }
  for (const std::string& file : {book, cells, script, peerBook}) fs::remove(file);
  if (peer < 0) {
    std::fprintf(stderr, "python3 with xlsxwriter is missing or failed\n");
    std::exit(1);
  }
  Print(op, click, "Python xlsxwriter writing the same cells", peer);
}

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when absent.
size_t StatusBytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, field.size() + 1, field + ":") == 0)
      return static_cast<size_t>(std::stoull(line.substr(field.size() + 1))) * 1024;
  return 0;
}

// The daily NAV query (entry FU41): every fund, two items, from a start date
// to the sample's last day, every fund in one table.
void QueryClick(const std::string& start, const std::string& op) {
  TfrmsFu* f = NewForm<TfrmsFu>();
  const std::string data = SampleFolder() + "/data/";
  auto* scripted = Application()->Scripted();
  if (!scripted) std::exit(1);
  scripted->QueueModal([](TCustomForm& form) {
    AnswerDialog(form, {"picker", "*", "*2"});
    return form.ModalResult == mrNone ? static_cast<int>(mrOk) : form.ModalResult();
  });
  std::string msg;
  if (!ChooseEntry(*f, "FU41", msg)) {
    std::fprintf(stderr, "entry FU41: %s\n", msg.c_str());
    std::exit(1);
  }
  // Every fund in one table (codes and dates down, items across), as the
  // layout dialog sets it before the user's click.
  f->Query.AutoLayout = false;
  f->Query.LayoutCode = 30;
  f->Edit1->Text = start;
  f->Edit2->Text = "20261231";
  // The host's resident memory with the form ready and no table yet, and the
  // peak from here on (writing 5 to clear_refs resets the peak).
  std::ofstream("/proc/self/clear_refs") << "5";
  const size_t before = StatusBytes("VmRSS");
  const double click = Time([&] {
    f->BitGo->Click();
    Application()->ProcessMessages();
  });
  const size_t peak = StatusBytes("VmHWM");
  size_t cells = 0, textBytes = 0;
  for (int r = 0; r < f->MGrid->RowCount(); ++r)
    for (int c = 0; c < f->MGrid->ColCount(); ++c) {
      const std::string_view text = f->MGrid->Cell(c, r);
      textBytes += text.size();
      cells += r >= 3 && c >= 3 && !text.empty();
    }
  // The same rows through the sqlite3 shell.
  std::string codes, items;
  for (const auto& c : f->Query.CodeList)
    codes += (codes.empty() ? "" : ",") + bench::SqlText(c.Code);
  for (const auto& i : f->Query.ItemList)
    items += (items.empty() ? "" : ",") + bench::SqlText(i.Code);
  const std::string sqlFile = Temp("query.sql");
  std::ofstream(sqlFile) << "SELECT code, item, date, value FROM \"SFU_NAV_D\" WHERE code IN ("
                         << codes << ") AND item IN (" << items
                         << ") AND date >= " << bench::SqlText(f->Query.DateList.front().Date)
                         << " AND date <= " << bench::SqlText(f->Query.DateList.back().Date)
                         << ";\n";
  const std::string csv = Temp("query.csv");
  const std::string command = "sqlite3 -csv -readonly '" + data + kDataBaseFileName + "' < '" +
                              sqlFile + "' > '" + csv + "'";
  const double shell = Time([&] {
    if (bench::RunShell(command) != 0) std::exit(1);
  });
  size_t lines = 0;
  {
    std::ifstream in(csv);
    for (std::string line; std::getline(in, line);) ++lines;
  }
  fs::remove(sqlFile);
  fs::remove(csv);
  std::fprintf(stderr,
               "%s: %zu funds x %zu items x %zu dates, layout %d: %zu cells; shell rows %zu\n",
               op.c_str(), f->Query.CodeList.size(), f->Query.ItemList.size(),
               f->Query.DateList.size(), f->Query.LayoutCode, cells, lines);
  if (cells != lines) {
    std::fprintf(stderr, "the shell and the query disagree\n");
    std::exit(1);
  }
  std::printf("%s\tcells\t%zu\t%zu\n", op.c_str(), cells, cells);
  if (peak > before && textBytes > 0)
    std::printf("%s\tmemory\t%zu\t%zu\n", op.c_str(), peak - before, textBytes);
  Print(op, click, "sqlite3 shell writing the rows as CSV", shell);
}

// Runs an R script that prints its fastest time in milliseconds, removes the
// script and its data file, and returns that time; ends the program when R
// is missing or fails.
double RunRTiming(const std::string& script, const std::string& data) {
  double ms = -1;
  if (FILE* p = popen(("Rscript --vanilla '" + script + "' 2>/dev/null").c_str(), "r")) {
    if (std::fscanf(p, "%lf", &ms) != 1) ms = -1;
    pclose(p);
  }
  fs::remove(data);
  fs::remove(script);
  if (ms < 0) {
    std::fprintf(stderr, "Rscript is missing or failed\n");
    std::exit(1);
  }
  return ms;
}

void RegressionClick(const std::string& op) {
  constexpr int kVars = 19, kObs = 1000;
  // y = 1 + sum of j * x_j / 10 + noise, with correlated regressors.
  std::mt19937_64 rng(17);
  std::normal_distribution<double> z(0, 1);
  std::vector<std::vector<double>> x(kVars, std::vector<double>(kObs));
  std::vector<double> y(kObs);
  for (int i = 0; i < kObs; ++i) {
    const double common = z(rng);
    y[i] = 1;
    for (int j = 0; j < kVars; ++j) {
      x[j][i] = std::round((common + z(rng)) * 1e4) / 1e4;
      y[i] += (j + 1) * x[j][i] / 10;
    }
    y[i] = std::round((y[i] + z(rng)) * 1e4) / 1e4;
  }
  auto text = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return std::string(buf);
  };
  // The hand-over the module gives the window: three leading columns, then
  // the variables, each with its script and titles.
  TColumnList columns;
  auto add = [&](std::vector<std::string> texts) {
    auto list = std::make_unique<TStringList>();
    list->Assign(texts);
    columns.push_back(std::move(list));
  };
  std::vector<std::string> scripts(3 + kObs), titlesC(3 + kObs), titlesE(3 + kObs);
  titlesC[1] = "代號";
  titlesE[2] = "Code";
  for (int i = 0; i < kObs; ++i) titlesC[3 + i] = titlesE[3 + i] = std::to_string(i + 1);
  add(scripts);
  add(titlesC);
  add(titlesE);
  std::vector<std::string> yc{"FTN;", "應變數", "Y"};
  for (double v : y) yc.push_back(text(v));
  add(yc);
  for (int j = 0; j < kVars; ++j) {
    std::vector<std::string> c{"FTN;", "X" + std::to_string(j + 1), "X" + std::to_string(j + 1)};
    for (double v : x[j]) c.push_back(text(v));
    add(c);
  }
  std::string all;
  for (int j = 0; j < kVars; ++j) all += (all.empty() ? "" : ",") + std::to_string(j + 2);
  // The window opens on the hand-over; inside it the variables are chosen,
  // then the calculate button is timed.
  double click = -1;
  size_t lines = 0;
  Application()->Scripted()->QueueModal([&](TCustomForm& form) {
    if (!AnswerDialog(form, {"dependent", "1", "add", all})) return static_cast<int>(mrCancel);
    click = Time([&] { AnswerDialog(form, {"calc"}); });
    if (auto* memo = dynamic_cast<TMemo*>(FindComponentDeep(&form, "Memo1")))
      lines = static_cast<size_t>(memo->Lines.Count());
    return static_cast<int>(mrOk);
  });
  FdReg_ShowReg("E", "Regression", columns);
  if (click < 0 || lines < kVars + 8) {
    std::fprintf(stderr, "no report\n");
    std::exit(1);
  }
  // R on the same texts, read beforehand; one fit first (R loads what lm uses
  // on its first call, as the window's library is loaded before its click),
  // then the fastest of three.
  const std::string csv = Temp("reg.csv"), script = Temp("reg.R");
  {
    std::ofstream out(csv);
    out << "y";
    for (int j = 0; j < kVars; ++j) out << ",x" << j + 1;
    out << '\n';
    for (int i = 0; i < kObs; ++i) {
      out << text(y[i]);
      for (int j = 0; j < kVars; ++j) out << ',' << text(x[j][i]);
      out << '\n';
    }
    std::ofstream(script) << "d <- read.csv('" << csv << "')\n"
                          << "s <- summary(lm(y ~ ., data = d))\n"
                          << "best <- Inf\n"
                          << "for (i in 1:10) { t0 <- Sys.time(); "
                             "s <- summary(lm(y ~ ., data = d)); "
                             "best <- min(best, as.numeric(Sys.time() - t0, units = 'secs')) }\n"
                          << "cat(sprintf('%.6f\\n', best * 1000))\n";
  }
  const double r = RunRTiming(script, csv);
  Print(op, click, "R summary(lm(y ~ .))", r);
}

// The statistics window on a long column: the hand-over a module gives it,
// then the whole call (the window reads the sheet, computes, shows its
// figures and is closed) timed. R's peer reads the same texts from a file
// and summarises them.
void StatsClick(bool correlation, const std::string& op) {
  constexpr int kRows = 1000000;
  const int vars = correlation ? 2 : 1;
  std::mt19937_64 rng(23);
  std::normal_distribution<double> z(0, 1);
  std::vector<std::vector<std::string>> texts(vars, std::vector<std::string>(kRows));
  for (int i = 0; i < kRows; ++i) {
    const double common = z(rng);
    for (int j = 0; j < vars; ++j) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", 100 + 10 * (common + z(rng)));
      texts[j][i] = buf;
    }
  }
  TColumnList columns;
  auto add = [&](std::vector<std::string> cells) {
    auto list = std::make_unique<TStringList>();
    list->Assign(cells);
    columns.push_back(std::move(list));
  };
  std::vector<std::string> lead(3 + kRows);
  add(lead);
  add(lead);
  add(lead);
  for (int j = 0; j < vars; ++j) {
    std::vector<std::string> c{"FTN;", "X" + std::to_string(j + 1), "X" + std::to_string(j + 1)};
    c.insert(c.end(), texts[j].begin(), texts[j].end());
    add(std::move(c));
  }
  bool shown = false;
  Application()->Scripted()->QueueModal([&](TCustomForm&) {
    shown = true;
    return static_cast<int>(mrOk);
  });
  const double click = Time([&] {
    FdStac_ShowStat(correlation ? "C" : "S", "E", correlation ? "Correlation" : "Statistics",
                    columns);
  });
  if (!shown) {
    std::fprintf(stderr, "the statistics window did not open\n");
    std::exit(1);
  }
  const std::string data = Temp("stats.txt"), script = Temp("stats.R");
  {
    std::ofstream out(data);
    for (int i = 0; i < kRows; ++i) {
      for (int j = 0; j < vars; ++j) out << (j ? " " : "") << texts[j][i];
      out << '\n';
    }
    const std::string work =
        correlation ? "x <- matrix(scan(f, quiet = TRUE), ncol = 2, byrow = TRUE); s <- cor(x)"
                    : "x <- scan(f, quiet = TRUE); s <- summary(x)";
    // One run first (R loads what it uses on its first call), then the
    // fastest of five.
    std::ofstream(script) << "f <- '" << data << "'\n"
                          << work << "\n"
                          << "best <- Inf\n"
                          << "for (i in 1:5) { t0 <- Sys.time(); " << work
                          << "; best <- min(best, as.numeric(Sys.time() - t0, units = 'secs')) }\n"
                          << "cat(sprintf('%.6f\\n', best * 1000))\n";
  }
  const double r = RunRTiming(script, data);
  Print(op, click, correlation ? "R scan() and cor()" : "R scan() and summary()", r);
}

// The desktop's start: from the program's start to its start page painted,
// the three modules loaded on the scale-2 sample, against a minimal Qt
// Widgets program's first paint; both offscreen, each started afresh and
// gone right after the paint, alternately five times, the fastest counted.
// The desktop also says how long loading its modules took.
void FirstWindow(const std::string& op) {
  const fs::path bin = fs::path(gSelf).parent_path();
  const std::string desktop = (bin / "kestrin").string(),
                    minimal = (bin / "bench_qt_first_window").string();
  if (!fs::exists(desktop) || !fs::exists(minimal)) {
    std::fprintf(stderr, "the desktop or its peer is not built (Qt 6 missing?)\n");
    std::exit(1);
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KESTRIN_WINDIR", (SampleFolder() + "/windows").c_str(), 1);
  setenv("KESTRIN_TODAY", "20261231", 1);
  setenv("KESTRIN_BENCH_FIRST_PAINT", "1", 1);
  double best = -1, peer = -1, modules = -1;
  for (int run = 0; run < 5; ++run) {
    std::vector<std::string> said;
    const double k = Time([&] { said = RunChild(desktop, "2>/dev/null"); });
    const double p = Time([&] {
      if (bench::RunShell("'" + minimal + "' 2>/dev/null") != 0) std::exit(1);
    });
    double m = -1;
    for (const std::string& line : said) {
      const auto f = Fields(line);
      if (f.size() == 2 && f[0] == "modules") m = std::stod(f[1]);
    }
    if (m < 0) {
      std::fprintf(stderr, "the desktop did not say it loaded its modules\n");
      std::exit(1);
    }
    if (best < 0 || k < best) best = k;
    if (peer < 0 || p < peer) peer = p;
    if (modules < 0 || m < modules) modules = m;
  }
  Print(op, best, "a minimal Qt Widgets program's first paint", peer);
  // Per module, against the 50 ms a module may take.
  Print(op, modules / 3, "the 50 ms a module may take to load", 50);
}

// ---- the table ----

// The peer of the server fetch, as bench_serverfetch names it.
const char* const kServerPeer = "the same fetch from the SQLite file";

struct TRowSpec {
  const char* Operation;
  const char* Size;
  const char* Op;    // the operation's word
  const char* Peer;  // the peer's name as the operation prints it
  double Goal;       // the largest ratio Kestrin / peer allowed
};

const std::vector<TRowSpec>& Rows() {
  static const std::vector<TRowSpec> rows = {
      {"sort by a numeric column", "100,000 rows", "sort-number",
       "std::stable_sort on pre-read keys", 2.0},
      {"sort by a text column", "100,000 rows", "sort-text", "std::stable_sort on pre-read keys",
       2.0},
      {"sort by a text column", "100,000 rows", "sort-text", "GNU sort -t TAB -s -k3,3", 0.5},
      {"swap rows and columns", "100,000 x 3", "swap-tall", "one copy of the texts", 3.0},
      {"swap rows and columns", "1,000 x 1,000", "swap-square", "one copy of the texts", 2.0},
      {"table refresh", "100,000 x 3", "refresh-tall", "one copy of the texts", 3.0},
      {"whole query (entry, Go, table)", "", "query-1m", "sqlite3 shell writing the rows as CSV",
       1.0},
      {"regression", "19 variables x 1,000", "regression", "R summary(lm(y ~ .))", 1.0},
      {"statistics window", "1,000,000 rows", "stats-simple", "R scan() and summary()", 1.5},
      {"correlation window", "2 variables x 1,000,000", "stats-correlation", "R scan() and cor()",
       1.5},
      {"export to a workbook", "100,000 x 3", "export-tall",
       "Python xlsxwriter writing the same cells", 1.0},
      {"export to a workbook", "1,000 x 1,000", "export-square",
       "Python xlsxwriter writing the same cells", 1.0},
      {"start to start page painted", "3 modules", "first-window",
       "a minimal Qt Widgets program's first paint", 2.0},
      {"loading a module (of three)", "scale-2 sample", "first-window",
       "the 50 ms a module may take to load", 1.0},
      {"fetch from the database server, one item's page", "300 x 250", "server-fetch-page",
       kServerPeer, 1.5},
      {"fetch from the database server, every cell", "300 x 10 x 250", "server-fetch-all",
       kServerPeer, 1.5},
  };
  return rows;
}

// Runs one operation in a fresh process; what it printed, by line.
std::vector<std::string> RunChild(const std::string& self, const std::string& op) {
  std::vector<std::string> lines;
  if (FILE* p = popen(("'" + self + "' " + op).c_str(), "r")) {
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) {
      std::string line = buf;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      lines.push_back(line);
    }
    if (pclose(p) != 0) lines.clear();
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  for (std::string f; std::getline(ss, f, '\t');) out.push_back(f);
  return out;
}

struct TBest {
  double Kestrin = 0;
  double Peer = 0;
  size_t Cells = 0;
  bool Seen = false;
};

int Table(const std::string& self, int runs) {
  // The fastest run of each operation against each peer; each run a fresh process.
  std::map<std::string, TBest> best;  // by "op\tpeer"
  std::vector<std::string> ops = {
      "sort-number",       "sort-text",    "swap-tall",   "swap-square",  "refresh-tall",
      "query-16k",         "query-250k",   "query-1m",    "regression",   "stats-simple",
      "stats-correlation", "first-window", "export-tall", "export-square"};
  // The server fetch: one process that starts and loads its server, timing
  // its fastest of three times `runs` fetches of each shape (at least nine):
  // one process, where the others have a fresh process a run.
  std::vector<std::vector<std::string>> outputs;
  const std::string server = (fs::path(self).parent_path() / "bench_serverfetch").string();
  outputs.push_back(RunChild(server, "--runs " + std::to_string(std::max(3 * runs, 9))));
  if (outputs.back().empty()) std::fprintf(stderr, "bench_serverfetch failed\n");
  for (const std::string& op : ops)
    for (int run = 0; run < runs; ++run) {
      outputs.push_back(RunChild(self, op));
      if (outputs.back().empty()) std::fprintf(stderr, "%s failed\n", op.c_str());
    }
  for (const auto& lines : outputs)
    for (const std::string& line : lines) {
      const auto f = Fields(line);
      if (f.size() != 4) continue;
      TBest& b = best[f[0] + "\t" + f[1]];
      if (f[1] == "cells") {
        b.Cells = std::stoul(f[2]);
        continue;
      }
      if (f[1] == "memory") {
        // The smallest peak of the runs, against the texts (the same each run).
        const double added = std::stod(f[2]);
        if (!b.Seen || added < b.Kestrin) b.Kestrin = added;
        b.Peer = std::stod(f[3]);
        b.Seen = true;
        continue;
      }
      const double k = std::stod(f[2]), p = std::stod(f[3]);
      if (!b.Seen || k < b.Kestrin) b.Kestrin = k;
      if (!b.Seen || p < b.Peer) b.Peer = p;
      b.Seen = true;
    }
  std::printf("| operation | size | Kestrin | peer | ratio | goal | met |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  int missed = 0;
  auto row = [&](const std::string& operation, const std::string& size, const std::string& kestrin,
                 const std::string& peer, double ratio, const std::string& goal, bool met) {
    std::printf("| %s | %s | %s | %s | %.2f | %s | %s |\n", operation.c_str(), size.c_str(),
                kestrin.c_str(), peer.c_str(), ratio, goal.c_str(), met ? "yes" : "NO");
    missed += !met;
  };
  auto ms = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 10 ? "%.2f ms" : "%.0f ms", v);
    return std::string(buf);
  };
  for (const TRowSpec& s : Rows()) {
    const TBest& b = best[std::string(s.Op) + "\t" + s.Peer];
    std::string size = s.Size;
    if (size.empty()) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.2f M cells",
                    best[std::string(s.Op) + "\tcells"].Cells / 1e6);
      size = buf;
    }
    if (!b.Seen || b.Peer <= 0) {
      std::printf("| %s | %s | failed | %s | - | at most %.2f | NO |\n", s.Operation, size.c_str(),
                  s.Peer, s.Goal);
      ++missed;
      continue;
    }
    const double ratio = b.Kestrin / b.Peer;
    char goal[32];
    std::snprintf(goal, sizeof goal, "at most %.2f", s.Goal);
    row(s.Operation, size, ms(b.Kestrin), ms(b.Peer) + " (" + s.Peer + ")", ratio, goal,
        ratio <= s.Goal);
  }
  // Memory: the peak resident memory the largest query adds to the host with
  // its form ready, against the bytes of the table's cell texts (titles and
  // values of the master grid, each once).
  {
    const TBest& m = best["query-1m\tmemory"];
    const std::string size = "1.14 M cells";
    if (!m.Seen || m.Peer <= 0) {
      std::printf(
          "| memory the whole query adds (peak) | %s | failed | - | - | at most 3.00 | NO |\n",
          size.c_str());
      ++missed;
    } else {
      auto mb = [](double bytes) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.1f MB", bytes / 1e6);
        return std::string(buf);
      };
      const double ratio = m.Kestrin / m.Peer;
      row("memory the whole query adds (peak)", size, mb(m.Kestrin),
          mb(m.Peer) + " (the bytes of its cell texts)", ratio, "at most 3.00", ratio <= 3.0);
    }
  }
  // The growth curve: microseconds per cell of the whole query at three sizes,
  // against the smallest.
  const std::string peer = "sqlite3 shell writing the rows as CSV";
  const TBest& small = best["query-16k\t" + peer];
  const size_t smallCells = best["query-16k\tcells"].Cells;
  for (const char* op : {"query-16k", "query-250k", "query-1m"}) {
    const TBest& b = best[std::string(op) + "\t" + peer];
    const size_t cells = best[std::string(op) + "\tcells"].Cells;
    if (!b.Seen || !small.Seen || cells == 0 || smallCells == 0) {
      std::printf("| query cost per cell | %s | failed | - | - | at most 1.10 | NO |\n", op);
      ++missed;
      continue;
    }
    const double per = b.Kestrin * 1000 / double(cells);
    const double perSmall = small.Kestrin * 1000 / double(smallCells);
    char size[64], kestrin[64], base[64];
    std::snprintf(size, sizeof size, "%zu cells", cells);
    std::snprintf(kestrin, sizeof kestrin, "%.3f µs/cell", per);
    std::snprintf(base, sizeof base, "%.3f µs/cell at %zu cells", perSmall, smallCells);
    const double ratio = per / perSmall;
    // A cost that falls as the query grows is no miss: only growth faster
    // than the work is.
    row("query cost per cell", size, kestrin, base, ratio, "at most 1.10", ratio <= 1.1);
  }
  return missed == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  // The allocator as the hosts set it up at start-up.
  TuneAllocator();
  if (argc < 2) {
    std::fprintf(stderr, "usage: kestrin-bench OPERATION | --table [--runs N]\n");
    return 2;
  }
  const std::string op = argv[1];
  gSelf = fs::canonical("/proc/self/exe").string();
  gPeerProcess = argc >= 3 && std::string(argv[2]) == "--peer";
  if (op == "--table") {
    int runs = 3;
    if (argc >= 4 && std::string(argv[2]) == "--runs") runs = std::max(1, std::atoi(argv[3]));
    SampleFolder();  // generated once, before anything is timed
    return Table(gSelf, runs);
  }
  if (op == "sort-number")
    SortClick(1, op);
  else if (op == "sort-text")
    SortClick(2, op);
  else if (op == "swap-tall")
    SwapClick(true, op);
  else if (op == "swap-square")
    SwapClick(false, op);
  else if (op == "refresh-tall")
    RefreshClick(op);
  else if (op == "query-16k")
    QueryClick("20261110", op);
  else if (op == "query-250k")
    QueryClick("20250310", op);
  else if (op == "query-1m")
    QueryClick("20170101", op);
  else if (op == "regression")
    RegressionClick(op);
  else if (op == "stats-simple")
    StatsClick(false, op);
  else if (op == "stats-correlation")
    StatsClick(true, op);
  else if (op == "first-window")
    FirstWindow(op);
  else if (op == "export-tall")
    ExportClick(true, op);
  else if (op == "export-square")
    ExportClick(false, op);
  else {
    std::fprintf(stderr, "unknown operation %s\n", op.c_str());
    return 2;
  }
  std::fflush(nullptr);
  std::_Exit(0);  // the forms' teardown is not part of any click
}
