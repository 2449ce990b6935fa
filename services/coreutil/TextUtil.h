// TextUtil: the string and date services the modules call — separator
// search, zero padding, fill texts, date display formats and period steps.
// Date texts are digits only: YYYYMMDD, YYYYMM or YYYY (docs/formats.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// Position (from 1) of the first occurrence of separator at or after position
// start (from 1; values below 1 count as 1); 0 when there is none or the
// separator is empty.
int ITLIB_ScanFF(std::string_view text, std::string_view separator, int start);

// The decimal number with leading zeros up to width characters; a minus sign
// comes first and counts in the width ("-05" for -5 and 3). A number wider
// than width is given in full.
std::string StrZero(long long number, int width);

// count copies of ch (or of the text ch, for characters of more than one
// byte); empty when count is not positive.
std::string FillStr(int count, char ch);
std::string FillStr(int count, std::string_view ch);
// count blanks; empty when count is not positive.
std::string Space(int count);

// The date text as shown under the date format code ("00" the default; an
// unknown code is shown as "00"). A text that is not a valid date text is
// returned unchanged. The codes are listed by DateFormatCodes().
std::string GetDateFormat(std::string_view dateText, std::string_view formatCode);

// A date text as a spreadsheet cell holds a date: the serial day number (1 is
// 1900-01-01; a month counts as its first day, a year as 1 January) and the
// spreadsheet number format that shows it as GetDateFormat does under the
// format code ("yyyy/mm/dd" for "00", "yyyy/mm" for a month). False, with
// nothing set, when the text is no valid date text, when the format has no
// such pattern (the ROC-year forms "06", "07" and "08"), and for days before
// 1900-03-01, which spreadsheets count in their own way.
bool SpreadsheetDate(std::string_view dateText, std::string_view formatCode, double& serial,
                     std::string& numberFormat);

// One date format code for the format dialog.
struct TDateFormatInfo {
  std::string Code;     // two characters, the value of the DATEFMT setting
  std::string NameC;    // description in Chinese
  std::string NameE;    // description in English
  std::string Example;  // 2024-01-02 shown in this format
};
// Every date format code, "00" first.
const std::vector<TDateFormatInfo>& DateFormatCodes();

// The date count periods later (earlier for a negative count), in the same
// form as dateText. Period letters: "D" day, "W" 7 days, "M" month, "Q" three
// months, "H" six months, "Y" year; a day stepped by months keeps its day,
// clamped to the month's length (20240131 + 1 "M" = 20240229).
// A letter that does not fit the text's form (an unknown letter, "D"/"W" on a
// YYYYMM text, anything but "Y" on a YYYY text) steps one unit of the text's
// own form per count, so a positive count always gives a later date.
// Empty when dateText is not a valid date text or the result would leave the
// years 1 to 9999: list builders stop when the answer is not greater.
std::string GetDate(std::string_view dateText, std::string_view periodLetter, int count);

}  // namespace kestrin
