// The column-width, layout and tool-menu packages, called through the plug-in
// call sequence and answered with the headless host's words.
#include <gtest/gtest.h>

// Declares Exception, which CallPlugin throws.
#include "platform/SysUtils.h"

#include "contracts/PluginCall.h"
#include "contracts/Plugins.h"
#include "tests/plugins/PluginTestSupport.h"

namespace kestrin::testing {
namespace {

// Returns null when the form has no component of that name or it is of another type, so every
// caller below gets null, not a throw, for a missing widget.
template <class T>
T* Find(TCustomForm& form, const char* name) {
  return dynamic_cast<T*>(form.FindComponent(name));
}

// ---- pkColWidth ---------------------------------------------------------------

struct ColWidthCase {
  // Script words such as "auto=1 width=200" set the check box and the width edit before "ok"
  // presses OK; "cancel" closes the dialog instead.
  const char* words;
  bool accepted;  // the dialog took the words
  bool changed;   // the operation's answer
  // Expected values of the two in-out settings after the call.
  bool gauto;
  int gdefw;
  bool refused;  // a message box told why OK did nothing
};

class ColWidthTest : public PluginTest, public ::testing::WithParamInterface<ColWidthCase> {};

TEST_P(ColWidthTest, EditsBothSettingsInPlace) {
  const ColWidthCase& c = GetParam();
  // The caller's settings go in as references; the dialog must open showing them, unchecked and
  // "120", before any word is applied.
  bool gauto = false;
  int gdefw = 120;
  // Starts true so that a false afterwards proves the call wrote its answer.
  bool changed = true;  // the caller's own start value is false; true shows the call set it
  AnswerNext(c.words, [](TCustomForm& f) {
    EXPECT_FALSE(Find<TCheckBox>(f, "chkAuto")->Checked);
    EXPECT_EQ(Find<TEdit>(f, "edtWidth")->Text(), "120");
  });
  // The call itself must succeed; what the operation reports goes into changed.
  EXPECT_TRUE(
      CallPlugin<TSGDWCls>([&](TSGDWCls& p) { changed = p.EditColumnWidths("C", gauto, gdefw); }));
  EXPECT_EQ(accepted, c.accepted);
  EXPECT_EQ(changed, c.changed);
  EXPECT_EQ(gauto, c.gauto);
  EXPECT_EQ(gdefw, c.gdefw);
  // The message states the allowed range, so 19 and 1001 are refused while 20 and 1000, the bounds
  // themselves, are taken.
  if (c.refused) {
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0], "欄寬請輸入 20 到 1000 之間的整數");
  } else {
    EXPECT_TRUE(MessageTexts().empty());
  }
}

// "ok auto=1" changes only the check box, so changed is true with the width still 120; "ok
// width=120 auto=0" sets both fields to their start values, so changed is false. "ok colour=red"
// names no field and is not taken, yet shows no message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColWidthTest,
    ::testing::Values(ColWidthCase{"ok auto=1 width=200", true, true, true, 200, false},
                      ColWidthCase{"ok width=300", true, true, false, 300, false},
                      ColWidthCase{"ok auto=1", true, true, true, 120, false},
                      ColWidthCase{"ok", true, false, false, 120, false},
                      ColWidthCase{"ok width=120 auto=0", true, false, false, 120, false},
                      ColWidthCase{"ok width=20", true, true, false, 20, false},
                      ColWidthCase{"ok width=1000", true, true, false, 1000, false},
                      ColWidthCase{"cancel", true, false, false, 120, false},
                      // Refused entries keep the dialog open; closing it changes nothing.
                      ColWidthCase{"ok auto=1 width=19", false, false, false, 120, true},
                      ColWidthCase{"ok width=1001", false, false, false, 120, true},
                      ColWidthCase{"ok width=12x", false, false, false, 120, true},
                      ColWidthCase{"ok width=", false, false, false, 120, true},
                      ColWidthCase{"ok colour=red", false, false, false, 120, false}),
    [](const auto& info) { return CaseName(info.index, info.param.words); });

// ---- pkLayout -----------------------------------------------------------------

struct LayoutOfferCase {
  // The data's dimension count as text, the layout code the caller holds, and the codes the radio
  // group must list, in order.
  const char* dimCode;
  int current;
  std::vector<int> offered;
};

class LayoutOfferTest : public PluginTest, public ::testing::WithParamInterface<LayoutOfferCase> {};

TEST_P(LayoutOfferTest, OffersTheCodesOfTheDataShape) {
  const LayoutOfferCase& c = GetParam();
  std::vector<int> offered;
  int selected = -2;
  // Reads each item's code from its first two characters, so "21  分頁: ..." gives 21, records the
  // selected index, then cancels the dialog.
  presenter->QueueModal([&](TCustomForm& f) {
    auto* rdo = Find<TRadioGroup>(f, "rdoLayout");
    for (int i = 0; i < rdo->Items.Count(); ++i)
      offered.push_back(StrToInt(rdo->Items[i].substr(0, 2)));
    selected = rdo->ItemIndex();
    return static_cast<int>(mrCancel);
  });
  int answer = -1;
  CallPlugin<TS3DClass>(
      [&](TS3DClass& p) { answer = p.PickLayout("E", c.current, c.dimCode, "/data/", "D0101"); });
  EXPECT_EQ(offered, c.offered);
  // Indexing by the selected item checks that the highlighted entry is the caller's current code.
  EXPECT_EQ(offered[static_cast<size_t>(selected)], c.current) << "the current code is selected";
  EXPECT_EQ(answer, c.current) << "cancel answers the current code";
}

// With two dimensions the offer follows the current code: from 1 it is 0 and 1, from 10 it is 10
// and 11. Three dimensions offer six codes; four, and seven as well, offer the same eight.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutOfferTest,
                         ::testing::Values(LayoutOfferCase{"2", 1, {0, 1}},
                                           LayoutOfferCase{"2", 10, {10, 11}},
                                           LayoutOfferCase{"3", 20, {0, 1, 10, 11, 20, 21}},
                                           LayoutOfferCase{"4", 31, {0, 1, 10, 11, 20, 21, 30, 31}},
                                           LayoutOfferCase{"7", 0, {0, 1, 10, 11, 20, 21, 30, 31}}),
                         [](const auto& info) {
                           // Names the cases from the dimension and current code, such as
                           // dim3_from20.
                           return CaseName(info.index, std::string("dim") + info.param.dimCode +
                                                           "_from" +
                                                           std::to_string(info.param.current));
                         });

struct LayoutAnswerCase {
  const char* words;
  int answer;
};

class LayoutAnswerTest : public PluginTest,
                         public ::testing::WithParamInterface<LayoutAnswerCase> {};

// The dialog is opened on three dimensions with current code 10; any answer it cannot use leaves
// 10.
TEST_P(LayoutAnswerTest, AnswersTheChosenCode) {
  AnswerNext(GetParam().words);
  int answer = -1;
  CallPlugin<TS3DClass>(
      [&](TS3DClass& p) { answer = p.PickLayout("C", 10, "3", "/data/", "D0101"); });
  EXPECT_EQ(answer, GetParam().answer);
}

// "ok" with no code, "cancel", 30 (a four-dimension code) and the non-number x all answer the
// current 10; only offered codes such as 21 and 0 come back.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutAnswerTest,
                         ::testing::Values(LayoutAnswerCase{"ok 21", 21},
                                           LayoutAnswerCase{"ok 0", 0}, LayoutAnswerCase{"ok", 10},
                                           LayoutAnswerCase{"cancel", 10},
                                           // not offered for three dimensions
                                           LayoutAnswerCase{"ok 30", 10},
                                           LayoutAnswerCase{"ok x", 10}),
                         [](const auto& info) { return CaseName(info.index, info.param.words); });

// Queued answers serve the calls in order: the first reads the Chinese list, the second the
// English; in the three-dimension list item 5 is code 21 and item 2 is code 10.
TEST_F(PluginTest, LayoutDescribesPageRowsAndColumnsInTheUsersLanguage) {
  std::string zh, en;
  presenter->QueueModal([&](TCustomForm& f) {
    zh = Find<TRadioGroup>(f, "rdoLayout")->Items[5];
    return static_cast<int>(mrCancel);
  });
  presenter->QueueModal([&](TCustomForm& f) {
    en = Find<TRadioGroup>(f, "rdoLayout")->Items[2];
    return static_cast<int>(mrCancel);
  });
  CallPlugin<TS3DClass>([&](TS3DClass& p) { p.PickLayout("C", 0, "3", "", "D0101"); });
  CallPlugin<TS3DClass>([&](TS3DClass& p) { p.PickLayout("E", 0, "3", "", "D0101"); });
  EXPECT_EQ(zh, "21  分頁: 日期  列: 項目  行: 代碼");
  EXPECT_EQ(en, "10  page: items, rows: dates, columns: codes");
}

// ---- pkTools ------------------------------------------------------------------

const char* const kCatalogue =
    "檔案,9999;開啟舊檔,0100;儲存檔案,0101;列印,0103;\t"
    "編輯,9999;複製,0200;全選,0201;\t"
    "格式,9999;欄寬設定,0300;資料格式,0307;\t"
    "表格,9999;行列交換,0400;\t";

struct ToolsCase {
  const char* words;
  // The code list expected in the caller's string after the call.
  const char* nenu;  // after the call
  bool changed;
};

class ToolsTest : public PluginTest, public ::testing::WithParamInterface<ToolsCase> {};

TEST_P(ToolsTest, EditsTheMenuCodeList) {
  // XXXX is what the separator command appends, so the list holds one command, a separator and
  // another command.
  std::string nenu = "0103;XXXX;0200;";
  bool changed = false;
  AnswerNext(GetParam().words);
  CallPlugin<TUsrMu_Cls>([&](TUsrMu_Cls& p) { changed = p.EditToolMenu(nenu, "C", kCatalogue); });
  EXPECT_EQ(nenu, GetParam().nenu);
  EXPECT_EQ(changed, GetParam().changed);
}

// Lines are numbered from 1: "up 3" moves 0200 above the separator and "down 1" moves 0103 below
// it, while "up 4" names no line. 9999 is the code the catalogue gives its group names, and 0555
// is not in it, so neither is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolsTest,
    ::testing::Values(ToolsCase{"ok", "0103;XXXX;0200;", false},
                      ToolsCase{"add 0100 ok", "0103;XXXX;0200;0100;", true},
                      ToolsCase{"add 0307 add 0400 ok", "0103;XXXX;0200;0307;0400;", true},
                      ToolsCase{"remove XXXX ok", "0103;0200;", true},
                      ToolsCase{"remove 0103 remove 0200 remove XXXX ok", "", true},
                      ToolsCase{"separator ok", "0103;XXXX;0200;XXXX;", true},
                      ToolsCase{"up 3 ok", "0103;0200;XXXX;", true},
                      ToolsCase{"down 1 ok", "XXXX;0103;0200;", true},
                      ToolsCase{"up 1 down 3 ok", "0103;XXXX;0200;", false},
                      // already listed: selected, not added twice
                      ToolsCase{"add 0103 ok", "0103;XXXX;0200;", false},
                      // back where it was: no change
                      ToolsCase{"remove 0200 add 0200 ok", "0103;XXXX;0200;", false},
                      ToolsCase{"add 0100 cancel", "0103;XXXX;0200;", false},
                      // not commands of the catalogue, or no such line
                      ToolsCase{"add 9999 ok", "0103;XXXX;0200;", false},
                      ToolsCase{"add 0555 ok", "0103;XXXX;0200;", false},
                      ToolsCase{"up 4 ok", "0103;XXXX;0200;", false}),
    [](const auto& info) { return CaseName(info.index, info.param.words); });

// The list carries an empty entry, a short XX, a code the catalogue lacks and one with a leading
// space; the call keeps the unknown 0999, marked as outside the menus, drops the empty entry and
// XX, and trims " 0200", so the rewritten string counts as a change even with no edit. The command
// list shows only the first group's three commands.
TEST_F(PluginTest, ToolsListsCaptionsAndKeepsTheCodeListWellFormed) {
  std::vector<std::string> lines, commands;
  AnswerNext("ok", [&](TCustomForm& f) {
    lines = Find<TListBox>(f, "lstTools")->Items.Items();
    commands = Find<TListBox>(f, "lstCommand")->Items.Items();
  });
  std::string nenu = "0103;;XX;0999; 0200;";
  bool changed = false;
  CallPlugin<TUsrMu_Cls>([&](TUsrMu_Cls& p) { changed = p.EditToolMenu(nenu, "E", kCatalogue); });
  EXPECT_EQ(lines,
            (std::vector<std::string>{"列印  (檔案)", "0999  (not in the menus)", "複製  (編輯)"}));
  EXPECT_EQ(commands, (std::vector<std::string>{"開啟舊檔", "儲存檔案", "列印"}));
  EXPECT_EQ(nenu, "0103;0999;0200;");
  EXPECT_TRUE(changed);
}

}  // namespace
}  // namespace kestrin::testing
