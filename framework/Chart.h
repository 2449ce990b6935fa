// The chart of the view's selection: what goes into it follows the layout.
// Where the dates (or codes) run down the rows, each selected numeric column
// is a series over the rows; where they run across, each selected numeric row
// is a series over the columns. Dates make a line chart, codes a bar chart.
// The x axis takes the titles as the table shows them (date format
// included); a blank cell is left out of its series. A series whose numbers
// are orders of magnitude away from the first series' goes on a second axis.
#pragma once

#include <string>
#include <vector>

#include "platform/Chart.h"

namespace kestrin::chart {

// The unit a title names in its last parentheses ("收盤價(元)" gives "元"),
// or empty.
std::string UnitOfTitle(const std::string& title);

// Puts on the second axis every series whose largest magnitude lies on the
// other side of the widest gap between the series' magnitudes from the first
// series, when that gap spans at least two orders of magnitude; then names
// each axis by the units of its series.
void AssignAxes(TChartData& chart);

}  // namespace kestrin::chart
