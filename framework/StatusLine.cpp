// The status line's figures.
#include "framework/StatusLine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "framework/ModuleFormView.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"

namespace kestrin {

namespace {

// Extra fields are keyed by the ids AddStatusField hands out, which only grow, so iterating the
// map shows them in the order they were added.
std::map<int, TStatusField>& ExtraFields() {
  static std::map<int, TStatusField> fields;
  return fields;
}

// A cell's text as a number: surrounding blanks allowed, nothing else.
bool CellNumber(std::string_view text, double& value) {
  const std::string t = Trim(std::string(text));
  return !t.empty() && TryStrToFloat(t, value);
}

// What only the module form itself knows: the progress of its work and, for
// one blank cell chosen, why it is blank.
void AddModuleFields(const TComponent& form, const TStringGrid* grid, TStatusLine& line) {
  // Forms that are no module form view add nothing. The blank reason is looked up only when the
  // visible grid's selection is a single cell.
  auto* view = dynamic_cast<const TModuleFormView*>(&form);
  if (!view) return;
  if (std::string progress = ProgressField(form); !progress.empty())
    line.Fields.push_back(std::move(progress));
  if (!grid || !grid->Visible) return;
  const TGridRect& s = grid->Selection();
  if (s.Left != s.Right || s.Top != s.Bottom) return;
  if (std::string why = view->BlankReason(s.Left, s.Top); !why.empty())
    line.Fields.push_back(std::move(why));
}

}  // namespace

// The block is clamped to the grid's non-fixed cells: with one fixed column, a block starting at
// column 0 is read from column 1. A cell counts only when numberLines (if given) accepts it and
// its text parses. The first counted value sets both Minimum and Maximum.
TSelectionFigures SelectionFigures(const TStringGrid& grid, const TGridRect& block,
                                   const TNumberLines* numberLines) {
  TSelectionFigures f;
  const int left = std::max(block.Left, grid.FixedCols()),
            top = std::max(block.Top, grid.FixedRows());
  const int right = std::min(block.Right, grid.ColCount() - 1),
            bottom = std::min(block.Bottom, grid.RowCount() - 1);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      double v = 0;
      if (numberLines && !numberLines->IsNumber(c, r, block)) continue;
      if (!CellNumber(grid.Cell(c, r), v)) continue;
      if (f.Count == 0 || v < f.Minimum) f.Minimum = v;
      if (f.Count == 0 || v > f.Maximum) f.Maximum = v;
      f.Sum += v;
      ++f.Count;
    }
  return f;
}

std::string ProgressField(const TComponent& form) {
  auto* view = dynamic_cast<const TModuleFormView*>(&form);
  if (!view) return {};
  // While the application's work runs, its status is shown; otherwise the view's own progress text
  // is used.
  std::string progress = Application()->WorkRunning() ? Application()->WorkStatus : "";
  return progress.empty() ? view->ProgressText() : progress;
}

std::string StatusNumber(long double value, bool thousands) {
  char buf[64];
  // The number is printed with four decimals, then trailing zeros and a bare point are cut: 1234.5
  // gives "1234.5000", then "1234.5". A tiny negative value such as -0.00001 prints as "-0.0000",
  // is cut to "-0", and becomes "0".
  std::snprintf(buf, sizeof buf, "%.4Lf", value);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  if (!thousands) return s;
  // "," between groups of three integer digits, as the grid paints numbers.
  const size_t first = s[0] == '-' ? 1 : 0;
  const size_t end = std::min(s.find('.'), s.size());
  // Commas go in from the end of the integer part, three digits at a time, while a digit lies
  // before the group. For "-1234567", a comma goes in at index 5 ("-1234,567"), then at index 2
  // ("-1,234,567"), and the loop stops at index 2.
  for (size_t at = end; at > first + 3 && std::isdigit(static_cast<unsigned char>(s[at - 4]));)
    s.insert(at -= 3, 1, ',');
  return s;
}

std::string TStatusLine::Text() const {
  std::string s;
  // The fields are joined with four spaces between them.
  for (const std::string& f : Fields) s += (s.empty() ? "" : "    ") + f;
  return s;
}

// Fields come in this order: grid size, page, selection figures, fetch time, module fields, then
// extra fields. Chinese texts are used only for langCode "C", and a form that is no module form
// view gets an empty line.
TStatusLine StatusLineOf(const TComponent& form, const std::string& langCode) {
  const bool c = langCode == "C";
  TStatusLine line;
  auto* view = dynamic_cast<const TModuleFormView*>(&form);
  if (!view) return line;
  const TModuleFormControls controls = view->Controls();
  const TStringGrid* grid = controls.ViewGrid;
  if (grid && grid->Visible) {
    // Fixed rows and columns are left out of the size, and a count never goes below 0.
    const int rows = std::max(0, grid->RowCount() - grid->FixedRows());
    const int cols = std::max(0, grid->ColCount() - grid->FixedCols());
    line.Fields.push_back(c ? IntToStr(rows) + " 列 × " + IntToStr(cols) + " 欄"
                            : IntToStr(rows) + " rows × " + IntToStr(cols) + " columns");
    // The form tells the page on show, the numeric cells and its separators.
    const TShownTable shown = view->ShownTable();
    if (shown.PageCount > 0)
      line.Fields.push_back((c ? "頁 " : "Page ") + shown.Page + " (" +
                            IntToStr(shown.PagePosition) + "/" + IntToStr(shown.PageCount) + ")");
    const TGridRect& block = grid->Selection();
    const TNumberLines numbers = view->NumberLines(block);
    const TSelectionFigures f = SelectionFigures(*grid, block, &numbers);
    if (f.Count > 0) {
      const bool sep = shown.Thousands;
      line.Fields.push_back((c ? "計數 " : "Count ") + IntToStr(f.Count));
      line.Fields.push_back((c ? "加總 " : "Sum ") + StatusNumber(f.Sum, sep));
      line.Fields.push_back((c ? "平均 " : "Average ") + StatusNumber(f.Mean(), sep));
      line.Fields.push_back((c ? "最小 " : "Min ") + StatusNumber(f.Minimum, sep));
      line.Fields.push_back((c ? "最大 " : "Max ") + StatusNumber(f.Maximum, sep));
    }
  }
  if (const TLabel* time = controls.FetchTime; time && !Trim(time->Caption()).empty())
    line.Fields.push_back((c ? "擷取 " : "Fetched in ") + Trim(time->Caption()));
  AddModuleFields(form, grid, line);
  for (const auto& [id, field] : ExtraFields()) {
    std::string text = field(form, langCode);
    if (!text.empty()) line.Fields.push_back(std::move(text));
  }
  return line;
}

// Ids start at 1 and are never handed out twice, so each one can later go to RemoveStatusField.
int AddStatusField(TStatusField field) {
  static int next = 0;
  ExtraFields()[++next] = std::move(field);
  return next;
}

void RemoveStatusField(int id) {
  // Erasing an id that is not in the map does nothing.
  ExtraFields().erase(id);
}

}  // namespace kestrin
