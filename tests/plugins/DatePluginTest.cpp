// The date picker and the date-format and NA-format packages, called through
// the plug-in call sequence and answered as a user or the headless host would.
#include <gtest/gtest.h>

// Declares Exception, which CallPlugin throws.
#include "platform/SysUtils.h"

#include "contracts/PluginCall.h"
#include "contracts/Plugins.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"
#include "tests/plugins/PluginTestSupport.h"

namespace kestrin::testing {
namespace {

// Gives null when the form has no component of that name or it is not a T.
template <class T>
T* Find(TCustomForm& form, const std::string& name) {
  return dynamic_cast<T*>(form.FindComponent(name));
}

// CallPlugin's own result is ignored here, so a call that never reaches the lambda answers the
// empty string.
std::string PickDate(char freq, const std::string& lang, const std::string& initial) {
  std::string answer;
  CallPlugin<TFDCalr_Cls>([&](TFDCalr_Cls& p) { answer = p.PickDate(freq, lang, initial); });
  return answer;
}

// ---- pkDate ---------------------------------------------------------------------

struct DateCase {
  // The frequency letter passed to PickDate; 'X' is passed like any other.
  char freq;
  const char* initial;
  // The headless host's answer: "ok" alone accepts the date shown, "ok" with a date enters that
  // date first, and "cancel" cancels.
  const char* words;
  // Empty when the dialog was cancelled or refused the entered date.
  const char* answer;
};

class DatePickTest : public PluginTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DatePickTest, AnswersTheDateInTheFrequencysForm) {
  const DateCase& c = GetParam();
  AnswerNext(c.words);
  EXPECT_EQ(PickDate(c.freq, "C", c.initial), c.answer);
  // No answer left in the queue means the queued modal answer was used, so a dialog really opened.
  EXPECT_EQ(presenter->Pending(), 0u) << "the calendar was shown";
}

// Week cases, traced: 20240107 is a Sunday, and its Monday-to-Sunday week ends on Friday 20240105;
// 20241230 is a Monday, and its week's Friday falls in the next year, 20250103. For 'Q', 202405 is
// not a quarter's last month, so it gives "".
INSTANTIATE_TEST_SUITE_P(
    Cases, DatePickTest,
    ::testing::Values(
        DateCase{'D', "20240131", "ok", "20240131"},
        DateCase{'D', "20240131", "ok 20240229", "20240229"},
        DateCase{'X', "20240131", "ok 20240305", "20240305"},
        DateCase{'D', "20240131", "cancel", ""},
        // not a calendar date: the dialog refuses the words and is cancelled
        DateCase{'D', "20240131", "ok 20230229", ""},
        // a week is named by its Friday (weeks run Monday to Sunday)
        DateCase{'W', "20240131", "ok", "20240202"},
        DateCase{'W', "20240131", "ok 20240107", "20240105"},
        DateCase{'W', "20240131", "ok 20241230", "20250103"},
        DateCase{'M', "202401", "ok", "202401"}, DateCase{'M', "202401", "ok 202412", "202412"},
        DateCase{'Q', "202406", "ok", "202406"}, DateCase{'Q', "202406", "ok 202412", "202412"},
        DateCase{'Q', "202406", "ok 202405", ""}, DateCase{'H', "202406", "ok 202312", "202312"},
        DateCase{'Y', "2024", "ok 1999", "1999"}, DateCase{'Y', "2024", "ok", "2024"}),
    [](const auto& info) {
      // Index plus frequency and words, with spaces turned to '_', e.g. "1_D_ok_20240229".
      return CaseName(info.index, std::string(1, info.param.freq) + "_" + info.param.words);
    });

TEST_F(PluginTest, DateCalendarOpensOnTheInitialMonthAndStepsWithItsButtons) {
  std::string chosen;
  // The day buttons are one grid numbered from its first cell, so a month's first day sits at the
  // cell of its weekday.
  presenter->QueueModal([&](TCustomForm& f) {
    // January 2024 begins on a Monday and has 31 days.
    EXPECT_EQ(Find<TButton>(f, "BitDay00")->Caption(), "1");
    EXPECT_EQ(Find<TButton>(f, "BitDay30")->Caption(), "31");
    EXPECT_FALSE(Find<TButton>(f, "BitDay31")->Visible);
    EXPECT_EQ(Find<TLabel>(f, "labChosen")->Caption(), "選擇: 20240131");
    // February 2024 begins on a Thursday; the 31st becomes the 29th.
    Find<TButton>(f, "BitNext")->Click();
    EXPECT_FALSE(Find<TButton>(f, "BitDay02")->Visible);
    // February starts on a Thursday, so cells 00 to 02 are hidden and day d is BitDay(d+2);
    // BitDay16 is therefore the 14th.
    EXPECT_EQ(Find<TButton>(f, "BitDay03")->Caption(), "1");
    EXPECT_EQ(Find<TLabel>(f, "labChosen")->Caption(), "選擇: 20240229");
    Find<TButton>(f, "BitDay16")->Click();  // the 14th
    chosen = Find<TLabel>(f, "labChosen")->Caption();
    Find<TButton>(f, "BitOK")->Click();
    // The OK click already decided how the dialog ends; the callback itself returns mrNone.
    return static_cast<int>(mrNone);
  });
  EXPECT_EQ(PickDate('D', "C", "20240131"), "20240214");
  EXPECT_EQ(chosen, "選擇: 20240214");
}

TEST_F(PluginTest, DateCalendarOpensOnTodayWhenTheInitialDateIsBlankOrInvalid) {
  std::string today = TodayText();
  // The quarter's last month is picked from today's month, e.g. month 5 gives "06".
  int month = StrToInt(today.substr(4, 2));
  std::string quarterEnd = today.substr(0, 4) + (month <= 3   ? "03"
                                                 : month <= 6 ? "06"
                                                 : month <= 9 ? "09"
                                                              : "12");
  AnswerNext("ok");
  // A blank initial date opens on today, and "ok" answers it unchanged.
  EXPECT_EQ(PickDate('D', "E", "  "), today);
  AnswerNext("ok");
  // "2024" is not in the yyyymm form a quarter uses, so the calendar opens on the current quarter.
  EXPECT_EQ(PickDate('Q', "E", "2024"), quarterEnd);
}

// ---- pkDateFmt and pkNaFmt ------------------------------------------------------

std::string PickDateFormat(const std::string& current) {
  // Starting from current keeps the caller's value when the call does not run.
  std::string answer = current;
  CallPlugin<TBoxDCls>([&](TBoxDCls& p) { answer = p.PickDateFormat("C", current, 1, 0); });
  return answer;
}

std::string PickNaFormat(const std::string& current) {
  std::string answer = current;
  CallPlugin<TNaBoxCls>([&](TNaBoxCls& p) { answer = p.PickNaFormat("E", current); });
  return answer;
}

TEST_F(PluginTest, DateFormatListsEveryCodeWithPreviewAndSelectsTheCurrent) {
  const auto& codes = DateFormatCodes();
  ASSERT_GE(codes.size(), 2u);
  const TDateFormatInfo& second = codes[1];
  // Answering with the second code proves the choice, not the preselection, is returned.
  AnswerNext("ok " + second.Code, [&](TCustomForm& f) {
    auto* list = Find<TListBox>(f, "lstChoice");
    ASSERT_EQ(list->Items.Count(), static_cast<int>(codes.size()));
    EXPECT_EQ(list->ItemIndex, 0);
    // Each line is the code, two spaces, the NameC entry and the example.
    EXPECT_EQ(list->Items[1], second.Code + "  " + second.NameC + "  " + second.Example);
    // The preview applies the current code to a day, a month and a year.
    EXPECT_EQ(Find<TLabel>(f, "labPreview")->Caption(),
              "預覽: " + GetDateFormat("20240102", codes[0].Code) + "    " +
                  GetDateFormat("202401", codes[0].Code) + "    " +
                  GetDateFormat("2024", codes[0].Code));
  });
  EXPECT_EQ(PickDateFormat(codes[0].Code), second.Code);
}

struct FormatAnswerCase {
  const char* words;
  const char* answer;
};

class NaFormatTest : public PluginTest, public ::testing::WithParamInterface<FormatAnswerCase> {};

TEST_P(NaFormatTest, AnswersTheChosenFormatOrTheCurrentOne) {
  AnswerNext(GetParam().words);
  // "3 " is the current format. A bare "ok", a cancel and "9" (not one of the formats) all leave
  // it as the answer.
  EXPECT_EQ(PickNaFormat("3 "), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Cases, NaFormatTest,
                         ::testing::Values(FormatAnswerCase{"ok 1", "1 "},
                                           FormatAnswerCase{"ok 0", "0 "},
                                           FormatAnswerCase{"ok", "3 "},
                                           FormatAnswerCase{"cancel", "3 "},
                                           FormatAnswerCase{"ok 9", "3 "}),
                         [](const auto& info) { return CaseName(info.index, info.param.words); });

TEST_F(PluginTest, NaFormatShowsWhatAnEmptyCellShows) {
  std::vector<std::string> lines;
  std::string preview;
  AnswerNext("cancel", [&](TCustomForm& f) {
    lines = Find<TListBox>(f, "lstChoice")->Items.Items();
    preview = Find<TLabel>(f, "labPreview")->Caption();
  });
  EXPECT_EQ(PickNaFormat("0 "), "0 ");
  ASSERT_EQ(lines.size(), NaFormats().size());
  // The first format is shown as "(blank)"; the others show what GetNaSing makes of their format.
  EXPECT_EQ(lines[0], NaFormats()[0].NameE + "  →  (blank)");
  EXPECT_EQ(lines[1], NaFormats()[1].NameE + "  →  " + GetNaSing(NaFormats()[1].Format));
  EXPECT_EQ(preview, "Empty cells show: (blank)");
}

TEST_F(PluginTest, DateFormatWithAnUnknownCurrentCodeRefusesOkWithoutAChoice) {
  AnswerNext("ok");
  EXPECT_EQ(PickDateFormat("??"), "??");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"請先選擇一項"});
}

}  // namespace
}  // namespace kestrin::testing
