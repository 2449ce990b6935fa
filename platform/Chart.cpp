// The text form of a chart.
#include "platform/Chart.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace kestrin {

// True when any series is on its panel's right axis; a chart with no series gives false.
bool TChartData::HasSecondAxis() const {
  return std::any_of(Series.begin(), Series.end(),
                     [](const TChartSeries& s) { return s.SecondAxis; });
}

std::string DescribeChart(const TChartData& chart) {
  std::ostringstream os;
  os << "chart\t" << (chart.Kind == TChartData::TKind::Line ? "line" : "bar") << '\t' << chart.Title
     << '\n';
  os << "x axis\t" << chart.XTitle << '\n';
  os << "categories\t" << chart.Categories.size();
  // With no categories only the count is written; otherwise the first and last names follow, so a
  // single category prints its name twice.
  if (!chart.Categories.empty())
    os << '\t' << chart.Categories.front() << '\t' << chart.Categories.back();
  os << '\n';
  if (!chart.Note.empty()) os << "note\t" << chart.Note << '\n';
  for (size_t p = 0; p < chart.Panels.size(); ++p) {
    const TChartPanel& panel = chart.Panels[p];
    os << "panel " << p + 1 << "\tleft axis\t" << panel.LeftUnit;
    // The right axis is listed only when some series of this panel sits on it, so a RightUnit with
    // no such series is not written.
    const bool right = std::any_of(
        chart.Series.begin(), chart.Series.end(),
        [p](const TChartSeries& s) { return s.Panel == static_cast<int>(p) && s.SecondAxis; });
    if (right) os << "\tright axis\t" << panel.RightUnit;
    os << '\n';
  }
  for (const TChartSeries& s : chart.Series) {
    // Panels are numbered from one in the text, so Panel 0 reads "panel 1".
    os << "series\t" << s.Name << '\t' << s.Unit << "\tpanel " << s.Panel + 1 << '\t'
       << (s.SecondAxis ? "right" : "left") << '\t' << s.Points.size();
    for (const auto& [x, y] : s.Points) {
      char buf[48];
      // %.10g keeps ten significant digits without trailing zeros: point (3, 2.5) prints "3:2.5".
      std::snprintf(buf, sizeof buf, "%d:%.10g", x, y);
      os << '\t' << buf;
    }
    os << '\n';
  }
  return os.str();
}

}  // namespace kestrin
