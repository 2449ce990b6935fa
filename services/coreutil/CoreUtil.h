// CoreUtil: the services every module calls for ini access, option scripts,
// number and NA display, default date ranges, spreadsheet column letters and
// the menu definition. The formats are described in docs/formats.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contracts/Records.h"

namespace kestrin {

// ---- ini files ------------------------------------------------------------------
// Sections and keys match without regard to case; values are kept exactly
// (blanks included, so the NA format "0 " survives). Every write updates the
// file at once, creating it and the section when missing; a file that cannot
// be written raises EInOutError and the old file stays as it was.

// The stored value; def when the file, the section or the key is missing.
std::string ReadINI(const std::string& section, const std::string& key, const std::string& fileName,
                    const std::string& def);
void WriteINI(const std::string& section, const std::string& key, const std::string& fileName,
              const std::string& value);
// Stored as decimal text.
void WriteINIint(const std::string& section, const std::string& key, const std::string& fileName,
                 int value);
// Stored as "1" or "0".
void WriteINIBoolean(const std::string& section, const std::string& key,
                     const std::string& fileName, bool value);

// ---- option scripts -------------------------------------------------------------
// A script is a run of pieces, each a key directly followed by its value and
// ended by ";" ("NA0 ;DT00;SR1;SC1;SORTN0;DEC-1;CMA1;"). A piece belongs to a
// key when the piece begins with it; only piece beginnings are looked at, so
// "SR" does not find "SORTN0;" and "DEC" does not find "DEL1;". A key that is
// the beginning of another key ("FT" and "FTT") finds whichever piece comes
// first: writers keep such pieces in a fixed order.

// The value of the first piece with that key; empty when there is none or
// the key is empty.
std::string PassScript(std::string_view script, std::string_view key);
// The script with the first piece of that key replaced by newPiece (key, value
// and ";"), or with newPiece appended when there is none. A newPiece without
// its closing ";" gets one, and a script whose last piece lacks its ";" gets
// one before an appended piece, so pieces never run together.
std::string EnCodeScript(std::string_view script, std::string_view key, std::string_view newPiece);

// ---- dates ----------------------------------------------------------------------

// True when the text is a valid date text for the frequency: "D", "W", "X"
// (and unknown codes) YYYYMMDD; "M" YYYYMM; "Q" YYYYMM with month 03, 06, 09
// or 12; "H" YYYYMM with month 06 or 12; "Y" YYYY. Real calendar dates only.
bool CheckDate(std::string_view text, std::string_view freq);

// Sets end to the period holding today and start to end stepped back by
// (range length - 1) periods, both in the frequency's form. Range lengths:
// "D", "X" and unknown codes rang.D days; "W" rang.W weeks; "M" rang.M months;
// "Q" rang.Q quarters; "H" 2 x rang.Y half-years; "Y" rang.Y years; a length
// below 1 counts as 1. A week is named by its Friday. today is "YYYYMMDD"; an
// empty or invalid text means the clock's today.
void Glob_IniDate(std::string_view freq, const TDateRang& rang, std::string& start,
                  std::string& end, std::string_view today = {});

// ---- display of numbers and missing values ------------------------------------

// The text an empty data cell shows under the NA format; "0 " and unknown
// formats leave the cell blank. The formats are listed by NaFormats().
std::string GetNaSing(std::string_view naFormat);

// One NA format for the format dialog.
struct TNaFormatInfo {
  std::string Format;  // two characters, the value of the NA setting
  std::string Shown;   // what an empty cell shows
  std::string NameC;   // description in Chinese
  std::string NameE;   // description in English
};
// Every NA format, "0 " first.
const std::vector<TNaFormatInfo>& NaFormats();

// The number text as displayed: with thousands separators when thousands is
// 1; decimals -1 keeps the delivered digits, 0 or more rounds to that many
// places (half away from zero, on the decimal digits themselves; at most 15).
// Blanks around the number and a leading sign are allowed; exponent forms
// ("1.5E+10") are written out as plain decimals (exponents beyond +/-60 are
// returned unchanged). Anything else — "N/A", "12ab", "", "2024/01/02",
// "1,234" — is returned unchanged.
std::string AddCommas(std::string_view numberText, int thousands, int decimals);

// A number text as a spreadsheet cell holds it: the number, and the number
// format that shows it as AddCommas paints it with the same thousands and
// decimals ("#,##0.00" for 1 and 2; decimals -1 keeps the places delivered:
// "#,##0.0" for "1234.5"). False, with nothing set, for a text AddCommas
// returns unchanged.
bool SpreadsheetNumber(std::string_view numberText, int thousands, int decimals, double& value,
                       std::string& numberFormat);

// ---- spreadsheet columns ------------------------------------------------------

// Column letters of the column counted from 1: "A" for 1, "Z" for 26, "AA"
// for 27, "ZZ" for 702, "AAA" for 703; empty when n is not positive.
std::string Z10toZ26(int n);

// ---- menu definition ----------------------------------------------------------

// The menu definition file of a module: the data folder (ending with "/")
// followed directly by the module code and "MENU.TXT".
std::string MenuDefinitionFileName(const std::string& moduleCode, const std::string& dataFolder);

// Appends the groups and entries of a menu definition text to the lists and
// returns one English message per malformed line (file name, line number,
// reason); malformed lines are skipped. fileName is used in the messages only.
std::vector<std::string> ParseMenuDefinition(std::string_view text, const std::string& fileName,
                                             TMenuGroupList& groups, TMenuEntryList& entries);

// Replaces the contents of both lists with the module's menu definition from
// the data folder. A missing file shows its full path followed by
// "  Not Found!"; each malformed line shows its message; both through
// ShowMessage. The lists are the caller's.
void GetKBXMenuItem(const std::string& moduleCode, const std::string& dataFolder,
                    TMenuGroupList& groups, TMenuEntryList& entries);

}  // namespace kestrin
