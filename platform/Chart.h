// A chart as the front ends draw it: categories along the x axis (dates as
// the table shows them, or codes), and series of numbers over them. Series
// of different units or of very different magnitudes are not drawn against
// one scale: each goes on the left or right axis of a panel, and a chart of
// several units has a panel per unit. A series holds only the points that
// have a value: a blank is left out, never drawn as zero.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Export.h"

namespace kestrin {

struct TChartSeries {
  std::string Name;         // the title of the column or row it comes from
  std::string Unit;         // the unit its title (or the page's item) names, or empty
  bool SecondAxis = false;  // on its panel's right axis
  std::vector<std::pair<int, double>> Points;  // category index, value; ascending
  int Panel = 0;                               // the panel it is drawn in
};

// One plot of the chart: the units its left and right axes are titled with.
struct TChartPanel {
  std::string LeftUnit, RightUnit;
};

struct TChartData {
  enum class TKind { Line, Bar };
  TKind Kind = TKind::Line;
  // What is plotted: the entry and the page (a code, an item or a date).
  std::string Title;
  std::string LangCode = "C";  // the language of the chart's own words
  std::string XTitle;          // what the categories are: dates or codes
  std::vector<std::string> Categories;
  std::vector<TChartSeries> Series;
  // The panels, top to bottom; at least one once the axes are assigned.
  std::vector<TChartPanel> Panels;
  // A line under the title when not everything selected could be drawn.
  std::string Note;
  bool HasSecondAxis() const;
};

// The chart as text: kind and title, the x axis's title and categories, the
// note, each panel's axes and units, then per series its name, unit, panel,
// axis and points ("index:value"), one series a line.
KESTRIN_EXPORT std::string DescribeChart(const TChartData& chart);

}  // namespace kestrin
