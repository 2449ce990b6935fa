// The picker packages against the sample environment: the list loaders of
// every view entry, and the picker dialogs driven through their own controls
// with the headless host's answer words.
#include <algorithm>
#include <functional>

#include "host/headless/DialogAnswers.h"
#include "services/corppick/CorpPick.h"
#include "services/fundpick/FundPick.h"
#include "services/pickkit/PickerDialog.h"
#include "services/quotepick/QuotePick.h"
#include "tests/pickers/SampleEnv.h"

namespace kestrin::testing {
namespace {

using Loader = std::function<void(const TsysMenu&, TCorList&, TEdbList&)>;

// Adapts GetCorList to the Loader shape; GetCorList takes the item list before the code list, so
// the two lists are passed in swapped order here.
void CorpLoader(const TsysMenu& e, TCorList& codes, TEdbList& items) {
  GetCorList(SampleEnv().Data, e.GroupCode(), e.EntryCode(), e.Freq(), items, codes);
}

// Fund loaders take a single key made of frequency, entry code and group code run together, so an
// entry of frequency D and entry code FU11 gives a key starting "DFU11", the shape of the literal
// key in the unknown-entry test; the loader's bool result is dropped.
Loader FundLoader(bool (*f)(const std::string&, const std::string&, TCorList&, TEdbList&)) {
  return [f](const TsysMenu& e, TCorList& codes, TEdbList& items) {
    f(SampleEnv().Data, e.Freq() + e.EntryCode() + e.GroupCode(), codes, items);
  };
}

// Compares what a loader puts into the two lists with the data store's own view of the entry's
// table.
class ListLoaderTest : public SampleTest {
 protected:
  // Loads the entry and checks the records against the table's codes (those
  // the filter keeps) and items.
  void Check(const TsysMenu& e, const Loader& load, std::function<bool(const TDataCode&)> keep) {
    // Check runs in loops over many entries, so each failure is labelled with the entry and table
    // it came from.
    SCOPED_TRACE(e.EntryCode() + " " + e.TableName());
    // Both lists start with a stale record: a loader that appended instead of replacing would
    // leave one record too many and fail the size checks.
    TCorList codes{{"stale", "", "", "", 0}};
    TEdbList items{{"stale"}};
    load(e, codes, items);
    std::vector<TDataCode> want;
    // Expected codes keep the store's order; the loader's list is compared index by index, so it
    // must keep that order too.
    for (auto& c : store->Codes(e.TableName()))
      if (keep(c)) want.push_back(c);
    ASSERT_EQ(codes.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(codes[k].Code, want[k].Code);
      EXPECT_EQ(codes[k].Kind, e.TableName());
      EXPECT_EQ(codes[k].NameC, want[k].NameC);
      EXPECT_EQ(codes[k].NameE, want[k].NameE);
      // Num carries the code's Active flag as 1 or 0.
      EXPECT_EQ(codes[k].Num, want[k].Active ? 1 : 0);
    }
    // Expected items are those with no Part plus those sharing the first item's Part, so a table
    // holding each line in two bases yields only the first basis; front() is only read inside the
    // loop, so an empty table never reaches it.
    const auto all = store->Items(e.TableName());
    std::vector<TDataItem> wantItems;
    for (const auto& it : all)
      if (it.Part.empty() || it.Part == all.front().Part) wantItems.push_back(it);
    ASSERT_EQ(items.size(), wantItems.size());
    for (size_t k = 0; k < items.size(); ++k) {
      EXPECT_EQ(items[k].Code, wantItems[k].Item);
      EXPECT_EQ(items[k].NameC, wantItems[k].NameC);
      EXPECT_EQ(items[k].QualE, wantItems[k].QualE);
      EXPECT_EQ(items[k].Field, e.TableName());
      // Unit carries the item's Part, and Num below carries its Link flag as 1 or 0.
      EXPECT_EQ(items[k].Unit, wantItems[k].Part);
      EXPECT_EQ(items[k].Type, wantItems[k].Type);
      EXPECT_EQ(items[k].Num, wantItems[k].Link ? 1 : 0);
    }
    // A successful load must show no message.
    EXPECT_TRUE(Presenter().Messages().empty());
  }
};

TEST_F(ListLoaderTest, CorListOffersEveryCompanyAndItemOfEachViewEntry) {
  // Only entries with a non-blank view code are loaded; every code of the table is expected.
  for (const auto& e : MenuEntries("SGP"))
    if (!Trim(e.ViewCode()).empty()) Check(e, CorpLoader, [](const TDataCode&) { return true; });
}

TEST_F(ListLoaderTest, StatementEntriesOfferEachLineOnceInTheFirstBasis) {
  TCorList codes;
  TEdbList items;
  CorpLoader(MenuEntry("SGP", "FIN8"), codes, items);
  ASSERT_FALSE(items.empty());
  // The balance-sheet table holds each line twice, once per basis, so the single-basis list is
  // half its size and every item has the first basis as its unit.
  EXPECT_EQ(items.size() * 2, store->Items("SGP_BS_Q").size());
  for (const auto& it : items) EXPECT_EQ(it.Unit, "合並") << it.Code;
}

TEST_F(ListLoaderTest, FundLoadersOfferTheirFundsOfEachEntry) {
  auto all = [](const TDataCode&) { return true; };
  auto companies = [](const TDataCode& c) { return c.Class == "CO"; };
  auto active = [](const TDataCode& c) { return c.Active; };
  // Each view entry is checked against all three fund loaders: GetFunList keeps every code,
  // GetFDCORP only class "CO", GetFU_TRUE only active codes.
  for (const auto& e : MenuEntries("SFU")) {
    if (Trim(e.ViewCode()).empty()) continue;
    Check(e, FundLoader(GetFunList), all);
    Check(e, FundLoader(GetFDCORP), companies);
    Check(e, FundLoader(GetFU_TRUE), active);
  }
}

TEST_F(ListLoaderTest, FilteredFundListsDifferFromTheWholeList) {
  TCorList whole, companies, trading;
  TEdbList items;
  // The same items list is reused across the three loads; only the code lists are compared.
  FundLoader(GetFunList)(MenuEntry("SFU", "FU11"), whole, items);
  FundLoader(GetFU_TRUE)(MenuEntry("SFU", "FU11"), trading, items);
  FundLoader(GetFDCORP)(MenuEntry("SFU", "FU13"), companies, items);
  EXPECT_LT(trading.size(), whole.size()) << "the sample holds terminated funds";
  EXPECT_FALSE(companies.empty());
  // The active-only loader marks each code it returns with Num 1.
  for (const auto& c : trading) EXPECT_EQ(c.Num, 1);
}

// An entry code absent from the menu makes the loader answer false, clear both stale lists and
// show one message naming the entry and the menu file.
TEST_F(ListLoaderTest, UnknownEntryShowsWhyAndLeavesBothListsEmpty) {
  TCorList codes{{"stale", "", "", "", 0}};
  TEdbList items{{"stale"}};
  EXPECT_FALSE(GetCorList(SampleEnv().Data, "SG01", "NONE", "D", items, codes));
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(items.empty());
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_NE(MessageTexts()[0].find("NONE"), std::string::npos);
  EXPECT_NE(MessageTexts()[0].find("SGPMENU.TXT"), std::string::npos);

  // A data folder that does not exist fails too; the message count reaching two shows messages
  // pile up within a test rather than being replaced.
  EXPECT_FALSE(GetFunList(SampleEnv().Root + "nowhere/", "DFU11SF2 ", codes, items));
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(MessageTexts().size(), 2u);
}

// ---- dialogs ------------------------------------------------------------------

class PickerDialogTest : public SampleTest {
 protected:
  // Answers the next dialog with the host's words; look sees it as it opened.
  void AnswerNext(const std::string& words, std::function<void(pick::TPickerDialog&)> look = {}) {
    // The queued handler receives the next modal form; a form that is not a picker fails the test
    // and is cancelled. Otherwise the answer decides the outcome: a "cancel" answer is accepted,
    // yet the picker call then returns false.
    Presenter().QueueModal([this, words, look](TCustomForm& form) {
      auto* dialog = dynamic_cast<pick::TPickerDialog*>(&form);
      if (!dialog) {
        ADD_FAILURE() << "not a picker: " << form.ClassName();
        return static_cast<int>(mrCancel);
      }
      // look runs before the answer, so it sees the dialog exactly as it opened.
      if (look) look(*dialog);
      accepted = AnswerDialog(form, Words(words));
      return static_cast<int>(mrNone);
    });
  }
  // The texts of the selected rows, in list order.
  static std::vector<std::string> Selected(TListBox* box) {
    std::vector<std::string> v;
    for (int i = 0; i < box->Items.Count(); ++i)
      if (box->Selected(i)) v.push_back(box->Items[i]);
    return v;
  }
  // The first n codes of the table in store order; fewer when the table holds fewer.
  std::vector<std::string> TableCodes(const std::string& table, size_t n) {
    std::vector<std::string> v;
    for (const auto& c : store->Codes(table))
      if (v.size() < n) v.push_back(c.Code);
    return v;
  }
  // Set by the last answered dialog; stays false when no picker opened or the host refused the
  // answer.
  bool accepted = false;
};

// The codes and items are typed out of order, and the result must come back in the dialog's order,
// filled in as full records of the entry's table.
TEST_F(PickerDialogTest, ChosenCodesAndItemsReplaceTheLists) {
  const TsysMenu e = MenuEntry("SGP", "SGPA");
  // The test indexes codes3[2], so it assumes the table holds at least three codes.
  const auto codes3 = TableCodes(e.TableName(), 3);
  TCorList codes{{"stale", "", "", "", 0}};
  TEdbList items;
  AnswerNext("picker " + codes3[2] + "," + codes3[0] + " CLOSE,OPEN");
  GetSGPStock(SelectionContext(e), "SGP", "CG000002", "C", codes, items);
  EXPECT_TRUE(accepted);
  // In the dialog's order, as records of the entry's table.
  EXPECT_EQ(CodesOf(codes), (std::vector<std::string>{codes3[0], codes3[2]}));
  EXPECT_EQ(CodesOf(items), (std::vector<std::string>{"OPEN", "CLOSE"}));
  EXPECT_EQ(codes[0].Kind, "SGP_PRICE_D");
  EXPECT_EQ(items[1].Field, "SGP_PRICE_D");
  EXPECT_EQ(items[1].NameC, "收盤價");
  EXPECT_EQ(items[1].QualE, "CNY");
}

// The incoming lists preselect the dialog: the code by its code and the item by its Code field
// (the fifth initializer), and "ok" returns them as full store records.
TEST_F(PickerDialogTest, OpensWithTheListsSelectedAndOkKeepsThem) {
  const TsysMenu e = MenuEntry("SFU", "FU41");
  const auto two = TableCodes(e.TableName(), 2);
  TCorList codes{{two[1], "", "", "", 0}};
  TEdbList items{{"", "", "", "", "ACCNAV"}};
  std::vector<std::string> shownCodes, shownItems;
  AnswerNext("ok", [&](pick::TPickerDialog& d) {
    EXPECT_EQ(d.Caption(), "基金日淨值");
    EXPECT_EQ(d.lstCodes->Items.Count(), static_cast<int>(store->Codes(e.TableName()).size()));
    shownCodes = Selected(d.lstCodes);
    shownItems = Selected(d.lstItems);
  });
  EXPECT_TRUE(GetSfund(SelectionContext(e), "SFU", "", "C", codes, items));
  ASSERT_EQ(shownCodes.size(), 1u);
  // Rows read "code  name", so rfind at position 0 checks that the one selected row starts with
  // the expected code.
  EXPECT_EQ(shownCodes[0].rfind(two[1], 0), 0u);
  EXPECT_EQ(shownItems, (std::vector<std::string>{"累計淨值(元)"}));
  EXPECT_EQ(CodesOf(codes), (std::vector<std::string>{two[1]}));
  EXPECT_EQ(codes[0].NameC, store->Codes(e.TableName())[1].NameC);  // a full record now
  EXPECT_EQ(CodesOf(items), (std::vector<std::string>{"ACCNAV"}));
}

// Trace: opens with one code and one item; All items selects the table's items; adding row 0,
// clearing the items and searching for two[0] still counts 2 codes, because the hidden two[1]
// stays chosen; None then clears only the listed code, leaving the label at one while the list
// shows nothing selected.
TEST_F(PickerDialogTest, CountsFollowTheChoiceAndNoneClearsAList) {
  const TsysMenu e = MenuEntry("SFU", "FU41");
  const auto two = TableCodes(e.TableName(), 2);
  TCorList codes{{two[1], "", "", "", 0}};
  TEdbList items{{"", "", "", "", "ACCNAV"}};
  std::vector<std::string> counts;
  AnswerNext("cancel", [&](pick::TPickerDialog& d) {
    counts.push_back(d.labCodeCount->Caption() + "|" + d.labItemCount->Caption());
    d.BitAllItems->Click();
    counts.push_back(d.labItemCount->Caption());
    // A search that hides the chosen code still counts it.
    d.lstCodes->SetSelected(0, true);
    d.BitNoItems->Click();
    d.edtSearch->SetText(two[0]);
    d.BitSearch->Click();
    counts.push_back(d.labCodeCount->Caption() + "|" + d.labItemCount->Caption());
    d.BitNoCodes->Click();
    counts.push_back(d.labCodeCount->Caption() + "|" + std::to_string(d.lstCodes->SelCount()));
  });
  GetSfund(SelectionContext(e), "SFU", "", "C", codes, items);
  // The label text expected after All items, built from the table's item count.
  const std::string all = "已選 " + std::to_string(store->Items(e.TableName()).size()) + " 項";
  EXPECT_EQ(counts, (std::vector<std::string>{"已選 1 項|已選 1 項", all, "已選 2 項|已選 0 項",
                                              "已選 1 項|0"}));
}

// Cancel makes the picker answer false and leave both lists untouched, down to the Num of 7;
// accepted is true because the cancel answer itself was taken.
TEST_F(PickerDialogTest, CancelLeavesTheListsAsTheyWere) {
  TCorList codes{{"X1", "k", "c", "e", 7}};
  TEdbList items{{"n", "e", "", "", "I1"}};
  AnswerNext("cancel");
  EXPECT_FALSE(GetStock(SelectionContext(MenuEntry("CEI", "CE21")), "CEI", "", "C", codes, items));
  EXPECT_TRUE(accepted);
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0].Num, 7);
  EXPECT_EQ(CodesOf(items), (std::vector<std::string>{"I1"}));
}

// "*n" picks the first n rows, "*" all, "-" none, and a count past the list's end such as "*1000"
// takes every row.
TEST_F(PickerDialogTest, ListWordsChooseFirstAllOrNone) {
  const TsysMenu e = MenuEntry("CEI", "CE21");
  const size_t nCodes = store->Codes(e.TableName()).size(),
               nItems = store->Items(e.TableName()).size();
  struct Case {
    std::string Words;
    size_t Codes, Items;
  } cases[] = {{"picker *2 *3", 2, 3},
               {"picker * *", nCodes, nItems},
               {"picker - *1", 0, 1},
               {"picker *1000 -", nCodes, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Words);
    TCorList codes;
    TEdbList items;
    AnswerNext(c.Words);
    EXPECT_TRUE(GetCCMDITM(SelectionContext(e), "CEI", "", "E", codes, items));
    EXPECT_EQ(codes.size(), c.Codes);
    EXPECT_EQ(items.size(), c.Items);
  }
  // Repeats the first case to check which rows are picked: the table's first two codes and its
  // first three items.
  TCorList codes;
  TEdbList items;
  AnswerNext("picker *2 *3");
  GetCCMDITM(SelectionContext(e), "CEI", "", "E", codes, items);
  EXPECT_EQ(CodesOf(codes), TableCodes(e.TableName(), 2));
  EXPECT_EQ(CodesOf(items), (std::vector<std::string>{"OPEN", "HIGH", "LOW"}));
}

// Each answer is refused: an unknown code or item, "*x" that is not a count, no lists at all, more
// than one code for the single picker CE22, and more than one item for the cross picker CE13.
TEST_F(PickerDialogTest, AnswersTheDialogCannotTakeAreRefused) {
  struct Case {
    std::string Entry, Words;
  } cases[] = {{"CE21", "picker NOSUCHCODE *1"}, {"CE21", "picker *1 NOSUCHITEM"},
               {"CE21", "picker *x *1"},         {"CE21", "picker"},
               {"CE22", "picker *2 *1"},         {"CE22", "picker * *1"},
               {"CE13", "picker *2 OPEN,CLOSE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entry + ": " + c.Words);
    TCorList codes;
    TEdbList items;
    AnswerNext(c.Words);
    const TsysMenu e = MenuEntry("CEI", c.Entry);
    // PickerCode is compared with its padding of trailing spaces, so the text must match exactly.
    const bool ok = e.PickerCode() == "CROSS   "
                        ? GetCROSS(SelectionContext(e), "C", codes, items)
                        : GetSINGLE(SelectionContext(e), "CEI", "", "C", codes, items);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(codes.empty());
  }
}

// The lists are reused across both calls; the cross call's result of four codes and one item shows
// it replaced them.
TEST_F(PickerDialogTest, SingleAndCrossPickersTakeOneCodeOrOneItem) {
  TCorList codes;
  TEdbList items;
  AnswerNext("picker *1 *3");
  EXPECT_TRUE(GetSINGLE(SelectionContext(MenuEntry("CEI", "CE22")), "CEI", "", "C", codes, items));
  EXPECT_EQ(codes.size(), 1u);
  EXPECT_EQ(items.size(), 3u);

  AnswerNext("picker *4 CLOSE", [](pick::TPickerDialog& d) {
    EXPECT_TRUE(d.lstCodes->MultiSelect);
    EXPECT_FALSE(d.lstItems->MultiSelect);
    EXPECT_FALSE(d.BitAllItems->Enabled);
  });
  EXPECT_TRUE(GetCROSS(SelectionContext(MenuEntry("CEI", "CE13")), "C", codes, items));
  EXPECT_EQ(codes.size(), 4u);
  EXPECT_EQ(CodesOf(items), (std::vector<std::string>{"CLOSE"}));
}

// With the NOITEM option the item list and its All button are hidden, and the result carries every
// item of the table in store order.
TEST_F(PickerDialogTest, NoItemEntriesHideTheItemsAndTakeEveryItemOfTheTable) {
  const TsysMenu e = MenuEntry("CEI", "CE31");
  ASSERT_EQ(e.PickerOptions(), "NOITEM");
  TCorList codes;
  TEdbList items;
  AnswerNext("picker *2", [](pick::TPickerDialog& d) {
    EXPECT_FALSE(d.lstItems->Visible);
    EXPECT_FALSE(d.BitAllItems->Visible);
  });
  EXPECT_TRUE(GetCfund(SelectionContext(e), "CEI", "CG000023", "C", codes, items));
  EXPECT_EQ(codes.size(), 2u);
  std::vector<std::string> all;
  for (const auto& it : store->Items(e.TableName())) all.push_back(it.Item);
  EXPECT_EQ(CodesOf(items), all);
}

// The dialog's search must list exactly what the store's SearchCodes returns, in the same order.
TEST_F(PickerDialogTest, SearchListsCodesMatchingByCodeOrEitherName) {
  const TsysMenu e = MenuEntry("SFU", "FU11");
  const TDataCode first = store->Codes(e.TableName()).front();
  // The lowercased first word of the English name, cut to four characters: "Alpha Growth" gives
  // "alph", "AB Fund" gives "ab", and a name with no space gives its first four.
  const std::string english =
      LowerCase(first.NameE.substr(0, std::min<size_t>(4, first.NameE.find(' '))));
  const std::string chinese = first.NameC.substr(0, 3);  // one character
  for (const std::string& text :
       {first.Code.substr(0, 3), chinese, english, std::string("etf"), std::string("zzzz")}) {
    SCOPED_TRACE(text);
    std::vector<std::string> listed;
    Presenter().QueueModal([&](TCustomForm& f) {
      auto& d = dynamic_cast<pick::TPickerDialog&>(f);
      // The search answer must be taken; the listed rows are then cut at their first space to
      // leave only the codes, and "cancel" closes the dialog.
      EXPECT_TRUE(AnswerDialog(f, Words("search " + text)));
      for (int i = 0; i < d.lstCodes->Items.Count(); ++i)
        listed.push_back(d.lstCodes->Items[i].substr(0, d.lstCodes->Items[i].find(' ')));
      AnswerDialog(f, Words("cancel"));
      return static_cast<int>(mrNone);
    });
    TCorList codes;
    TEdbList items;
    GetSfu_ITEM(SelectionContext(e), "SFU", "", "C", codes, items);
    std::vector<std::string> want;
    for (const auto& c : store->SearchCodes(e.TableName(), text)) want.push_back(c.Code);
    EXPECT_EQ(listed, want);
  }
}

// Assumes the table holds at least two codes, so that a and b differ.
TEST_F(PickerDialogTest, ChoicesSurviveASearchThatHidesThem) {
  const TsysMenu e = MenuEntry("SGP", "SGP1");
  const auto all = store->Codes(e.TableName());
  const TDataCode a = all[0], b = all.back();
  TCorList codes;
  TEdbList items;
  Presenter().QueueModal([&](TCustomForm& f) {
    auto& d = dynamic_cast<pick::TPickerDialog&>(f);
    d.lstCodes->SetSelected(0, true);            // a, with the whole list shown
    AnswerDialog(f, Words("search " + b.Code));  // only b listed now
    EXPECT_EQ(d.lstCodes->Items.Count(), 1);
    d.lstCodes->SetSelected(0, true);
    d.lstItems->SetSelected(1, true);
    d.edtSearch->SetText("");
    // Clearing the search lists the whole table again, with both the choice made before the search
    // and the one made during it still selected.
    d.BitSearch->Click();  // back to the whole list: a and b selected
    EXPECT_EQ(d.lstCodes->SelCount(), 2);
    d.BitOK->Click();
    return static_cast<int>(mrNone);
  });
  GetSGPStock(SelectionContext(e), "SGP", "", "E", codes, items);
  EXPECT_EQ(CodesOf(codes), (std::vector<std::string>{a.Code, b.Code}));
  EXPECT_EQ(items.size(), 1u);
}

// Searching first and then pressing Select All chooses only the codes still listed, so the result
// size equals the store's search result for the first code, while every item is taken.
TEST_F(PickerDialogTest, SelectAllButtonsChooseWhatIsListed) {
  const TsysMenu e = MenuEntry("SFU", "FU31");
  TCorList codes;
  TEdbList items;
  Presenter().QueueModal([&](TCustomForm& f) {
    auto& d = dynamic_cast<pick::TPickerDialog&>(f);
    d.edtSearch->SetText(store->Codes(e.TableName())[0].Code);
    d.BitSearch->Click();
    d.BitAllCodes->Click();
    d.BitAllItems->Click();
    d.BitOK->Click();
    return static_cast<int>(mrNone);
  });
  EXPECT_TRUE(GetSFUNFIN(SelectionContext(e), "SFU", "CG000014", "C", codes, items));
  EXPECT_EQ(codes.size(),
            store->SearchCodes(e.TableName(), store->Codes(e.TableName())[0].Code).size());
  EXPECT_EQ(items.size(), store->Items(e.TableName()).size());
}

// The "E" language argument gives English captions, English names in rows of the form "code
// name", and English button texts.
TEST_F(PickerDialogTest, EnglishDialogListsEnglishNames) {
  const TsysMenu e = MenuEntry("SFU", "FU21");
  TCorList codes;
  TEdbList items;
  AnswerNext("cancel", [&](pick::TPickerDialog& d) {
    EXPECT_EQ(d.Caption(), "Daily net asset values");
    const TDataCode first = store->Codes(e.TableName())[0];
    EXPECT_EQ(d.lstCodes->Items[0], first.Code + "  " + first.NameE);
    EXPECT_EQ(d.lstItems->Items[0], "NAV per Unit(CNY)");
    EXPECT_EQ(d.BitAllCodes->Caption(), "Select All");
  });
  GetSfu_ITEM(SelectionContext(e), "SFU", "", "E", codes, items);
}

// After e(4) is set to ZZZZ the context names an entry the menu lacks: no dialog opens, one
// message names ZZZZ, and the code list is left as given.
TEST_F(PickerDialogTest, ContextWithoutItsEntryShowsWhyAndAnswersFalse) {
  TsysMenu e = MenuEntry("CEI", "CE21");
  e(4) = "ZZZZ";
  TCorList codes{{"X1"}};
  TEdbList items;
  EXPECT_FALSE(GetStock(SelectionContext(e), "CEI", "", "C", codes, items));
  EXPECT_EQ(Presenter().ModalLog().size(), 0u);
  ASSERT_EQ(MessageTexts().size(), 1u);
  EXPECT_NE(MessageTexts()[0].find("ZZZZ"), std::string::npos);
  EXPECT_EQ(CodesOf(codes), (std::vector<std::string>{"X1"}));
}

}  // namespace
}  // namespace kestrin::testing
