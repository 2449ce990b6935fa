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

// Which series go to a panel's right axis and which panel: a second axis for
// a second unit or for magnitudes two orders apart, a panel per unit beyond.
TEST(ChartAxes, ASecondAxisForASecondUnitOrMagnitudeAPanelPerUnitBeyond) {
  const struct {
    std::vector<std::pair<double, std::string>> series;
    std::vector<bool> second;
    std::vector<int> panel;
    std::vector<std::pair<std::string, std::string>> axes;  // per panel: left, right
  } cases[] = {
      // Prices and a volume: the volume goes right, the first series stays left.
      {{{12.5, "元"}, {13.1, "元"}, {2.5e7, "股"}},
       {false, false, true},
       {0, 0, 0},
       {{"元", "股"}}},
      // The first series is the large one: the small ones go right.
      {{{2.5e7, "股"}, {12.5, "元"}, {9.0, "元"}}, {false, true, true}, {0, 0, 0}, {{"股", "元"}}},
      // Two units of like size: still an axis each.
      {{{10, "元"}, {9, "%"}}, {false, true}, {0, 0}, {{"元", "%"}}},
      // One unit a hundred times apart: the large ones go right.
      {{{12, "元"}, {5e9, "元"}}, {false, true}, {0, 0}, {{"元", "元"}}},
      // Less than a hundred times apart in one unit: one axis.
      {{{10, "元"}, {900, "元"}}, {false, false}, {0, 0}, {{"元", ""}}},
      // Three units: a panel each, in the order they come.
      {{{1, "a"}, {150, "b"}, {1e9, "c"}, {2, "a"}},
       {false, false, false, false},
       {0, 1, 2, 0},
       {{"a", ""}, {"b", ""}, {"c", ""}}},
      // Two units, one of them spread over orders of magnitude: a panel each,
      // the spread one with its right axis.
      {{{12, "元"}, {5e9, "元"}, {2e7, "股"}},
       {false, true, false},
       {0, 0, 1},
       {{"元", "元"}, {"股", ""}}},
  };
  for (const auto& c : cases) {
    TChartData chart = WithSeries(c.series);
    chart::AssignAxes(chart);
    std::vector<bool> second;
    std::vector<int> panel;
    for (const auto& s : chart.Series) {
      second.push_back(s.SecondAxis);
      panel.push_back(s.Panel);
    }
    std::vector<std::pair<std::string, std::string>> axes;
    for (const auto& p : chart.Panels) axes.emplace_back(p.LeftUnit, p.RightUnit);
    EXPECT_EQ(second, c.second) << c.series.size();
    EXPECT_EQ(panel, c.panel) << c.series.size();
    EXPECT_EQ(axes, c.axes) << c.series.size();
    EXPECT_TRUE(chart.Note.empty());
  }
}

TEST(ChartAxes, SeriesWithoutNumbersStayOnTheLeft) {
  TChartData chart = WithSeries({{5, "元"}, {5e6, "元"}});
  chart.Series.insert(chart.Series.begin(), TChartSeries{"empty", "元", false, {}, 0});
  chart::AssignAxes(chart);
  EXPECT_FALSE(chart.Series[0].SecondAxis);
  EXPECT_FALSE(chart.Series[1].SecondAxis);
  EXPECT_TRUE(chart.Series[2].SecondAxis);
}

// More units than panels: the first ones are drawn and the chart says which
// were left out, in its language.
TEST(ChartAxes, UnitsBeyondTheLastPanelAreLeftOutAndSaid) {
  TChartData chart = WithSeries({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}});
  chart.LangCode = "E";
  chart::AssignAxes(chart);
  ASSERT_EQ(chart.Panels.size(), static_cast<size_t>(chart::kMostPanels));
  EXPECT_EQ(chart.Series.size(), static_cast<size_t>(chart::kMostPanels));
  EXPECT_NE(chart.Note.find("6 units"), std::string::npos) << chart.Note;
  EXPECT_NE(chart.Note.find("left out: e, f"), std::string::npos) << chart.Note;
}

}  // namespace
}  // namespace kestrin
