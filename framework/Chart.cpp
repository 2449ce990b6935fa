// The chart of the view's selection, built from the view grid's cells.
#include "framework/Chart.h"

#include <algorithm>
#include <cmath>

#include "framework/ModuleForm.h"
#include "platform/Application.h"

namespace kestrin {

namespace chart {

std::string UnitOfTitle(const std::string& title) {
  const size_t close = title.rfind(')');
  if (close == std::string::npos || close + 1 != title.size()) return {};
  const size_t open = title.rfind('(', close);
  if (open == std::string::npos) return {};
  return title.substr(open + 1, close - open - 1);
}

namespace {

// log10 of the series' largest magnitude; NaN for a series without a
// nonzero value.
double Magnitude(const TChartSeries& s) {
  double top = 0;
  for (const auto& p : s.Points) top = std::max(top, std::fabs(p.second));
  return top > 0 ? std::log10(top) : std::nan("");
}

std::string UnitsOf(const TChartData& chart, bool second) {
  std::vector<std::string> units;
  for (const auto& s : chart.Series)
    if (s.SecondAxis == second && !s.Unit.empty() &&
        std::find(units.begin(), units.end(), s.Unit) == units.end())
      units.push_back(s.Unit);
  std::string out;
  for (const auto& u : units) out += (out.empty() ? "" : ", ") + u;
  return out;
}

}  // namespace

void AssignAxes(TChartData& chart) {
  std::vector<double> sizes;
  for (const auto& s : chart.Series)
    if (const double m = Magnitude(s); !std::isnan(m)) sizes.push_back(m);
  std::sort(sizes.begin(), sizes.end());
  double gap = 0, cut = 0;
  for (size_t k = 1; k < sizes.size(); ++k)
    if (sizes[k] - sizes[k - 1] > gap) {
      gap = sizes[k] - sizes[k - 1];
      cut = (sizes[k] + sizes[k - 1]) / 2;
    }
  if (gap >= 2 && !chart.Series.empty()) {
    // The first series with numbers stays on the left axis, with its side of the gap.
    bool firstAbove = true;
    for (const auto& s : chart.Series)
      if (const double m = Magnitude(s); !std::isnan(m)) {
        firstAbove = m > cut;
        break;
      }
    for (auto& s : chart.Series) {
      const double m = Magnitude(s);
      s.SecondAxis = !std::isnan(m) && (m > cut) != firstAbove;
    }
  }
  chart.LeftUnit = UnitsOf(chart, false);
  chart.RightUnit = UnitsOf(chart, true);
}

}  // namespace chart

namespace {

// Dates run down the rows in these layouts (and codes in 20 and 30): series
// are columns. In the others they run across: series are rows.
bool SeriesAreColumns(int layout) {
  return layout == 0 || layout == 10 || layout == 20 || layout == 30;
}

// The x axis carries dates in these layouts, codes (or codes with dates) in the others.
bool DatedAxis(int layout) {
  return layout == 0 || layout == 1 || layout == 10 || layout == 11;
}

}  // namespace

TChartData TModuleForm::ChartOfSelection() const {
  TChartData chart;
  if (!ResultShown() || !MGrid) return chart;
  const TNewGrid& g = *FdGRID;
  const TGridRect sel = g.Selection();
  const bool byColumn = SeriesAreColumns(Query.LayoutCode);
  chart.Kind = DatedAxis(Query.LayoutCode) ? TChartData::TKind::Line : TChartData::TKind::Bar;
  chart.Title = Txt(CaptionC, CaptionE);

  // The x axis: the selected span of lines, or every line when one is selected.
  const int lines = byColumn ? g.RowCount() : g.ColCount();
  int first = std::max(1, byColumn ? sel.Top : sel.Left);
  int last = std::min(lines - 1, byColumn ? sel.Bottom : sel.Right);
  if (last <= first) {
    first = 1;
    last = lines - 1;
  }
  for (int k = first; k <= last; ++k)
    chart.Categories.push_back(byColumn ? g.Cell(0, k) : g.Cell(k, 0));

  // One series per selected line of numbers; blanks and texts that are no
  // number are left out.
  const int from = std::max(1, byColumn ? sel.Left : sel.Top);
  const int to = byColumn ? sel.Right : sel.Bottom;
  for (int s = from; s <= to; ++s) {
    if (byColumn ? MasterCol(s) < 0 : MasterRow(s) < 0) continue;
    const int probeCol = byColumn ? s : first, probeRow = byColumn ? first : s;
    if (CheckCellType(probeCol, probeRow) != "N") continue;
    TChartSeries series;
    series.Name = byColumn ? g.Cell(s, 0) : g.Cell(0, s);
    series.Unit = chart::UnitOfTitle(series.Name);
    for (int k = first; k <= last; ++k) {
      double v;
      if (ReadSortNumber(byColumn ? g.Cell(s, k) : g.Cell(k, s), v) && std::isfinite(v))
        series.Points.emplace_back(k - first, v);
    }
    chart.Series.push_back(std::move(series));
  }
  chart::AssignAxes(chart);
  return chart;
}

bool TModuleForm::ChartSelectionUsable() const {
  if (!ResultShown() || !MGrid) return false;
  const TNewGrid& g = *FdGRID;
  const TGridRect sel = g.Selection();
  const bool byColumn = SeriesAreColumns(Query.LayoutCode);
  const int lines = byColumn ? g.RowCount() : g.ColCount();
  const int to = byColumn ? sel.Right : sel.Bottom;
  // The first number found in a selected numeric line will do.
  for (int s = std::max(1, byColumn ? sel.Left : sel.Top); s <= to; ++s) {
    if ((byColumn ? MasterCol(s) : MasterRow(s)) < 0 ||
        CheckCellType(byColumn ? s : 1, byColumn ? 1 : s) != "N")
      continue;
    for (int k = 1; k < lines; ++k) {
      double v;
      if (ReadSortNumber(byColumn ? g.Cell(s, k) : g.Cell(k, s), v)) return true;
    }
  }
  return false;
}

void TModuleForm::UpdateChartItems() {
  const bool on = ResultShown() && ChartSelectionUsable();
  for (const char* name : {"M_Chart", "M_ChartPop"})
    if (TMenuItem* m = MenuItem(name)) m->Enabled = on;
}

void TModuleForm::M_ChartClick(TObject*) {
  TChartData chart = ChartOfSelection();
  if (chart.Series.empty()) return;
  Application()->GetPresenter().ShowChart(chart);
}

}  // namespace kestrin
