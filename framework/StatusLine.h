// The status line of a module's result table, shown by both hosts: the
// table's size, the page on screen, count, sum, average, minimum and maximum
// of the numbers in the selection, and the last fetch's time. It reads the
// module form through what it shows a host (TModuleFormView), so a host needs
// nothing of the module but the form.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/ModuleFormView.h"
#include "platform/Controls.h"
#include "platform/Grids.h"

namespace kestrin {

// The numbers among the data cells of a block (titles left out): a cell
// counts when its whole text reads as a number; blanks and texts do not.
// With numberLines, only the cells of numeric type count (a date shown as
// digits is no number).
struct TSelectionFigures {
  int Count = 0;
  long double Sum = 0, Minimum = 0, Maximum = 0;
  long double Mean() const { return Count ? Sum / Count : 0; }
};
TSelectionFigures SelectionFigures(const TStringGrid& grid, const TGridRect& block,
                                   const TNumberLines* numberLines = nullptr);

// A figure as the status line shows it: at most four decimals, no trailing
// zeros ("26.65", "-3", "0.1235"), with thousands separators when asked
// ("79,902,872").
std::string StatusNumber(long double value, bool thousands = false);

struct TStatusLine {
  std::vector<std::string> Fields;
  // The fields joined with wide gaps.
  std::string Text() const;
};

// The status line's progress field of a module form: the running work's own
// words when it gives them (an export's rows, a report's pages), else the
// form's (a fetch's codes, or what a cancelled fetch kept); empty when there
// is none.
std::string ProgressField(const TComponent& form);

// The status line of a module form: "12 列 × 8 欄" / "12 rows × 8 columns",
// the page of the table on show with its position when the table has pages,
// the figures of the selection's numeric cells when it holds numbers (with
// the table's thousands separators), the fetch time with its unit, the
// progress of a fetch under way (or what a cancelled one kept) and, when one
// blank cell is chosen, why it is blank.
// No table shown: the fetch time alone (or nothing); a form that is no
// module form has an empty line.
TStatusLine StatusLineOf(const TComponent& form, const std::string& langCode);

// A further field: called after the built-in ones for every status line; an
// empty text adds nothing. Returns a number that RemoveStatusField takes.
using TStatusField =
    std::function<std::string(const TComponent& form, const std::string& langCode)>;
int AddStatusField(TStatusField field);
void RemoveStatusField(int id);

}  // namespace kestrin
