// The chart model's rules that need no table: the unit a title names, and
// which series go on the second axis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Chart.h"

namespace kestrin {
namespace {

TEST(ChartUnits, TheLastParenthesesOfATitle) {
  const struct {
    std::string title, unit;
  } cases[] = {
      {"收盤價(元)", "元"},      {"Volume(Shares)", "Shares"}, {"EPS", ""},
      {"Rate(%)(p.a.)", "p.a."}, {"(元) Close", ""},           {"Close(", ""},
      {"成交量(股)", "股"},
  };
  for (const auto& c : cases) EXPECT_EQ(chart::UnitOfTitle(c.title), c.unit) << c.title;
}

// A chart whose series have these largest values and units.
TChartData WithSeries(const std::vector<std::pair<double, std::string>>& series) {
  TChartData chart;
  for (const auto& [top, unit] : series) {
    TChartSeries s;
    s.Unit = unit;
    s.Points = {{0, top / 2}, {1, -top}};
    chart.Series.push_back(s);
  }
  return chart;
}

TEST(ChartAxes, SecondAxisOnlyAcrossTwoOrdersOfMagnitude) {
  const struct {
    std::vector<std::pair<double, std::string>> series;
    std::vector<bool> second;
    std::string left, right;
  } cases[] = {
      // Prices and a volume: the volume goes right, the first series stays left.
      {{{12.5, "元"}, {13.1, "元"}, {2.5e7, "股"}}, {false, false, true}, "元", "股"},
      // The first series is the large one: the small ones go right.
      {{{2.5e7, "股"}, {12.5, "元"}, {9.0, "元"}}, {false, true, true}, "股", "元"},
      // Less than a hundred times apart: one axis with both units.
      {{{10, "元"}, {900, "%"}}, {false, false}, "元, %", ""},
      // Three groups: the widest gap decides.
      {{{1, "a"}, {150, "b"}, {1e9, "c"}}, {false, false, true}, "a, b", "c"},
  };
  for (const auto& c : cases) {
    TChartData chart = WithSeries(c.series);
    chart::AssignAxes(chart);
    std::vector<bool> second;
    for (const auto& s : chart.Series) second.push_back(s.SecondAxis);
    EXPECT_EQ(second, c.second) << c.left;
    EXPECT_EQ(chart.LeftUnit, c.left);
    EXPECT_EQ(chart.RightUnit, c.right);
  }
}

TEST(ChartAxes, SeriesWithoutNumbersStayOnTheLeft) {
  TChartData chart = WithSeries({{5, "元"}, {5e6, "股"}});
  chart.Series.insert(chart.Series.begin(), TChartSeries{"empty", "", false, {}});
  chart::AssignAxes(chart);
  EXPECT_FALSE(chart.Series[0].SecondAxis);
  EXPECT_FALSE(chart.Series[1].SecondAxis);
  EXPECT_TRUE(chart.Series[2].SecondAxis);
}

}  // namespace
}  // namespace kestrin
