// A chart as the front ends draw it: categories along the x axis (dates as
// the table shows them, or codes), and series of numbers over them, each on
// the left axis or on a second axis at the right. A series holds only the
// points that have a value: a blank is left out, never drawn as zero.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Export.h"

namespace kestrin {

struct TChartSeries {
  std::string Name;  // the title of the column or row it comes from
  std::string Unit;  // the unit its title names in parentheses, or empty
  bool SecondAxis = false;
  std::vector<std::pair<int, double>> Points;  // category index, value; ascending
};

struct TChartData {
  enum class TKind { Line, Bar };
  TKind Kind = TKind::Line;
  std::string Title;
  std::vector<std::string> Categories;
  std::vector<TChartSeries> Series;
  // The axis titles: the units of the series on each axis.
  std::string LeftUnit, RightUnit;
  bool HasSecondAxis() const;
};

// The chart as text: kind, title, categories and axes on a line each, then per
// series its name, unit, axis and points ("index:value"), one series a line.
KESTRIN_EXPORT std::string DescribeChart(const TChartData& chart);

}  // namespace kestrin
