// The string list's line keys: each key stays with its line.
#include <gtest/gtest.h>

#include "platform/Strings.h"
#include "platform/SysUtils.h"

namespace kestrin {
namespace {

std::string Pairs(const TStringList& l) {
  std::string s;
  for (int i = 0; i < l.Count(); ++i) s += l[i] + "=" + l.Key(i) + ";";
  return s;
}

TEST(StringListKeys, KeysMoveWithTheirLinesAndGoWithAPlainAssign) {
  TStringList l;
  l.Assign({"Sales", "Cost", "Profit"}, {"S01", "C01", "P01"});
  l.Insert(1, "Tax");
  l.Delete(0);
  l.Add("Margin");
  EXPECT_EQ(Pairs(l), "Tax=;Cost=C01;Profit=P01;Margin=;");
  l.SetKey(3, "M01");
  l.Sort();
  EXPECT_EQ(Pairs(l), "Cost=C01;Margin=M01;Profit=P01;Tax=;");
  EXPECT_EQ(l.IndexOfKey("P01"), 2);
  l.SetSorted(true);
  l.Add("Dividend");  // inserted in order, without a key
  EXPECT_EQ(Pairs(l), "Cost=C01;Dividend=;Margin=M01;Profit=P01;Tax=;");
  l.Assign({"a", "b"});
  EXPECT_EQ(Pairs(l), "a=;b=;");
  EXPECT_EQ(l.IndexOfKey("C01"), -1);
  EXPECT_THROW(l.Key(2), Exception);
}

}  // namespace
}  // namespace kestrin
