// The setup record: written and read back per module, fields taken only up to
// the last tab found, numeric fields that are not numbers refused.
#include <gtest/gtest.h>

#include "framework/SetupRecord.h"

namespace kestrin {
namespace {

TSetupRecord Full() {
  TSetupRecord r;
  r.SavedAt = "20261215093000";
  r.EntryIndex = 7;
  r.LangCode = "E";
  r.ComboIndex = -1;
  r.ViewOption = "合並";
  r.DateFmt = "03";
  r.StartDate = "20260101";
  r.EndDate = "20261215";
  r.LayoutCode = 21;
  r.NaFmt = "0 ";
  r.Dec = 2;
  r.Com = 0;
  r.SortKey = "D5";
  r.QueryWay = "1;";
  r.Dates = std::vector<std::string>{"20241231", "20251231", "20261215"};
  return r;
}

TEST(SetupRecord, WritesTabTerminatedFieldsAndReadsThemBack) {
  TSetupRecord r = Full();
  const std::string text = WriteSetupRecord(r, TSetupFlavour::Corp);
  EXPECT_EQ(text,
            "20261215093000\t7\tE\t-1\t合並\t03\t20260101\t20261215\t21\t0 \t2\t0\tD5\t1;\t"
            "20241231;20251231;20261215;\t");
  TSetupRecord back;
  std::string error;
  ASSERT_TRUE(ParseSetupRecord(text, TSetupFlavour::Corp, back, error)) << error;
  EXPECT_EQ(back, r);

  // Fund: the view option is a number; price quotes end at the query way.
  r.ViewOption = "3";
  ASSERT_TRUE(
      ParseSetupRecord(WriteSetupRecord(r, TSetupFlavour::Fund), TSetupFlavour::Fund, back, error));
  EXPECT_EQ(back, r);
  const std::string quote = WriteSetupRecord(r, TSetupFlavour::Quote);
  EXPECT_EQ(quote.substr(quote.size() - 4), "\t1;\t");
  ASSERT_TRUE(ParseSetupRecord(quote, TSetupFlavour::Quote, back, error));
  r.Dates.reset();
  EXPECT_EQ(back, r);
}

TEST(SetupRecord, TakesOnlyTheFieldsWhoseTabIsFound) {
  TSetupRecord r;
  std::string error;
  ASSERT_TRUE(
      ParseSetupRecord("20261215093000\t4\tC\t2\tGPDM+BDSJ", TSetupFlavour::Corp, r, error));
  EXPECT_EQ(r.EntryIndex, 4);
  EXPECT_EQ(r.ComboIndex, 2);
  EXPECT_FALSE(r.ViewOption.has_value());
  EXPECT_FALSE(r.Dates.has_value());
  // A date without its ";" is not taken.
  TSetupRecord fund = Full();
  fund.ViewOption = "3";
  fund.Dates.reset();
  std::string dates = WriteSetupRecord(fund, TSetupFlavour::Fund);
  dates.pop_back();  // the empty date list's tab
  dates += "20241231;2025\t";
  ASSERT_TRUE(ParseSetupRecord(dates, TSetupFlavour::Fund, r, error)) << error;
  EXPECT_EQ(r.Dates, std::vector<std::string>{"20241231"});
  // The price-quote record's last field is the rest of the text.
  std::string quote = WriteSetupRecord(fund, TSetupFlavour::Quote);
  quote.erase(quote.size() - 3);  // "1;" and its tab
  ASSERT_TRUE(ParseSetupRecord(quote + "1;\tmore", TSetupFlavour::Quote, r, error)) << error;
  EXPECT_EQ(r.QueryWay, "1;\tmore");
  ASSERT_TRUE(ParseSetupRecord("", TSetupFlavour::Quote, r, error));
  EXPECT_EQ(r, TSetupRecord{});
}

TEST(SetupRecord, RefusesANumericFieldThatIsNotANumber) {
  struct Case {
    std::string text;
    TSetupFlavour flavour;
  };
  const Case cases[] = {
      {"t\tseven\t", TSetupFlavour::Corp},                     // entry index
      {"t\t1\tC\t\t", TSetupFlavour::Corp},                    // combo index empty
      {"t\t1\tC\t0\tGPDM\t", TSetupFlavour::Fund},             // view option of the fund module
      {"t\t1\tC\t0\t-1\t00\t\t\t1x\t", TSetupFlavour::Quote},  // layout code
      {"t\t1\tC\t0\t-1\t00\t\t\t1\t0 \t99999999999\t", TSetupFlavour::Corp},  // decimals too big
  };
  for (const auto& c : cases) {
    TSetupRecord r = Full();
    std::string error;
    EXPECT_FALSE(ParseSetupRecord(c.text, c.flavour, r, error)) << c.text;
    EXPECT_NE(error.find("is not a valid integer value"), std::string::npos) << error;
    EXPECT_EQ(r, Full());  // left as it was
  }
  TSetupRecord r;
  std::string error;
  EXPECT_TRUE(ParseSetupRecord("t\t1\tC\t0\tGPDM\t", TSetupFlavour::Corp, r, error));
}

}  // namespace
}  // namespace kestrin
