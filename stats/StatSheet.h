// What the two statistics windows share: the hidden data sheet loaded from the
// hand-over, listwise deletion of incomplete rows, the refusal text, the
// number patterns of results and reports, and right alignment in display
// columns (a CJK character takes two).
#pragma once

#include <string>
#include <string_view>

#include "platform/Grids.h"
#include "stats/StatView.h"

namespace kestrin::stats {

// The first data row and the first variable column of the data sheet: rows 0
// to 2 hold the scripts and titles, columns 0 to 2 the row scripts and titles.
constexpr int kFirstRow = 3;
constexpr int kFirstVar = 3;

// Loads the hand-over into the data sheet: one column per list entry, as many
// rows as the first entry holds.
void LoadSheet(TStringGrid& sheet, const TColumnList& columns);

// Listwise deletion: from the last row up to the first data row, deletes every
// row in which a variable column holds a text that is empty after trimming.
void DeleteIncompleteRows(TStringGrid& sheet);

// More complete observations than variables (the sheet has more rows than
// columns, and more than 2 rows).
bool EnoughObservations(const TStringGrid& sheet);

// The refusal when there are too few variables or observations.
std::string TooFewText(const std::string& langCode);
void ShowTooFew(const std::string& langCode);

// The number a sheet cell holds, exactly as TryStrToFloat reads it (the same value
// for every text it takes, false for every text it refuses), by the locale-free
// std::from_chars for plain decimals, which is many times faster.
bool TryReadNumber(std::string_view text, double& value);
// The same, with StrToFloat's EConvertError for a text that is no number.
double ReadNumber(std::string_view text);

// The title of a sheet column: Chinese (row 1) for language "C", else English (row 2).
std::string ColumnTitle(const TStringGrid& sheet, int col, const std::string& langCode);

// A number by a digit pattern of the class library: '0' a digit always shown,
// '#' a digit shown when significant, one '.' the decimal point. The integer
// part shows at least as many digits as it has '0's (from the first '0' on),
// the fraction at most as many as it has placeholders and at least up to its
// last '0'; trailing zeros beyond that and a bare point are dropped. No
// thousands separator; the last place is rounded half away from zero, and a
// result that rounds to zero has no minus sign.
// Undefined figures show as "NAN", "INF" and "-INF".
// "0.####" gives 0.5, 2 and -1.2346; "###########.###0" gives .5000.
std::string FormatFloat(const std::string& pattern, long double value);

// The text padded on the left with blanks to width display columns; a longer
// text is not cut.
std::string RightAlign(const std::string& text, int width);

}  // namespace kestrin::stats
