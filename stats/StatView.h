// StatView: the statistics library the query modules call. Two exported entry
// functions open a modal window over table columns a module hands over and
// return when it has closed: descriptive statistics or a correlation matrix
// (FdStac_ShowStat), and a multiple linear regression (FdReg_ShowReg).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Export.h"
#include "platform/Strings.h"

namespace kestrin {

// The hand-over: one string list per table column, top to bottom, all of the
// same length. In each list entry 0 is the column's script, 1 and 2 its
// Chinese and English titles, 3 and later one value per table row (empty: no
// value). List entries 0 to 2 are the table's leading columns (row scripts and
// row titles); the variables start at list entry 3. The caller owns the list
// and its string lists; the windows only read them during the call.
using TColumnList = std::vector<std::unique_ptr<TStringList>>;

// kind "S": simple statistics of every column with a value; any other kind:
// the correlation matrix over the rows where every column has a value.
// langCode "C" selects Chinese texts, anything else English; caption becomes
// the window's title.
KESTRIN_EXPORT void FdStac_ShowStat(const std::string& kind, const std::string& langCode,
                                    const std::string& caption, const TColumnList& columns);

// The regression window (note: no kind, language first).
KESTRIN_EXPORT void FdReg_ShowReg(const std::string& langCode, const std::string& caption,
                                  const TColumnList& columns);

}  // namespace kestrin
