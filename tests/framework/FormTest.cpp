// The module form: creation and close sequences, settings, menus and the
// choice of an entry, on small real ini files and menu definitions.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>

#include "Fixture.h"
#include "contracts/Entry.h"
#include "framework/Entry.h"
#include "framework/MasterGridSink.h"
#include "modules/corp/CorpView.h"
#include "modules/fund/FundView.h"
#include "modules/quote/QuoteView.h"
#include "services/hostlink/IPCX.h"

namespace kestrin::testing {
namespace {

const char* kMenu =
    "# groups\n"
    "G|SG01|公司資料|Company|1\n"
    "G|SG02|隱藏|Hidden|0\n"
    "G|SG03|財務|Finance|2\n"
    "E|SG01||D|FIC1|基本資料|Profile|2|SGPSTOCK|STOCK_O |||NODBDE|SGP_PROFILE\n"
    "E|SG02||D|FIC2|隱藏項|Hidden entry|2|SGPSTOCK|STOCK_O |||NODBDE|SGP_PROFILE\n"
    "E|SG03||Q|FIN3|合並報表|Consolidated|3|SGPSTOCK|FINRFIN |||FINBDE|SGP_FIN\n";

class FormTest : public EnvFixture {
 protected:
  template <class Form>
  Form* Create() {
    return new Form(Application());
  }
};

TEST_F(FormTest, EntryClassAttachesPanel2ToTheHostScrollBoxAndStaysHidden) {
  WriteStandard();
  WriteMenu("SGP", kMenu);
  TScrollBox box(nullptr);
  box.SetBounds(0, 0, 640, 480);
  TMidObject<TMidClass20, TfrmSgp> entry(Application());
  entry.LoadClass(&box);
  TfrmSgp* form = entry.ModuleForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Owner(), Application());
  EXPECT_EQ(form->Panel2->Parent(), &box);
  EXPECT_EQ(form->Panel2->Align(), TAlign::alClient);
  EXPECT_EQ(form->Panel2->Width(), 640);
  EXPECT_EQ(form->Panel2->Height(), 480);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Panel1->Visible());
  EXPECT_EQ(form->pnlCaption->Caption(), "上市企業資料庫(大陸)");
  EXPECT_TRUE(Presenter().Messages().empty());
  form->Close();
}

TEST_F(FormTest, CaptionDoubleClickPostsOne1026ToTheHostScrollBox) {
  WriteStandard();
  TScrollBox box(nullptr);
  std::vector<unsigned> got;
  box.OnMessage = [&](TMessage& m) { got.push_back(m.Msg); };
  TMidObject<TMidClass22, TfrmsFu> entry(Application());
  entry.LoadClass(&box);
  entry.ModuleForm()->pnlCaption->DblClick();
  ASSERT_EQ(Application()->PendingMessages(), 1u);
  EXPECT_EQ(Application()->PeekMessages()[0].first, box.Handle());
  Application()->ProcessMessages();
  EXPECT_EQ(got, std::vector<unsigned>{1026});
  entry.ModuleForm()->Close();
}

TEST_F(FormTest, CaptionDoubleClickWithoutScrollBoxPostsNothing) {
  WriteStandard();
  TMidObject<TMidClass19, TfrmCei> entry(Application());
  entry.LoadClass(nullptr);
  entry.ModuleForm()->pnlCaption->DblClick();
  EXPECT_EQ(Application()->PendingMessages(), 0u);
}

TEST_F(FormTest, HostLinkIsNamedAfterTheWindowAndRegisteredPerModule) {
  WriteStandard();
  auto* corp = Create<TfrmSgp>();
  auto* fund = Create<TfrmsFu>();
  auto* quote = Create<TfrmCei>();
  EXPECT_EQ(corp->HostLink->LinkName(), std::to_string(corp->Handle()) + "-01");
  EXPECT_FALSE(corp->HostLink->Registered());
  auto regs = TIPCX::Registrations();
  ASSERT_EQ(regs.size(), 2u);
  EXPECT_EQ(regs[0].LinkName, fund->HostLink->LinkName());
  EXPECT_EQ(regs[0].ModuleCode, "SFU");
  EXPECT_EQ(regs[0].Tag, "J6");
  EXPECT_EQ(regs[0].LocalPort, "611");
  EXPECT_EQ(regs[1].ModuleCode, "CEI");
  EXPECT_EQ(regs[1].Tag, "J9");
  quote->Close();
  EXPECT_EQ(TIPCX::Registrations().size(), 1u);  // released with the form's close
}

TEST_F(FormTest, MissingSharedSettingsGiveThreeMessagesInOrderAndRequestTermination) {
  // Only the program settings file exists.
  WriteText(win_ / "Kestrin.ini", "[INI]\r\nFileName=" + (win_ / "KSTN.INI").string() + "\r\n");
  auto* form = Create<TfrmSgp>();
  const auto& msgs = Presenter().Messages();
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0].Text, (win_ / "MKCFG.INI").string() + "  Not Found!");
  EXPECT_EQ(msgs[1].Text, "DataBase Path Error!");
  EXPECT_EQ(msgs[2].Text, "Server Connection Error! ");
  for (const auto& m : msgs) EXPECT_EQ(m.Buttons, mbOK);
  EXPECT_TRUE(Application()->Terminated());
  EXPECT_EQ(form->Query.LangCode, "");
  EXPECT_EQ(form->LocalPort, "600");
  EXPECT_EQ(form->pnlCaption->Caption(), "上市企業資料庫(大陸)");  // the sequence ran on
}

TEST_F(FormTest, MissingProgramSettingsLeavesTheLocalPortEmpty) {
  WriteStandard();
  std::filesystem::remove(win_ / "Kestrin.ini");
  auto* form = Create<TfrmSgp>();
  ASSERT_EQ(Presenter().Messages().size(), 1u);
  EXPECT_EQ(Presenter().Messages()[0].Text, (win_ / "Kestrin.ini").string() + "  Not Found!");
  EXPECT_EQ(form->LocalPort, "");
  EXPECT_EQ(form->Query.LangCode, "C");
}

TEST_F(FormTest, PathWithoutTrailingSeparatorMissesThePathFile) {
  WriteText(win_ / "MKCFG.INI", "[MKCFG]\r\nPATH=" + win_.string() + "\r\n");
  WriteText(win_ / "Kestrin.ini", "[INI]\r\nFileName=" + (win_ / "KSTN.INI").string() + "\r\n");
  WriteText(win_ / "BBSPATH.INI", "[PATH]\r\nDBF=" + data_.string() + "/\r\n");
  Create<TfrmSgp>();
  ASSERT_EQ(Presenter().Messages().size(), 2u);
  EXPECT_EQ(Presenter().Messages()[0].Text, "DataBase Path Error!");
  EXPECT_EQ(GsDbfPath, "");
  EXPECT_EQ(GsSetupini, "");
}

TEST_F(FormTest, SettingsSetChecksFontAndRanges) {
  WriteStandard(
      "[EMKCFG]\r\nDEC=2\r\nSROW=0\r\nCOM=0\r\nACHECK=1\r\nGDEFW=abc\r\nRANG_D=45\r\nNA=1 \r\n"
      "[FONT]\r\nfsItalic=1\r\nfsBold=0\r\nSIZE=9\r\nHEIGHT=-16\r\nNAME=Noto\r\n");
  auto* form = Create<TfrmSgp>();
  EXPECT_TRUE(form->MenuItem("M_DEC2")->Checked());
  for (const char* n : {"M_SUF", "M_DEC0", "M_DEC4"})
    EXPECT_FALSE(form->MenuItem(n)->Checked()) << n;
  EXPECT_TRUE(form->MenuItem("M_KEP_R")->Checked());
  EXPECT_FALSE(form->MenuItem("M_Del_R")->Checked());
  EXPECT_TRUE(form->MenuItem("M_DEL_C")->Checked());
  EXPECT_FALSE(form->MenuItem("M_Comma")->Checked());
  EXPECT_TRUE(form->MenuItem("M_Auto")->Checked());
  EXPECT_EQ(form->GDEFW, 120);  // not a whole number: the default
  EXPECT_EQ(GsDate_Rang.D, 45);
  EXPECT_EQ(form->NA, "1 ");
  EXPECT_TRUE(form->GridFont->HasStyle(fsItalic));
  EXPECT_FALSE(form->GridFont->HasStyle(fsBold));
  EXPECT_EQ(form->GridFont->Height(), -16);
  EXPECT_EQ(form->GridFont->Name(), "Noto");
  EXPECT_EQ(form->FdGRID->DefaultRowHeight(), 20);
}

TEST_F(FormTest, ControlsOfAClosedFormNoLongerReachTheReleasedLists) {
  WriteStandard();
  WriteMenu("SGP", kMenu);
  auto* form = Create<TfrmSgp>();
  PostMessage(form->BitGo->Handle(), WM_USER + 9, 0, 0);  // still queued at the close
  form->Close();
  ASSERT_TRUE(form->Query.CodeList.empty());
  // Each of these used a released list, map or grid before.
  for (const char* item : {"M_GRIDSWAP", "MiAsc", "M_SELALL", "M_Search", "M_Del_R", "Mi_Sts"})
    form->MenuItem(item)->Click();
  form->BitGo->Click();
  char key = '\r';
  form->Edit1->KeyPress(key);
  Application()->ProcessMessages();
  EXPECT_TRUE(Presenter().Messages().empty());
  EXPECT_TRUE(form->Query.CodeList.empty());
}

TEST_F(FormTest, CloseWritesTheSettingsBackInOrderAndDisposesTheLists) {
  WriteStandard();
  auto* form = Create<TfrmSgp>();
  form->DEC = 4;
  form->NENU = "0103;XXXX;";
  form->GridFont->SetStyle(fsItalic);
  form->Query.CodeList.push_back({"600000", "", "浦發銀行", "SPDB", 0});
  form->Close();
  EXPECT_TRUE(form->Query.CodeList.empty());
  EXPECT_TRUE(form->Query.ItemList.empty());
  EXPECT_EQ(form->MenuEntryList, nullptr);
  EXPECT_EQ(form->FdGRID, nullptr);
  EXPECT_EQ(form->HostLink, nullptr);
  std::string ini = ReadText(win_ / "MKCFG.INI");
  const char* order[] = {
      "[EMKCFG]",    "NENU=0103;XXXX;",   "VERSION=C",    "DATEFMT=00", "NA=0 ",      "DEC=4",
      "COM=1",       "GDEFW=120",         "GAUTO=0",      "SROW=1",     "SCOL=1",     "ACHECK=0",
      "RANG_D=30",   "RANG_W=24",         "RANG_M=12",    "RANG_Q=8",   "RANG_Y=4",   "[FONT]",
      "Charset=136", "COLOR=-2147483640", "NAME=細明體",  "SIZE=9",     "HEIGHT=-12", "fsBold=0",
      "fsItalic=1",  "fsUnderline=0",     "fsStrikeOut=0"};
  size_t at = 0;
  for (const char* key : order) {
    size_t p = ini.find(key, at);
    ASSERT_NE(p, std::string::npos) << key << " after " << at << " in\n" << ini;
    at = p;
  }
  form->Close();  // a second close changes nothing
}

// Counts what happens to one file of a folder between construction and Count():
// how often it was opened and how often another file was renamed over it.
class FileWatch {
 public:
  FileWatch(const std::filesystem::path& folder, std::string name) : name_(std::move(name)) {
    fd_ = inotify_init1(IN_NONBLOCK);
    // Closes are watched too: the kernel merges an event with an unread one
    // just like it, so back-to-back opens would otherwise count once.
    inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE_NOWRITE | IN_MOVED_TO);
  }
  ~FileWatch() { ::close(fd_); }
  std::pair<int, int> Count() {  // {opened, replaced}
    int opened = 0, replaced = 0;
    alignas(inotify_event) char buf[8192];
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
      for (char* p = buf; p < buf + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->len > 0 && name_ == e->name) {
          if (e->mask & IN_OPEN) ++opened;
          if (e->mask & IN_MOVED_TO) ++replaced;
        }
        p += sizeof(inotify_event) + e->len;
      }
    return {opened, replaced};
  }

 private:
  int fd_;
  std::string name_;
};

TEST_F(FormTest, SettingsFileIsReadOnceAtStartAndReplacedOnceAtClose) {
  WriteStandard("[EMKCFG]\r\nDEC=2\r\n; kept\r\n");
  FileWatch watch(win_, "MKCFG.INI");
  auto* form = Create<TfrmSgp>();
  EXPECT_EQ(watch.Count(), std::make_pair(1, 0));
  form->DEC = 4;
  form->Close();
  EXPECT_EQ(watch.Count(),
            std::make_pair(1, 1));  // read again to keep others' changes, written once
  std::string ini = ReadText(win_ / "MKCFG.INI");
  for (const char* line : {"DEC=4", "; kept", "fsStrikeOut=0", "PATH="})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
}

TEST_F(FormTest, ExtremeNumbersInSettingsStayInSensibleLimits) {
  const std::string max = std::to_string(INT_MAX), min = std::to_string(INT_MIN);
  WriteStandard("[EMKCFG]\r\nRANG_Y=" + max + "\r\nRANG_D=" + min +
                "\r\nRANG_M=0\r\n"
                "[FONT]\r\nSIZE=" +
                max + "\r\nHEIGHT=" + min + "\r\n");
  auto* form = Create<TfrmSgp>();
  EXPECT_EQ(form->GridFont->Size(), 9);  // out of range: the key's default
  EXPECT_EQ(form->GridFont->Height(), -12);
  EXPECT_EQ(GsDate_Rang.D, 1);  // below one period: one period
  EXPECT_EQ(GsDate_Rang.M, 1);
  EXPECT_GT(GsDate_Rang.Y, 1000);  // long, but doubling it stays a whole number
  EXPECT_LE(GsDate_Rang.Y, INT_MAX / 2);
  WriteStandard("[FONT]\r\nSIZE=-" + max + "\r\nHEIGHT=" + max + "\r\n");
  form = Create<TfrmSgp>();
  EXPECT_EQ(form->GridFont->Height(), -12);
  WriteStandard("[FONT]\r\nSIZE=20\r\nHEIGHT=-30\r\n");  // ordinary values still apply
  EXPECT_EQ(Create<TfrmSgp>()->GridFont->Height(), -30);
}

TEST_F(FormTest, AMissingSettingsFileIsNotCreatedAtCloseSoTheNextStartNamesItAgain) {
  WriteText(win_ / "Kestrin.ini", "[INI]\r\nFileName=" + (win_ / "KSTN.INI").string() + "\r\n");
  for (int start = 0; start < 2; ++start) {
    Presenter().ClearMessages();
    auto* form = Create<TfrmSgp>();
    ASSERT_FALSE(Presenter().Messages().empty());
    EXPECT_EQ(Presenter().Messages()[0].Text, (win_ / "MKCFG.INI").string() + "  Not Found!")
        << start;
    form->Close();
    EXPECT_FALSE(std::filesystem::exists(win_ / "MKCFG.INI"));
  }
}

TEST_F(FormTest, CharsetIsWrittenAsCharsetAndReadBackAsCHARSET) {
  WriteStandard("[FONT]\r\nCHARSET=134\r\n");
  Create<TfrmSgp>()->Close();
  std::string ini = ReadText(win_ / "MKCFG.INI");
  EXPECT_NE(ini.find("Charset=134"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("CHARSET"), std::string::npos);
  EXPECT_EQ(Create<TfrmSgp>()->GridFont->Charset(), 134);
}

TEST_F(FormTest, AModuleClosingKeepsTheSettingsOtherModulesChangedAndTheLaterChangeWins) {
  WriteStandard("[EMKCFG]\r\nDEC=-1\r\nCOM=1\r\nNENU=0103;\r\nDATEFMT=00\r\n; kept\r\n");
  auto ini = [this](const std::string& key) {
    const std::string text = ReadText(win_ / "MKCFG.INI");
    const size_t at = text.find("\n" + key + "=");
    return at == std::string::npos
               ? std::string("(none)")
               : text.substr(at + key.size() + 2, text.find('\r', at + 1) - at - key.size() - 2);
  };
  // The three modules open at once, as the desktop opens them.
  auto* corp = Create<TfrmSgp>();
  auto* fund = Create<TfrmsFu>();
  auto* quote = Create<TfrmCei>();
  corp->MenuItem("M_DEC2")->Click();   // decimals in one tab
  fund->MenuItem("M_Comma")->Click();  // the separators in another
  fund->NENU = "0104;";                // the tool menu, as the editor leaves it
  corp->Close();
  EXPECT_EQ(ini("DEC"), "2");
  EXPECT_EQ(ini("COM"), "1") << "the fund module has not closed yet";
  quote->Close();  // loaded last, changed nothing: it writes nothing back over them
  EXPECT_EQ(ini("DEC"), "2");
  EXPECT_EQ(ini("NENU"), "0103;");
  fund->Close();
  EXPECT_EQ(ini("DEC"), "2");
  EXPECT_EQ(ini("COM"), "0");
  EXPECT_EQ(ini("NENU"), "0104;");
  EXPECT_NE(ReadText(win_ / "MKCFG.INI").find("; kept"), std::string::npos);

  // Two modules change the same key: the later change wins, whichever
  // module closes first.
  corp = Create<TfrmSgp>();
  fund = Create<TfrmsFu>();
  EXPECT_EQ(corp->DEC, 2);
  fund->MenuItem("M_DEC4")->Click();
  corp->MenuItem("M_DEC0")->Click();  // later
  corp->Close();
  fund->Close();
  EXPECT_EQ(ini("DEC"), "0");
  corp = Create<TfrmSgp>();
  fund = Create<TfrmsFu>();
  corp->MenuItem("M_DEC2")->Click();
  fund->MenuItem("M_SUF")->Click();  // later
  corp->Close();
  fund->Close();
  EXPECT_EQ(ini("DEC"), "-1");
}

TEST_F(FormTest, ASavedSetupComesBackWithItsSort) {
  WriteStandard();
  WriteMenu("SGP", kMenu);
  auto* form = Create<TfrmSgp>();
  form->Query.CodeList = {{"600000"}};
  ASSERT_TRUE(form->startIniOption("20261215093000\t2\tC\t0\t\t00\t\t\t0\t0 \t-1\t1\tD4\t0;\t\t"));
  EXPECT_EQ(form->Query.SortKey, "D4");
  form->CreateMGrid();  // the table the restore fetches sorts by it
  EXPECT_NE(form->MGrid->Cell(0, 0).find("SORTD4;"), std::string::npos);
  // A record that has no sort field comes back in fetched order.
  ASSERT_TRUE(form->startIniOption("20261215093000\t2\tC\t0\t\t00\t\t\t0\t0 \t-1\t1\t"));
  EXPECT_EQ(form->Query.SortKey, "N0");
}

TEST_F(FormTest, ShownGroupsGetButtonsAndEntriesGetItems) {
  WriteStandard();
  WriteMenu("SGP", kMenu);
  auto* form = Create<TfrmSgp>();
  // Two shown groups, then the code-group and item-group buttons.
  ASSERT_EQ(form->ToolBar2->ButtonCount(), 4);
  EXPECT_EQ(form->ToolBar2->Buttons(0)->Caption(), "公司資料");
  EXPECT_EQ(form->ToolBar2->Buttons(1)->Caption(), "財務");
  EXPECT_EQ(form->ToolBar2->Buttons(2)->Caption(), "群組Code");
  EXPECT_EQ(form->ToolBar2->Buttons(3)->Caption(), "群組Item");
  EXPECT_EQ(form->PopM1->Items()->Count(), 2);
  EXPECT_EQ(form->MenuItem("S1"), nullptr);  // the hidden group's entry
  ASSERT_NE(form->MenuItem("S2"), nullptr);
  EXPECT_EQ(form->MenuItem("S2")->Parent(), form->PopM1->Items()->Items(1));
  EXPECT_EQ(form->MenuItem("P2")->Parent(), form->ToolBar2->Buttons(1)->DropdownMenu->Items());
  EXPECT_EQ(form->CodeGroupButton->Enabled(), false);
}

// A host reaches the controls and commands through the form's view, never by
// their names: each is the form's own, an entry's item chooses that entry,
// and the recent setups are the File menu's items, newest first.
TEST_F(FormTest, TheViewGivesAHostTheControlsAndCommandsByPurpose) {
  WriteStandard();
  WriteMenu("SGP", kMenu);
  auto* form = Create<TfrmSgp>();
  const TModuleFormView& view = *form;
  const TModuleFormControls c = view.Controls();
  EXPECT_EQ(c.ViewGrid, form->FdGRID);
  EXPECT_EQ(c.QueryPanel, form->Panel1);
  EXPECT_EQ(c.CaptionPanel, form->pnlCaption);
  EXPECT_EQ(c.MenuBar, form->ToolBar1);
  EXPECT_EQ(c.GroupBar, form->ToolBar2);
  EXPECT_EQ(c.EntryMenu, form->PopM1);
  EXPECT_EQ(c.FetchTime, form->LabTime);
  ASSERT_EQ(c.EntryItems.size(), form->MenuEntries()->size());
  for (size_t i = 0; i < c.EntryItems.size(); ++i)
    EXPECT_EQ(c.EntryItems[i], form->MenuItem("S" + std::to_string(i))) << i;
  EXPECT_EQ(c.EntryItems[1], nullptr);  // its group is hidden
  ASSERT_EQ(c.RecentSetups.size(), 5u);
  EXPECT_EQ(c.RecentSetups.front(), form->MenuItem("F01"));
  EXPECT_EQ(c.RecentSetups.back(), form->MenuItem("F05"));
  const std::pair<TFormCommand, const char*> commands[] = {
      {TFormCommand::CopyWithTitles, "M_GridCOPYH"},
      {TFormCommand::CopyData, "M_GridCOPYB"},
      {TFormCommand::SelectAll, "M_SELALL"},
      {TFormCommand::Search, "M_Search"},
      {TFormCommand::SearchNext, "M_SNext"},
      {TFormCommand::SaveSetup, "SaveSetup"},
      {TFormCommand::Print, "M_Print"},
      {TFormCommand::SaveExcel, "M_SaveExcel"},
  };
  for (const auto& [command, name] : commands) {
    ASSERT_NE(view.CommandItem(command), nullptr) << name;
    EXPECT_EQ(view.CommandItem(command), form->MenuItem(name)) << name;
  }
  // Its item chooses the entry as a click in the menu does.
  c.EntryItems[2]->Click();
  EXPECT_EQ(form->EntryCode, "FIN3");
}

TEST_F(FormTest, DefaultQuickToolMenuHasTwelveItemsWithTwoSeparatorsThenTheChart) {
  WriteStandard();
  auto* form = Create<TfrmSgp>();
  TMenuItem* tools = form->PopTools->Items();
  ASSERT_EQ(tools->Count(), 14);
  std::vector<std::string> captions;
  for (int i = 0; i < tools->Count(); ++i) captions.push_back(tools->Items(i)->Caption());
  EXPECT_EQ(captions,
            (std::vector<std::string>{"列印", "存文字檔", "貼至Excel", "-", "全選", "複製(含表頭)",
                                      "複製(僅資料)", "-", "NA格式", "行列交換", "表格轉置",
                                      "自動表格轉置", "-", "繪製圖表"}));
  // Without a result the copies follow their items' enabling.
  EXPECT_FALSE(tools->Items(0)->Enabled());
  EXPECT_TRUE(tools->Items(11)->Enabled());   // M_Auto is always on
  EXPECT_FALSE(tools->Items(13)->Enabled());  // no selection to chart
  // The chart's items take no place of a code.
  EXPECT_EQ(form->ToolCopyOf("0402"), tools->Items(11));
}

TEST_F(FormTest, QuickToolMenuShowsEachCommandOnceAndNoStraySeparators) {
  struct Case {
    const char* codes;
    std::vector<std::string> shown;
  } cases[] = {
      // Nothing listed: the chart alone, no separator before it.
      {"", {"繪製圖表"}},
      // A code of a separator of its menu is no command: it keeps its place, hidden.
      {"0102;0103;", {"列印", "-", "繪製圖表"}},
      {"0409;", {"繪製圖表"}},
      // The chart listed: shown once, where the list puts it.
      {"0410;0103;", {"繪製圖表", "列印"}},
      // A list ending with a separator gets no second one.
      {"0103;XXXX;", {"列印", "-", "繪製圖表"}},
  };
  for (const auto& c : cases) {
    WriteStandard(std::string("[EMKCFG]\r\nNENU=") + c.codes + "\r\n");
    auto* form = Create<TfrmSgp>();
    std::vector<std::string> shown;
    TMenuItem* tools = form->PopTools->Items();
    for (int i = 0; i < tools->Count(); ++i)
      if (tools->Items(i)->Visible()) shown.push_back(tools->Items(i)->Caption());
    EXPECT_EQ(shown, c.shown) << c.codes;
    // The chart's copy is enabled with the chart item, wherever it stands.
    ASSERT_NE(form->MenuItem("M_ChartPop"), nullptr) << c.codes;
    EXPECT_EQ(form->MenuItem("M_ChartPop")->Enabled(), form->MenuItem("M_Chart")->Enabled());
    form->Close();
  }
}

TEST_F(FormTest, DataFormatCodeCopiesTheSubMenu) {
  WriteStandard("[EMKCFG]\r\nNENU=0307;\r\n");
  auto* form = Create<TfrmSgp>();
  TMenuItem* copy = form->PopTools->Items()->Items(0);
  EXPECT_EQ(copy->Caption(), "資料格式");
  ASSERT_EQ(copy->Count(), 6);
  EXPECT_EQ(copy->Items(1)->Caption(), "-");
  EXPECT_TRUE(copy->Items(0)->Checked());  // 千分號 as the item
  EXPECT_EQ(form->ToolCopyOf("0307"), copy);
}

class BadCodeLists : public EnvFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadCodeLists, NeverLoopAndKeepEntryNumbers) {
  WriteStandard(std::string("[EMKCFG]\r\nNENU=") + GetParam() + "\r\n");
  auto* form = new TfrmSgp(Application());
  TMenuItem* tools = form->PopTools->Items();
  int shown = 0;
  for (int i = 0; i < tools->Count(); ++i) shown += tools->Items(i)->Visible() ? 1 : 0;
  EXPECT_LE(shown, 4);  // at most two copies, then the chart's separator and item
  if (TMenuItem* p = form->ToolCopyOf("0103")) {
    EXPECT_EQ(p->Caption(), "列印");
  }
}

INSTANTIATE_TEST_SUITE_P(FormTest, BadCodeLists,
                         ::testing::Values("", ";;;;", "0599;0103;", "0120;0103;", "abcd;0103;",
                                           "0103", "XXXX;0103;;", "9999;9999;"));

TEST_F(FormTest, ChoosingAnEntryResetsTheStateAndSetsTheCaption) {
  WriteStandard();
  // A view code the module does not know: the entry is chosen, no view opens.
  std::string menu = kMenu;
  menu.replace(menu.find("FINRFIN "), 8, "FINXXXX ");
  WriteMenu("SGP", menu);
  WriteText(data_ / "SGPGRP.TXT", "FIN3 CG000001\r\nFIN3 CG000002\r\n");
  auto* form = Create<TfrmSgp>();
  int closes = 0;
  form->Dummy->OnClick = [&](TObject*) { ++closes; };
  form->Query.CodeList.push_back({"600000"});
  form->Query.LayoutCode = 21;
  form->Query.SortKey = "A5";
  form->MenuItem("P2")->Click();
  EXPECT_EQ(form->Query.EntryIndexText, "2");
  EXPECT_EQ(form->EntryCode, "FIN3");
  EXPECT_EQ(form->Query.DimCode, "3");
  EXPECT_EQ(form->ViewCode, "FINXXXX ");
  EXPECT_EQ(form->pnlCaption->Caption(), "上市企業資料庫(大陸)-合並報表");
  EXPECT_TRUE(form->Query.CodeList.empty());
  EXPECT_EQ(form->Query.LayoutCode, 0);
  EXPECT_EQ(form->Query.SortKey, "N0");
  EXPECT_EQ(form->Query.ComboIndex, -1);
  EXPECT_TRUE(form->Query.CodeGroupsOn);
  EXPECT_EQ(form->Query.CodeGroupKey, "CG000001");  // the first line counts
  EXPECT_TRUE(form->Query.ItemGroupsOn);
  EXPECT_EQ(form->Query.ItemGroupKey, "SG03FIN3");
  EXPECT_EQ(form->SelContext, data_.string() + "/\tSG03\tFIN3\tQ\t\t");
  EXPECT_FALSE(form->Query.StartDate.empty());
  EXPECT_LE(form->Query.StartDate, form->Query.EndDate);
  EXPECT_FALSE(form->Panel1->Visible());  // no view pretends to open
  form->MenuItem("S2")->Click();          // the "S" item opens the same entry
  EXPECT_EQ(form->EntryCode, "FIN3");
  EXPECT_EQ(closes, 2);
}

TEST_F(FormTest, QueryStateCopiesComparesAndRestoresWithItsLists) {
  WriteStandard();
  WriteMenu("SGP", kMenu);
  auto* form = Create<TfrmSgp>();
  form->Query.LangCode = "E";
  form->Query.LayoutCode = 11;
  form->Query.ComboIndex = 2;
  form->Query.ViewOption = "合並";
  form->Query.CodeList = {{"600000", "", "浦發銀行", "SPDB", 0}, {"600036"}};
  form->Query.ItemList = {{"營收", "Revenue"}};
  form->Query.DateList = {{"20241231", 0}};
  const TQueryState saved = form->Query;
  EXPECT_EQ(saved, form->Query);

  // Changing a record of the form's lists leaves the copy as it was.
  form->Query.CodeList[1].NameE = "CMB";
  form->Query.DateList[0].Flag = 1;
  EXPECT_NE(saved, form->Query);
  EXPECT_EQ(saved.CodeList[1].NameE, "");
  form->MenuItem("P2")->Click();  // choosing an entry resets the query
  EXPECT_NE(saved, form->Query);

  form->Query = saved;
  EXPECT_EQ(form->Query, saved);
  // The fetch request is built from the restored state and reads the form's
  // own lists; the master grid's option script goes with it.
  form->PutArgList();
  const TFetchRequest& r = form->FetchRequest;
  EXPECT_EQ(r.Lang, "E");
  EXPECT_EQ(r.LayoutCode, 11);
  EXPECT_EQ(r.ComboIndex, 2);
  EXPECT_EQ(r.ViewOption, "合並");
  EXPECT_EQ(r.OptionScript, form->MGrid->Cell(0, 0));
  EXPECT_EQ(r.Codes.data(), form->Query.CodeList.data());
  EXPECT_EQ(r.Dates.data(), form->Query.DateList.data());
  EXPECT_EQ(r.Items.data(), form->Query.ItemList.data());
  EXPECT_EQ(r.Codes.size(), 2u);
  EXPECT_NE(form->FetchSink, nullptr);
}

TEST_F(FormTest, ASetupRecordThatCannotBeRestoredLeavesTheFormAsItWas) {
  WriteStandard();
  std::string menu = kMenu;
  menu.replace(menu.find("FINRFIN "), 8, "FINXXXX ");  // no view opens
  WriteMenu("SGP", menu);
  auto* form = Create<TfrmSgp>();
  form->Query.CodeList = {{"600000"}};
  const TQueryState before = form->Query;
  const std::string caption = form->pnlCaption->Caption();
  struct Case {
    std::string record, message;
  };
  const Case cases[] = {
      {"20261215093000\t3\tE\t0\t\t00\t\t\t0\t0 \t-1\t1\tN0\t0;\t\t", "設定的選單項目不存在 (3)"},
      {"20261215093000\t-1\t", "設定的選單項目不存在 (-1)"},
      {"20261215093000\t2\tE\tfirst\t", "'first' is not a valid integer value"},
      {"20261215093000\t2\tE\t0\t\t00\t\t\t1x\t", "'1x' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    Presenter().ClearMessages();
    EXPECT_FALSE(form->startIniOption(c.record)) << c.record;
    ASSERT_EQ(Presenter().Messages().size(), 1u) << c.record;
    EXPECT_EQ(Presenter().Messages()[0].Text, c.message);
    EXPECT_EQ(form->Query, before);
    EXPECT_EQ(form->pnlCaption->Caption(), caption);
  }
  // The form stays usable: an entry is chosen as before.
  form->MenuItem("P2")->Click();
  EXPECT_EQ(form->EntryCode, "FIN3");
}

TEST_F(FormTest, FundCaptionHasNoDashInChineseButQuoteAndEnglishDo) {
  WriteStandard();
  WriteMenu("SFU",
            "G|SF1 |基金|Funds|1\nE|SF1 ||D|FU17|公告|Announcements|2|STOCK   |STOCK_D "
            "|||NODBDE|SFU_ANN\n");
  WriteMenu("CEI",
            "G|CE01|行情|Quotes|1\nE|CE01||D|CE11|指數|Indices|3|STOCK   ||||KBXBDE|CEI_IDX\n");
  auto* fund = Create<TfrmsFu>();
  fund->MenuItem("S0")->Click();
  EXPECT_EQ(fund->pnlCaption->Caption(), "基金資料庫(大陸)公告");
  EXPECT_EQ(fund->Edit1->Text(), fund->Query.StartDate);  // the fund module shows the default dates
  EXPECT_FALSE(fund->Query.ItemGroupsOn);
  auto* quote = Create<TfrmCei>();
  quote->MenuItem("S0")->Click();
  EXPECT_EQ(quote->pnlCaption->Caption(), "價格行情(大陸)-指數");
  fund->Query.LangCode = "E";
  fund->MenuItem("S0")->Click();
  EXPECT_EQ(fund->pnlCaption->Caption(), "基金資料庫(大陸)-Announcements");
}

TEST_F(FormTest, QuoteModuleHasNoItemGroups) {
  WriteStandard();
  auto* quote = Create<TfrmCei>();
  EXPECT_EQ(quote->popIGrp, nullptr);
  EXPECT_EQ(quote->ItemGroupButton, nullptr);
  EXPECT_FALSE(quote->MenuItem("M_DefItem")->Visible());
  EXPECT_EQ(quote->ToolBar2->ButtonCount(), 1);
  EXPECT_EQ(quote->FindComponent("rdoFreq"), quote->rdoQryWay);
}

TEST_F(FormTest, MenuEnablingFollowsTheResultState) {
  WriteStandard();
  auto* form = Create<TfrmSgp>();
  form->INIMenu(1);
  EXPECT_TRUE(form->MenuItem("M_Print")->Enabled());
  EXPECT_TRUE(form->MenuItem("M_SELALL")->Enabled());
  EXPECT_FALSE(form->MenuItem("M_GridChang")->Enabled());  // BitChange is hidden
  form->INIMenu(0);
  EXPECT_FALSE(form->MenuItem("M_Print")->Enabled());
  EXPECT_TRUE(form->MenuItem("OpenSetup")->Enabled());
  EXPECT_TRUE(form->MenuItem("F01")->Enabled());
  EXPECT_TRUE(form->MenuItem("M_DefCode")->Enabled());
  EXPECT_TRUE(form->MenuItem("M_DefItem")->Enabled());
  EXPECT_TRUE(form->MenuItem("M_ROW")->Enabled());
  EXPECT_FALSE(form->MenuItem("M_SELUndo")->Enabled());
}

// The form's fetch sink: a table moves into the master grid whole (its fixed
// lines stay), the gauge counts codes of at least one, and a stop is the
// user's Cancel delivered while the fetch polls.
TEST(MasterGridSink, FillsTheGridAndTheGaugeAndStopsOnTheUsersCancel) {
  TStringGrid grid(nullptr);
  grid.SetFixedCols(1);
  grid.SetFixedRows(1);
  TGauge gauge(nullptr);
  TMasterGridSink sink(&grid, &gauge);
  TCellBlock table(5, 6);
  table.SetCell(0, 0, "NA0 ;FTN;");
  table.SetCell(4, 5, "12.5");
  sink.Table(std::move(table));
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(grid.Cell(0, 0), "NA0 ;FTN;");
  EXPECT_EQ(grid.Cell(4, 5), "12.5");
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.FixedRows(), 1);

  sink.Progress(0, 0);
  EXPECT_EQ(gauge.MaxValue(), 1);
  EXPECT_EQ(gauge.Progress(), 0);
  sink.Progress(3, 7);
  EXPECT_EQ(gauge.MaxValue(), 7);
  EXPECT_EQ(gauge.Progress(), 3);
  TMasterGridSink(&grid, nullptr).Progress(1, 2);  // no gauge: nothing to count on

  TCancellableWork work;
  int polled = 0;
  Application()->OnPollInput = [&] {
    if (++polled == 2) Application()->RequestCancel();
  };
  EXPECT_FALSE(sink.StopRequested());
  EXPECT_TRUE(sink.StopRequested());
  Application()->OnPollInput = nullptr;
  EXPECT_TRUE(work.Cancelled());
}

// A code of a menu entry, padded to eight characters or not, finds its name;
// a part of a name, a blank or an unknown code finds nothing.
TEST(SlotOf, FindsTheNameACodeHolds) {
  EXPECT_EQ(SlotOf(kQuoteView.Pickers, "STOCK   "), 0);
  EXPECT_EQ(SlotOf(kQuoteView.Pickers, "CROSS"), 2);
  EXPECT_EQ(SlotOf(kQuoteView.Pickers, "KBXCFUN"), 4);
  EXPECT_EQ(SlotOf(kQuoteView.Pickers, "   "), -1);
  EXPECT_EQ(SlotOf(kQuoteView.Pickers, "NOPE"), -1);
  EXPECT_EQ(SlotOf(kQuoteView.Pickers, "STO"), -1);
  EXPECT_EQ(SlotOf(kFundView.Views, "FUND_FIN"), 2);
  EXPECT_EQ(SlotOf(kCorpView.Views, "STOCK_D "), 1);
}

// Every fetcher code of the three modules finds its fetcher; the fund
// module's "KBXBDE" is known and fetches nothing.
TEST(FetcherOf, FindsTheModulesFetcherOfACode) {
  for (const char* code : {"NODBDE  ", "PGBLIST", "SGPEXBDE", "FINBDE", "RATBDE", "FINBDE1 "}) {
    const TFetcher* f = FetcherOf(kCorpView, code);
    ASSERT_NE(f, nullptr) << code;
    EXPECT_EQ(std::string(code).rfind(f->Code, 0), 0u) << code;
    EXPECT_NE(f->Fetch, nullptr) << code;
  }
  EXPECT_EQ(FetcherOf(kCorpView, "FINBDE2"), nullptr);
  EXPECT_EQ(FetcherOf(kCorpView, "BDE"), nullptr);
  EXPECT_EQ(FetcherOf(kCorpView, ""), nullptr);
  ASSERT_NE(FetcherOf(kFundView, "KBXBDE  "), nullptr);
  EXPECT_EQ(FetcherOf(kFundView, "KBXBDE  ")->Fetch, nullptr);
  for (const char* code : {"NODBDE", "FUNSHLR", "NODMUL", "EXKBXBDE"})
    EXPECT_NE(FetcherOf(kFundView, code)->Fetch, nullptr) << code;
  for (const char* code : {"KBXBDE", "CCMDBDE"})
    EXPECT_NE(FetcherOf(kQuoteView, code)->Fetch, nullptr) << code;
  EXPECT_EQ(FetcherOf(kQuoteView, "NODBDE"), nullptr);
}

}  // namespace
}  // namespace kestrin::testing
