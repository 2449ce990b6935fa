// The listed-company and fund views on the sample environment: the view
// option each entry sets, the query-way switches and their layouts, the view
// memory, the empty-list message, a restored view fetching at once, and the
// fund module's announcement viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/ModuleForm.h"
#include "host/headless/DialogAnswers.h"
#include "host/headless/FormQuery.h"
#include "modules/corp/CorpView.h"
#include "modules/fund/FundView.h"
#include "modules/quote/QuoteView.h"
#include "tests/pickers/SampleEnv.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

class ModuleViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win_ = fs::temp_directory_path() /
           ("kestrin-views-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    UsePrivateWindowsFolder(win_);
    Application()->SetPresenter(nullptr);
  }
  void TearDown() override {
    Application()->DestroyComponents();
    fs::remove_all(win_);
  }
  ScriptedPresenter& Presenter() { return *Application()->Scripted(); }
  void Entry(const std::string& code, TModuleForm* form = nullptr) {
    std::string msg;
    ASSERT_TRUE(ChooseEntry(form ? *form : *form_, code, msg)) << msg;
  }
  void AnswerPicker(const std::string& codes, const std::string& items) {
    Presenter().QueueModal([=](TCustomForm& f) {
      return AnswerDialog(f, {"picker", codes, items}) ? static_cast<int>(mrOk)
                                                       : static_cast<int>(mrCancel);
    });
  }

  fs::path win_;
  TfrmSgp* form_ = nullptr;
  static inline int counter_ = 0;
};

class CorpViewTest : public ModuleViewTest {
 protected:
  void SetUp() override {
    ModuleViewTest::SetUp();
    form_ = new TfrmSgp(Application());
    ASSERT_TRUE(Presenter().Messages().empty()) << Presenter().Messages()[0].Text;
  }
};

TEST_F(CorpViewTest, EachEntrySetsItsViewOptionAndDatedViewsTheirDefaultDates) {
  struct Case {
    const char* entry;
    const char* option;
    bool dates;
  } cases[] = {
      {"SGPA", "GPDM+BDSJ", true}, {"FIC4", "GPDM+BDGGR", true}, {"FIC3", "GPDM+BDGGR", true},
      {"FIN3", "合並", true},      {"FIN5", "合並", true},  // fourth character 5 keeps it
      {"FINC", "母公司", true},    {"FIN2", "GPDM+BDSJ", true},  {"FIN8", "母公司", true},
      {"SGP1", "母公司", false},  // the profile view leaves it alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Entry(c.entry);
    EXPECT_EQ(form_->Query.ViewOption, c.option);
    EXPECT_TRUE(form_->Panel1->Visible());
    EXPECT_EQ(!form_->Query.DateList.empty(), c.dates);
  }
}

// The data folder's menu definitions and group files with a connection file
// naming a server that does not answer; kestrin.db joins it when "the server
// is back" (the connection file goes).
fs::path FolderOfAFailingServer(const fs::path& win) {
  const fs::path data = win / "data";
  fs::create_directories(data);
  for (const auto& f : fs::directory_iterator(SampleEnv().Data))
    if (f.path().extension() == ".TXT") fs::copy_file(f.path(), data / f.path().filename());
  std::ofstream(data / "kestrin.conn")
      << "host=127.0.0.1 port=1 dbname=kestrin user=kestrin connect_timeout=5\n";
  std::ifstream in(win / "BBSPATH.INI");
  std::string text{std::istreambuf_iterator<char>(in), {}}, out;
  for (size_t at = 0, nl; at < text.size(); at = nl + 1) {
    nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(at, nl - at);
    out += (line.rfind("DBF=", 0) == 0 ? "DBF=" + data.string() + "/\r" : line) + "\n";
  }
  std::ofstream(win / "BBSPATH.INI") << out;
  return data;
}

TEST_F(ModuleViewTest, AFailingServerIsSaidOnceAPressAndGoReadsTheListsAgain) {
  const fs::path data = FolderOfAFailingServer(win_);
  auto texts = [this] {
    std::vector<std::string> t;
    for (const auto& m : Presenter().Messages()) t.push_back(m.Text);
    return t;
  };
  for (const char* module : {"CorpView", "FundView"}) {
    SCOPED_TRACE(module);
    Presenter().ClearMessages();
    TModuleForm* form = std::string(module) == "CorpView"
                            ? static_cast<TModuleForm*>(new TfrmSgp(Application()))
                            : new TfrmsFu(Application());
    // A dated view: its dates and its lists come from the server; one box.
    Entry(std::string(module) == "CorpView" ? "SGPA" : "FU21", form);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_NE(texts()[0].find("kestrin.conn"), std::string::npos) << texts()[0];
    // Go asks the server again and says only what it answers, not "no data".
    form->BitGo->Click();
    EXPECT_EQ(texts(), (std::vector<std::string>{texts()[0], texts()[0]}));
    // The server back: the same Go reads the lists and dates and fetches.
    fs::remove(data / "kestrin.conn");
    fs::create_symlink(fs::path(SampleEnv().Data) / "kestrin.db", data / "kestrin.db");
    form->BitGo->Click();
    EXPECT_EQ(texts().size(), 2u);
    EXPECT_TRUE(form->ResultShown());
    EXPECT_GT(form->FdGRID->RowCount(), 2);
    form->Close();
    fs::remove(data / "kestrin.db");
    std::ofstream(data / "kestrin.conn")
        << "host=127.0.0.1 port=1 dbname=kestrin user=kestrin connect_timeout=5\n";
  }
}

TEST_F(CorpViewTest, TheStatementViewsDateButtonEditsTheDatesInAFreshForm) {
  Entry("FIN3");
  ASSERT_TRUE(form_->BitDate->Visible());
  form_->BitDate->Click();
  EXPECT_EQ(Presenter().ModalLog().size(), 1u);
  ASSERT_FALSE(Presenter().ModalLog().empty());
  EXPECT_EQ(Presenter().ModalLog()[0].rfind("TDateListDialog", 0), 0u) << Presenter().ModalLog()[0];
}

TEST_F(CorpViewTest, ProfilesForSeveralCompaniesNeedThePickerBeforeGo) {
  Entry("SGP1");
  EXPECT_EQ(form_->Query.LayoutCode, 1);
  EXPECT_FALSE(form_->Query.CodeList.empty());
  EXPECT_EQ(form_->Query.ViewMemo, "0;");
  form_->rdoQryWay->SetItemIndex(1);
  EXPECT_EQ(form_->Query.LayoutCode, 21);
  EXPECT_TRUE(form_->Query.CodeList.empty());
  EXPECT_TRUE(form_->Query.ItemList.empty());
  EXPECT_EQ(form_->Query.ViewMemo, "1;");
  EXPECT_TRUE(form_->BitItem->Visible());
  EXPECT_FALSE(form_->cmb_Key1->Visible());
  form_->BitGo->Click();
  ASSERT_EQ(Presenter().Messages().size(), 1u);
  // The box says what is missing and which button picks it.
  EXPECT_EQ(Presenter().Messages()[0].Text,
            "尚無資料!\n尚未選擇代碼與資料項目: 請按「公司」挑選。");
  AnswerPicker("*2", "*3");
  form_->BitItem->Click();
  form_->BitGo->Click();
  EXPECT_EQ(Presenter().Messages().size(), 1u);
  ASSERT_TRUE(form_->FdGRID->Visible());
  EXPECT_EQ(form_->FdGRID->ColCount(), 3);  // two companies across
  EXPECT_EQ(form_->FdGRID->RowCount(), 4);  // three items down
}

TEST_F(CorpViewTest, DatedViewSwitchesBetweenDatePagesAndCompanyPages) {
  Entry("SGPA");
  EXPECT_EQ(form_->Query.LayoutCode, 0);
  form_->rdoQryWay->SetItemIndex(1);
  EXPECT_EQ(form_->Query.LayoutCode, 20);
  form_->rdoQryWay->SetItemIndex(0);
  EXPECT_EQ(form_->Query.LayoutCode, 0);
  form_->rdoQryWay->SetItemIndex(1);
  form_->Query.LayoutCode = 21;
  form_->rdoQryWay->SetItemIndex(0);
  EXPECT_EQ(form_->Query.LayoutCode, 1);
  EXPECT_EQ(form_->Query.ViewMemo, "0;");
}

TEST_F(CorpViewTest, DatedViewWithPickedItemsReachesEveryFetchedDate) {
  Entry("SGPA");
  form_->rdoQryWay->SetItemIndex(1);  // "Mul Item": one date a page
  AnswerPicker("*1", "*2");
  form_->BitItem->Click();
  const int dates = static_cast<int>(form_->Query.DateList.size());
  ASSERT_GT(dates, 2);
  form_->BitGo->Click();
  ASSERT_TRUE(form_->FdGRID->Visible());
  ASSERT_EQ(form_->Query.LayoutCode, 20);
  ASSERT_TRUE(form_->cmb_Key1->Visible());
  ASSERT_EQ(form_->cmb_Key1->Items.Count(), dates);
  EXPECT_EQ(form_->cmb_Key1->ItemIndex(), 0);  // the latest date, shown first
  EXPECT_EQ(form_->FetchRequest.ComboIndex, dates - 1);
  const auto latest = form_->FdGRID->Rows();
  // The earliest date is the last line; choosing it and pressing Go fetches it.
  form_->cmb_Key1->Choose(dates - 1);
  EXPECT_EQ(form_->Query.ComboIndex, 0);
  form_->BitGo->Click();
  EXPECT_EQ(form_->FetchRequest.ComboIndex, 0);
  EXPECT_NE(form_->FdGRID->Rows(), latest);
  EXPECT_EQ(form_->cmb_Key1->ItemIndex(), dates - 1);
  EXPECT_TRUE(Presenter().Messages().empty());
}

TEST_F(CorpViewTest, RestoredProfileViewWithSeveralCompaniesFetchesAtOnce) {
  Entry("SGP1");
  AnswerPicker("*2", "*2");
  form_->rdoQryWay->SetItemIndex(1);
  form_->BitItem->Click();
  ASSERT_EQ(form_->Query.CodeList.size(), 2u);
  form_->FdGRID->Visible = false;
  // What a saved setup brings back: the lists, the layout and the memory.
  form_->Query.Restored = true;
  form_->Query.ViewMemo = "1;";
  form_->OpenView(0);
  EXPECT_EQ(form_->rdoQryWay->ItemIndex(), 1);
  EXPECT_TRUE(form_->BitItem->Visible());
  EXPECT_FALSE(form_->cmb_Key1->Visible());
  EXPECT_TRUE(form_->FdGRID->Visible());
  EXPECT_EQ(form_->FdGRID->ColCount(), 3);
  EXPECT_TRUE(Presenter().Messages().empty());
}

TEST_F(ModuleViewTest, FundViewsLoadByEntryAndLayOutTheirControls) {
  auto* f = new TfrmsFu(Application());
  struct Case {
    const char* entry;
    int comboWidth, layout;
    bool dateButton;
  } cases[] = {{"FU11", 150, 1, false},
               {"FU13", 180, 1, false},
               {"FU15", 150, 0, false},
               {"FU21", 130, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Entry(c.entry, f);
    EXPECT_EQ(f->cmb_Key1->Width(), c.comboWidth);
    EXPECT_EQ(f->Query.LayoutCode, c.layout);
    EXPECT_EQ(f->BitDate->Visible(), c.dateButton);
    EXPECT_FALSE(f->Query.CodeList.empty());
    EXPECT_EQ(f->Query.ViewMemo, "0;");
  }
  // Several funds on date pages; back to all items of one fund.
  f->rdoQryWay->SetItemIndex(1);
  EXPECT_EQ(f->Query.LayoutCode, 20);
  EXPECT_TRUE(f->Query.CodeList.empty());
  f->BitGo->Click();
  ASSERT_EQ(Presenter().Messages().size(), 1u);
  EXPECT_EQ(Presenter().Messages()[0].Text,
            "尚無資料!\n尚未選擇代碼與資料項目: 請按「選項」挑選。");
  f->rdoQryWay->SetItemIndex(0);
  EXPECT_EQ(f->Query.LayoutCode, 0);
  EXPECT_FALSE(f->Query.CodeList.empty());
  EXPECT_EQ(f->pnlCaption->Caption(), "基金資料庫(大陸)日淨值");
}

// A data folder that the store cannot read once the table is shown (its
// server gone, or its database file overwritten): each place the form asks
// the store says why, with the store's own reason, and changes nothing: a
// blank cell's reason, the date check of Go (one error box, nothing fetched),
// a setup's restore, and the calendar, which still opens without its
// holidays marked.
TEST_F(ModuleViewTest, StoreThatCannotBeReadSaysWhyWhereverTheFormAsks) {
  struct Case {
    const char* name;
    bool server;       // a connection file to a server that is not there, or a database file
    const char* verb;  // the headline's "Cannot open" or "Cannot read"
    const char* cause;
  } cases[] = {
      {"server-gone", true, "open", "No such file or directory"},
      {"database-overwritten", false, "read", "file is not a database"},
  };
  const std::string sample = GsDbfPath;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GsDbfPath = sample;
    Presenter().ClearMessages();
    auto* f = new TfrmCei(Application());
    AnswerPicker("*2", "*3");
    Entry("CE21", f);
    f->Edit1->Text = "20261201";
    f->Edit2->Text = "20261209";
    f->BitGo->Click();
    ASSERT_TRUE(f->FdGRID->Visible());
    ASSERT_TRUE(Presenter().Messages().empty());
    const auto shown = f->FdGRID->Rows();
    const std::string record = f->SetupRecordText();
    const std::string broken = (win_ / c.name).string() + "/";
    fs::create_directories(broken);
    const std::string file = c.server ? kConnectionFileName : kDataBaseFileName;
    std::ofstream(broken + file) << (c.server ? "host=" + broken + "no-server dbname=x\n"
                                              : "not a database, not even its header\n");
    GsDbfPath = broken;
    const std::string headline =
        std::string("Cannot ") + c.verb + " database \"" + broken + file + "\"";
    auto expectOneBoxWithCause = [&](const char* where) {
      SCOPED_TRACE(where);
      ASSERT_EQ(Presenter().Messages().size(), 1u);
      const TShownMessage& m = Presenter().Messages()[0];
      EXPECT_EQ(m.Type, TMsgDlgType::mtError);
      EXPECT_EQ(m.Text.find(headline), 0u) << m.Text;
      EXPECT_NE(m.Text.find(c.cause), std::string::npos) << m.Text;
      Presenter().ClearMessages();
    };

    f->MGrid->SetCell(3, 3, "");
    const std::string reason = f->BlankReason(1, 1);
    EXPECT_EQ(reason.find("無法取得原因: " + headline), 0u) << reason;
    EXPECT_NE(reason.find(c.cause), std::string::npos) << reason;

    f->BitGo->Click();
    expectOneBoxWithCause("Go");
    EXPECT_EQ(f->FdGRID->Rows(), shown);

    const TQueryState before = f->Query;
    EXPECT_FALSE(f->startIniOption(record));
    expectOneBoxWithCause("restore");
    EXPECT_EQ(f->Query, before);

    // The calendar tells once, however many months it shows.
    Presenter().ClearModalLog();
    Presenter().QueueModal([](TCustomForm& calendar) {
      if (auto* next = calendar.FindComponent("BitNext")) static_cast<TButton*>(next)->Click();
      return static_cast<int>(mrCancel);
    });
    f->BitSt->Click();
    ASSERT_EQ(Presenter().ModalLog().size(), 1u);
    EXPECT_EQ(Presenter().ModalLog()[0].find("TCalendarDialog"), 0u) << Presenter().ModalLog()[0];
    expectOneBoxWithCause("calendar");
  }
  GsDbfPath = sample;
}

TEST_F(ModuleViewTest, AnnouncementCellsOpenTheirTextOnlyWhileTheirViewIsOpen) {
  auto* f = new TfrmsFu(Application());
  Entry("FU17", f);
  f->BitGo->Click();
  ASSERT_TRUE(f->FdGRID->Visible());
  TNewGrid& g = *f->FdGRID;
  g.SetCell(1, 1, "公告內容:12頁");
  g.SetCell(2, 1, "公告內容:x1頁");
  g.SetCell(3, 1, "內容12頁");
  std::string shownText;
  Presenter().QueueModal([&](TCustomForm& w) {
    if (auto* m = dynamic_cast<TMemo*>(w.FindComponent("memText"))) shownText = m->Lines.Text();
    return static_cast<int>(mrOk);
  });
  f->PROCLAIM_DblClick(&g, 1, 1);
  ASSERT_EQ(Presenter().ModalLog().size(), 1u);
  EXPECT_EQ(Presenter().ModalLog()[0], "TMemoWindow 基金資料庫(大陸)基金公告公告內容");
  EXPECT_FALSE(shownText.empty());
  f->PROCLAIM_DblClick(&g, 3, 1);  // no announcement mark: nothing
  f->PROCLAIM_DblClick(&g, 0, 1);  // the title column: nothing
  EXPECT_EQ(Presenter().ModalLog().size(), 1u);
  EXPECT_THROW(f->PROCLAIM_DblClick(&g, 2, 1), EConvertError);
  // Another entry closes the view and its viewer with it.
  Entry("FU21", f);
  f->BitGo->Click();
  f->FdGRID->SetCell(1, 1, "公告內容:12頁");
  f->GridDblClickHook(f->FdGRID, 1, 1);
  EXPECT_EQ(Presenter().ModalLog().size(), 1u);
}

TEST_F(ModuleViewTest, AFetcherCodeOutsideTheModulesListFetchesNothingAndKeepsTheTable) {
  auto* f = new TfrmCei(Application());
  AnswerPicker("*1", "*2");
  form_ = nullptr;
  Entry("CE21", f);
  f->BitGo->Click();
  ASSERT_TRUE(f->FdGRID->Visible());
  const std::vector<std::vector<std::string>> before = f->FdGRID->Rows();
  ASSERT_GT(before.size(), 2u);
  f->FetcherCode = "NOSUCH  ";
  f->Edit1->Text = "20261201";  // a query that would fetch more rows
  f->BitGo->Click();
  EXPECT_TRUE(Presenter().Messages().empty());
  EXPECT_TRUE(f->FdGRID->Visible());
  EXPECT_EQ(f->FdGRID->Rows(), before);
  EXPECT_TRUE(f->MenuItem("M_GridCOPYH")->Enabled());  // the result menus stay enabled
}

}  // namespace
}  // namespace kestrin::testing
