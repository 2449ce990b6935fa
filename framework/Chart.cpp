// The chart of the view's selection, built from the view grid's cells.
#include "framework/Chart.h"

#include <algorithm>
#include <cmath>

#include "framework/ModuleForm.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"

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

// The series (by index) on the far side of the widest gap between their
// magnitudes from the first one with numbers, when the gap spans two orders
// of magnitude or more; none otherwise.
std::vector<size_t> FarSide(const TChartData& chart, const std::vector<size_t>& series) {
  std::vector<double> sizes;
  for (size_t i : series)
    if (const double m = Magnitude(chart.Series[i]); !std::isnan(m)) sizes.push_back(m);
  std::sort(sizes.begin(), sizes.end());
  double gap = 0, cut = 0;
  for (size_t k = 1; k < sizes.size(); ++k)
    if (sizes[k] - sizes[k - 1] > gap) {
      gap = sizes[k] - sizes[k - 1];
      cut = (sizes[k] + sizes[k - 1]) / 2;
    }
  std::vector<size_t> far;
  if (gap < 2) return far;
  bool firstAbove = true, seen = false;
  for (size_t i : series) {
    const double m = Magnitude(chart.Series[i]);
    if (std::isnan(m)) continue;
    if (!seen) {
      firstAbove = m > cut;
      seen = true;
    }
    if ((m > cut) != firstAbove) far.push_back(i);
  }
  return far;
}

std::string UnitsOf(const TChartData& chart, int panel, bool second) {
  std::vector<std::string> units;
  for (const auto& s : chart.Series)
    if (s.Panel == panel && s.SecondAxis == second && !s.Unit.empty() &&
        std::find(units.begin(), units.end(), s.Unit) == units.end())
      units.push_back(s.Unit);
  std::string out;
  for (const auto& u : units) out += (out.empty() ? "" : ", ") + u;
  return out;
}

}  // namespace

void AssignAxes(TChartData& chart) {
  // The series of each unit, units in the order they first appear.
  std::vector<std::string> units;
  std::vector<std::vector<size_t>> members;
  for (size_t i = 0; i < chart.Series.size(); ++i) {
    const std::string& u = chart.Series[i].Unit;
    auto it = std::find(units.begin(), units.end(), u);
    if (it == units.end()) {
      units.push_back(u);
      members.emplace_back();
      it = units.end() - 1;
    }
    members[static_cast<size_t>(it - units.begin())].push_back(i);
  }
  for (auto& s : chart.Series) {
    s.Panel = 0;
    s.SecondAxis = false;
  }
  chart.Panels.clear();
  chart.Note.clear();
  auto splitByMagnitude = [&chart](const std::vector<size_t>& series) {
    for (size_t i : FarSide(chart, series)) chart.Series[i].SecondAxis = true;
  };
  const bool twoPlain =
      units.size() == 2 && FarSide(chart, members[0]).empty() && FarSide(chart, members[1]).empty();
  if (units.size() <= 1) {
    if (!units.empty()) splitByMagnitude(members[0]);
  } else if (twoPlain) {
    for (size_t i : members[1]) chart.Series[i].SecondAxis = true;
  } else {
    const size_t panels = std::min(units.size(), static_cast<size_t>(kMostPanels));
    for (size_t p = 0; p < panels; ++p) {
      for (size_t i : members[p]) chart.Series[i].Panel = static_cast<int>(p);
      splitByMagnitude(members[p]);
    }
    if (units.size() > panels) {
      // The units past the last panel are left out, and the chart says which.
      std::vector<bool> keep(chart.Series.size(), true);
      std::string left;
      for (size_t p = panels; p < units.size(); ++p) {
        for (size_t i : members[p]) keep[i] = false;
        left += (left.empty() ? "" : ", ") + (units[p].empty() ? std::string("-") : units[p]);
      }
      std::vector<TChartSeries> kept;
      for (size_t i = 0; i < chart.Series.size(); ++i)
        if (keep[i]) kept.push_back(std::move(chart.Series[i]));
      chart.Series = std::move(kept);
      const std::string shown = std::to_string(panels), all = std::to_string(units.size());
      chart.Note = chart.LangCode == "C" ? "選取的資料有 " + all + " 種單位, 只畫出前 " + shown +
                                               " 種 (未畫: " + left + "); 請選取較少單位的行或列"
                                         : "The selection holds " + all + " units; the first " +
                                               shown + " are drawn (left out: " + left +
                                               "). Select columns or rows of fewer units.";
    }
  }
  int panels = 0;
  for (const auto& s : chart.Series) panels = std::max(panels, s.Panel + 1);
  chart.Panels.resize(static_cast<size_t>(std::max(panels, 1)));
  for (size_t p = 0; p < chart.Panels.size(); ++p) {
    chart.Panels[p].LeftUnit = UnitsOf(chart, static_cast<int>(p), false);
    chart.Panels[p].RightUnit = UnitsOf(chart, static_cast<int>(p), true);
  }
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

// The page position of the fetched table, or the default when it lies outside.
size_t PageOf(int page, size_t count, bool lastByDefault) {
  if (page >= 0 && static_cast<size_t>(page) < count) return static_cast<size_t>(page);
  return lastByDefault ? count - 1 : 0;
}

}  // namespace

std::string TModuleForm::ChartPage(std::string& pageUnit) const {
  pageUnit.clear();
  const int layout = Query.LayoutCode;
  const int page = Table.FetchedFor().Page;
  if (layout == 0 || layout == 1) {
    // One code a page: its name and its code.
    const TCorList& codes = Table.FetchedFor().Codes;
    if (codes.empty()) return "";
    const TCorRec& c = codes[PageOf(page, codes.size(), false)];
    const std::string name = Trim(Txt(c.NameC, c.NameE));
    return name.empty() ? Trim(c.Code) : name + " " + Trim(c.Code);
  }
  if (layout == 10 || layout == 11) {
    // One item a page: its title as the page selector shows it, with its unit.
    if (Query.ItemList.empty()) return "";
    const TEdbRec& i = Query.ItemList[PageOf(page, Query.ItemList.size(), false)];
    const std::string qual = Trim(Txt(i.QualC, i.QualE));
    pageUnit = qual;
    return Trim(Txt(i.NameC, i.NameE)) + (qual.empty() ? "" : "(" + qual + ")");
  }
  if (layout == 20 || layout == 21) {
    // One date a page, as the table shows dates.
    const TDateList& dates = Table.FetchedFor().Dates;
    if (dates.empty()) return "";
    return GetDateFormat(dates[PageOf(page, dates.size(), true)].Date, Table.Options().DateFormat);
  }
  return cmb_Key1->Visible && cmb_Key1->ItemIndex >= 0 &&
                 cmb_Key1->ItemIndex < cmb_Key1->Items.Count()
             ? cmb_Key1->Items[cmb_Key1->ItemIndex]
             : "";
}

TChartData TModuleForm::ChartOfSelection() const {
  TChartData chart;
  if (!ResultShown() || !MGrid) return chart;
  const TNewGrid& g = *FdGRID;
  const TGridRect sel = g.Selection();
  const bool byColumn = SeriesAreColumns(Query.LayoutCode);
  chart.Kind = DatedAxis(Query.LayoutCode) ? TChartData::TKind::Line : TChartData::TKind::Bar;
  chart.LangCode = Query.LangCode == "C" ? "C" : "E";
  // The title names the entry and the page on show: a code, an item (whose
  // unit the series then take) or a date.
  std::string pageUnit;
  const std::string page = ChartPage(pageUnit);
  chart.Title = Txt(CaptionC, CaptionE) + (page.empty() ? "" : Txt("：", ": ") + page);
  chart.XTitle = DatedAxis(Query.LayoutCode) ? Txt("日期", "Date") : Txt("代碼", "Code");

  // The x axis and a series per selected line of numbers, each with the
  // unit its title names, else the page's.
  Table.ChartLines(sel, byColumn, chart.Categories, chart.Series);
  for (TChartSeries& series : chart.Series) {
    series.Unit = chart::UnitOfTitle(series.Name);
    if (series.Unit.empty()) series.Unit = pageUnit;
  }
  chart::AssignAxes(chart);
  return chart;
}

bool TModuleForm::ChartSelectionUsable() const {
  if (!ResultShown() || !MGrid) return false;
  return Table.HasChartNumber(FdGRID->Selection(), SeriesAreColumns(Query.LayoutCode));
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
