// kestrin-run's work: the arguments it takes and refuses, and, in process on
// the sample environment, a run stopped by SIGTERM while it fetches, which
// writes nothing and leaves the file already under the name as it was.
// (tests/host/kestrin_run.sh runs the program on every kind of file.)
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/headless/ScriptHost.h"
#include "host/headless/SetupRun.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "tests/pickers/SampleEnv.h"

namespace kestrin::testing {
namespace {

TEST(RunArguments, TakenAndRefused) {
  struct Case {
    std::vector<std::string> args;
    // The case is taken exactly when why is empty, and a taken case must also leave the why text
    // empty.
    const char* why;  // empty when they are taken
  } cases[] = {
      {{"--module", "CorpView", "--setup", "早盤行情", "--out", "p.xlsx"}, ""},
      {{"--module=quoteview", "--list"}, ""},
      {{"--module", "CorpView", "--setup", "x", "--out", "r.PDF", "--end", "2026-12-01"}, ""},
      {{"--module", "CorpView", "--setup", "x", "--out", "dir/r.txt", "--days=5"}, ""},
      {{}, "--module is missing"},
      {{"--module", "MarketView", "--list"},
       "unknown module MarketView (CorpView, FundView or QuoteView)"},
      {{"--module", "CorpView", "--out", "p.txt"}, "--setup is missing"},
      {{"--module", "CorpView", "--setup", "x"}, "--out is missing"},
      {{"--module", "CorpView", "--setup", "x", "--out", "p.csv"},
       "--out p.csv: the file's extension chooses what is written: .txt, .xlsx or .pdf"},
      {{"--module", "CorpView", "--setup", "x", "--out", ".xlsx"},
       "--out .xlsx: the file's extension chooses what is written: .txt, .xlsx or .pdf"},
      {{"--module", "CorpView", "--setup", "x", "--out", "p.txt", "--end", "20261332"},
       "--end takes today or a date YYYYMMDD, not 20261332"},
      {{"--module", "CorpView", "--setup", "x", "--out", "p.txt", "--days", "0"},
       "--days takes a whole number of days from 1, not 0"},
      {{"--module", "CorpView", "--setup", "x", "--out", "p.txt", "--days", "a week"},
       "--days takes a whole number of days from 1, not a week"},
      {{"--module", "CorpView", "--list", "--setup", "x"}, "--list takes no setup, file or dates"},
      {{"--module", "CorpView", "--verbose"}, "unknown option --verbose"},
      {{"--module", "CorpView", "report.txt"}, "unexpected argument report.txt"},
      {{"--module", "CorpView", "--setup"}, "--setup needs a value"},
  };
  for (const Case& c : cases) {
    TRunOptions o;
    std::string why;
    const bool taken = ParseRunArguments(c.args, o, why);
    EXPECT_EQ(taken, *c.why == 0) << why;
    EXPECT_EQ(why, c.why);
  }
  // The fields of one taken command line: quoteview becomes QuoteView, the .PDF extension chooses
  // the report output, and 2026-12-01 is stored as 20261201.
  TRunOptions o;
  std::string why;
  ASSERT_TRUE(ParseRunArguments({"--module=quoteview", "--setup", "指數", "--out", "r.PDF", "--end",
                                 "2026-12-01", "--days", "5"},
                                o, why));
  EXPECT_EQ(o.Module, "QuoteView");
  EXPECT_EQ(o.Setup, "指數");
  EXPECT_EQ(o.Output, TRunOutput::Report);
  EXPECT_EQ(o.Move.End, "20261201");
  EXPECT_EQ(o.Move.Days, 5);
  // KESTRIN_TODAY fixes the date that "today" stands for, so --end today gives 20261211.
  setenv("KESTRIN_TODAY", "20261211", 1);
  ASSERT_TRUE(ParseRunArguments(
      {"--module", "CorpView", "--setup", "x", "--out", "p.txt", "--end", "today"}, o, why));
  EXPECT_EQ(o.Move.End, "20261211");
  EXPECT_EQ(o.Output, TRunOutput::Text);
  // --help is taken even beside an option that would otherwise be refused.
  ASSERT_TRUE(ParseRunArguments({"--module", "CorpView", "--help", "--bogus"}, o, why));
  EXPECT_TRUE(o.Help);
}

// A copy of the sample's Windows folder with a client folder of its own, and
// a fund setup of three funds' monthly returns saved there through the File
// menu.
class SetupRunTest : public ::testing::Test {
 protected:
  // Each process works in a folder of its own holding a copy of the sample's Windows folder; the
  // two INI entries point the copy at itself and at a fresh client folder, so nothing the run
  // saves or writes touches the shared sample.
  void SetUp() override {
    namespace fs = std::filesystem;
    const sample::TSampleLayout& sample = FileSampleEnv();
    work_ = fs::temp_directory_path() / ("setup-run-" + std::to_string(getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_ / "client");
    fs::copy(sample.Windows, work_ / "windows", fs::copy_options::recursive);
    const std::string windows = (work_ / "windows").string() + "/";
    WriteINI("MKCFG", "PATH", windows + "MKCFG.INI", windows);
    WriteINI("PATH", "CLIENT", windows + "BBSPATH.INI", (work_ / "client").string() + "/");
    setenv("KESTRIN_WINDIR", windows.c_str(), 1);
    setenv("KESTRIN_TODAY", "20261215", 1);
    std::ostringstream log;
    {
      // The host is scoped so that it is destroyed before the test body runs, leaving only the
      // saved setup behind.
      ScriptHost host(log);
      for (const char* line :
           {"load FundView", "answer picker *3 *2", "entry FU43", "text Edit1 202607",
            "click BitGo", "answer dialog name 月報酬 ok", "click SaveSetup"})
        ASSERT_TRUE(host.RunLine(line)) << line << "\n" << log.str();
      // EndScript fails when an answer was never used, so passing here shows that both the picker
      // answer and the name dialog answer were taken.
      ASSERT_TRUE(host.EndScript()) << log.str();
    }
    Application()->Scripted()->ClearMessages();
  }
  void TearDown() override { std::filesystem::remove_all(work_); }

  std::filesystem::path work_;
};

TEST_F(SetupRunTest, StoppedBySigtermWritesNothingAndKeepsTheFileThere) {
  const std::string report = (work_ / "returns.txt").string();
  // Known content under the output name, which must still be there after the stopped run.
  std::ofstream(report) << "yesterday's report";
  TRunOptions o;
  std::string why;
  ASSERT_TRUE(
      ParseRunArguments({"--module", "FundView", "--setup", "月報酬", "--out", report}, o, why))
      << why;
  std::ostringstream out, err;
  SetupRun run(out, err, false);
  // The signal comes while the first fund is fetched.
  run.OnPoll = [] { std::raise(SIGTERM); };
  // 128 plus the signal number, 143 for SIGTERM, is the exit status a shell reports for a process
  // ended by that signal.
  EXPECT_EQ(run.Run(o), 128 + SIGTERM);
  // The message reports how far the fetch had got, 1 of the 3 codes, and that no file was written.
  EXPECT_EQ(err.str(),
            "kestrin-run: stopped by SIGTERM (部分資料: 1 / 3 個代號): nothing was written\n");
  EXPECT_EQ(ReadFileText(report), "yesterday's report");
  // Three entries in the work folder show that no temporary or partial output was left beside the
  // report.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_),
                          std::filesystem::directory_iterator()),
            3)
      << "only windows, client and the old report";

  // The same run left alone writes the whole table over it.
  SetupRun again(out, err, false);
  // Without OnPoll the same options run to the end and replace the old report.
  EXPECT_EQ(again.Run(o), 0) << err.str();
  const std::string text = ReadFileText(report);
  EXPECT_NE(text.find("長恒消費升級股票"), std::string::npos) << text;
  // The December 2026 row carries one value for each of the three funds, tab separated.
  EXPECT_NE(text.find("2026/12\t-3.08\t0.91\t-0.10\t"), std::string::npos) << text;
}

}  // namespace
}  // namespace kestrin::testing
