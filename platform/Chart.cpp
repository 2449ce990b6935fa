// The text form of a chart.
#include "platform/Chart.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace kestrin {

bool TChartData::HasSecondAxis() const {
  return std::any_of(Series.begin(), Series.end(),
                     [](const TChartSeries& s) { return s.SecondAxis; });
}

std::string DescribeChart(const TChartData& chart) {
  std::ostringstream os;
  os << "chart\t" << (chart.Kind == TChartData::TKind::Line ? "line" : "bar") << '\t' << chart.Title
     << '\n';
  os << "categories\t" << chart.Categories.size();
  if (!chart.Categories.empty())
    os << '\t' << chart.Categories.front() << '\t' << chart.Categories.back();
  os << "\naxes\t" << chart.LeftUnit;
  if (chart.HasSecondAxis()) os << '\t' << chart.RightUnit;
  os << '\n';
  for (const TChartSeries& s : chart.Series) {
    os << "series\t" << s.Name << '\t' << s.Unit << '\t' << (s.SecondAxis ? "right" : "left")
       << '\t' << s.Points.size();
    for (const auto& [x, y] : s.Points) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%d:%.10g", x, y);
      os << '\t' << buf;
    }
    os << '\n';
  }
  return os.str();
}

}  // namespace kestrin
