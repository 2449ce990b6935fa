// The chart of the view's selection: what goes into it follows the layout.
// Where the dates (or codes) run down the rows, each selected numeric column
// is a series over the rows; where they run across, each selected numeric row
// is a series over the columns. Dates make a line chart, codes a bar chart.
// The x axis takes the titles as the table shows them (date format
// included); a blank cell is left out of its series. The title names the
// entry and the page on show (a code, an item or a date). Series are drawn
// against their own unit: a second axis for a second unit or for numbers
// orders of magnitude apart, a panel per unit when there are more.
#pragma once

#include <string>
#include <vector>

#include "platform/Chart.h"

namespace kestrin::chart {

// The most panels a chart draws; series of further units are left out, and
// the chart says so.
constexpr int kMostPanels = 4;

// The unit a title names in its last parentheses ("收盤價(元)" gives "元"),
// or empty.
std::string UnitOfTitle(const std::string& title);

// Puts the series on panels and axes and names each axis by the units of its
// series:
// - series of one unit share a panel; those on the far side of the widest gap
//   between the series' magnitudes, when it spans two orders of magnitude or
//   more, go on its right axis (the first series with numbers stays left);
// - two units whose series lie within two orders of magnitude share a panel,
//   the second unit on the right axis;
// - otherwise each unit has a panel of its own, in the order the units first
//   appear, at most kMostPanels of them (the chart's note says what was left out).
void AssignAxes(TChartData& chart);

}  // namespace kestrin::chart
