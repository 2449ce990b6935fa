// Ini access, option scripts, date checks and default date ranges, NA texts
// and spreadsheet column letters.
#include "services/coreutil/CoreUtil.h"

#include <algorithm>
#include <cstdint>

#include "platform/IniFile.h"
#include "platform/SysUtils.h"
#include "services/coreutil/DateText.h"
#include "services/coreutil/TextUtil.h"

namespace kestrin {

using datetext::Date;
using datetext::Form;

// ---- ini files ------------------------------------------------------------------

std::string ReadINI(const std::string& section, const std::string& key, const std::string& fileName,
                    const std::string& def) {
  return TIniFile(fileName).ReadString(section, key, def);
}

void WriteINI(const std::string& section, const std::string& key, const std::string& fileName,
              const std::string& value) {
  TIniFile ini(fileName);
  ini.WriteString(section, key, value);
  ini.UpdateFile();
}

void WriteINIint(const std::string& section, const std::string& key, const std::string& fileName,
                 int value) {
  // std::to_string writes plain decimal with a leading minus for negatives, so -5 is stored as
  // "-5".
  WriteINI(section, key, fileName, std::to_string(value));
}

void WriteINIBoolean(const std::string& section, const std::string& key,
                     const std::string& fileName, bool value) {
  WriteINI(section, key, fileName, value ? "1" : "0");
}

// ---- option scripts -------------------------------------------------------------

namespace {

// Where the first piece of key lies: [begin, end) including its ";" when it
// has one. found is false when no piece begins with key.
struct PieceSpan {
  bool found = false;
  size_t begin = 0, end = 0;
};

// Walks the script piece by piece, testing only where each piece begins. For "NA0 ;SR1;SC1" and
// key "SR" the span is [5, 9), which takes in the ";". For key "SC" it is [9, 12), since the last
// piece has no ";". An empty key is refused at once because it would begin every piece.
PieceSpan FindPiece(std::string_view script, std::string_view key) {
  PieceSpan r;
  if (key.empty()) return r;
  size_t i = 0;
  while (i < script.size()) {
    size_t semi = script.find(';', i);
    size_t stop = semi == std::string_view::npos ? script.size() : semi;
    if (script.substr(i, stop - i).starts_with(key)) {
      r.found = true;
      r.begin = i;
      r.end = semi == std::string_view::npos ? stop : semi + 1;
      return r;
    }
    if (semi == std::string_view::npos) break;
    i = semi + 1;
  }
  return r;
}

}  // namespace

std::string PassScript(std::string_view script, std::string_view key) {
  PieceSpan p = FindPiece(script, key);
  if (!p.found) return std::string();
  std::string_view piece = script.substr(p.begin, p.end - p.begin);
  if (piece.ends_with(';')) piece.remove_suffix(1);
  // The key is cut from the front and the ";" from the end, so "SR1;" yields "1".
  return std::string(piece.substr(key.size()));
}

std::string EnCodeScript(std::string_view script, std::string_view key, std::string_view newPiece) {
  std::string piece(newPiece);
  if (!piece.empty() && piece.back() != ';') piece += ';';
  PieceSpan p = FindPiece(script, key);
  std::string r;
  r.reserve(script.size() + piece.size() + 1);
  // The found span is replaced with its ";" included, so "SR0" for key "SR" turns "NA0 ;SR1;" into
  // "NA0 ;SR0;". An empty newPiece leaves the span out entirely, which deletes that piece.
  if (p.found) {
    r.append(script.substr(0, p.begin));
    r += piece;
    r.append(script.substr(p.end));
  } else {
    r.append(script);
    // With newPiece "DEC2", "NA0 ;SR1" becomes "NA0 ;SR1;DEC2;". An empty script gets no leading
    // ";".
    if (!r.empty() && r.back() != ';' && !piece.empty()) r += ';';
    r += piece;
  }
  return r;
}

// ---- dates ----------------------------------------------------------------------

namespace {

// Only the first character picks the rule, so "M" and "MX" behave alike. An empty code gives '\0'
// and falls to the day rule.
char FreqLetter(std::string_view freq) {
  return freq.empty() ? '\0' : freq[0];
}

}  // namespace

bool CheckDate(std::string_view text, std::string_view freq) {
  Date d = datetext::Parse(text);
  switch (FreqLetter(freq)) {
    case 'M':
      return d.form == Form::Month;
    case 'Q':
      // Parse already rejects months 0 and 13, so this admits only 03, 06, 09 and 12.
      return d.form == Form::Month && d.m % 3 == 0;
    case 'H':
      return d.form == Form::Month && d.m % 6 == 0;
    case 'Y':
      return d.form == Form::Year;
    default:
      return d.form == Form::Day;
  }
}

void Glob_IniDate(std::string_view freq, const TDateRang& rang, std::string& start,
                  std::string& end, std::string_view today) {
  Date now = datetext::Parse(today);
  // Anything but a full day text, including the empty default, falls back to the clock's date.
  if (now.form != Form::Day) now = datetext::Parse(TodayText());

  char letter = FreqLetter(freq);
  Date last = now;  // the period holding today, in the frequency's form
  int64_t length = rang.D;
  const char* step = "D";
  int firstMonth = 1;  // month of the earliest period of the form
  switch (letter) {
    case 'W': {
      // Weekday of today, Monday 0 (1970-01-01 was a Thursday); on to Friday.
      int64_t days = datetext::DaysFromCivil(now.y, now.m, now.d);
      int weekday = static_cast<int>(((days + 3) % 7 + 7) % 7);
      // Adds the days to the coming Friday, and none on a Friday. A Saturday (5) adds 6, a Sunday
      // (6) adds 5 and a Monday (0) adds 4.
      datetext::AddDays(last, (4 - weekday + 7) % 7);
      length = rang.W;
      step = "W";
      break;
    }
    case 'M':
      last = {Form::Month, now.y, now.m, 0};
      length = rang.M;
      step = "M";
      break;
    case 'Q':
      // Rounds the month up to the last month of its quarter: May gives (5+2)/3*3 = 6, and
      // December stays 12.
      last = {Form::Month, now.y, (now.m + 2) / 3 * 3, 0};
      length = rang.Q;
      step = "Q";
      firstMonth = 3;
      break;
    case 'H':
      last = {Form::Month, now.y, now.m <= 6 ? 6 : 12, 0};
      length = int64_t{rang.Y} * 2;
      step = "H";
      firstMonth = 6;
      break;
    case 'Y':
      last = {Form::Year, now.y, 0, 0};
      length = rang.Y;
      step = "Y";
      break;
    default:  // "D", "X" and codes without a rule of their own: days
      break;
  }
  // A length of 0 or below becomes 1, which makes start equal to end. The upper bound keeps the
  // negated value below within int.
  length = std::clamp<int64_t>(length, 1, 1000000);
  end = datetext::Format(last);
  // Steps back length - 1 periods so that the range holds length periods with end included. For
  // "M" with length 12, end 202406 reaches back 11 months.
  start = GetDate(end, step, -static_cast<int>(length - 1));
  if (start.empty()) {
    // The range reaches before year 1: start with the earliest period.
    Date first{last.form, 1, last.form == Form::Year ? 0 : firstMonth,
               last.form == Form::Day ? 1 : 0};
    start = datetext::Format(first);
  }
}

// ---- NA texts -------------------------------------------------------------------

const std::vector<TNaFormatInfo>& NaFormats() {
  // A function-local static is built once, on the first call, so the returned reference stays
  // valid for the rest of the program.
  static const std::vector<TNaFormatInfo> formats = {
      {"0 ", "", "空白", "Blank"},
      {"1 ", "NA", "NA", "NA"},
      {"2 ", "N/A", "N/A", "N/A"},
      {"3 ", "-", "-", "-"},
      {"4 ", "--", "--", "--"},
      {"5 ", "0", "以0表示", "Zero"},
      {"6 ", "#N/A", "#N/A(試算表)", "#N/A (spreadsheet style)"},
  };
  return formats;
}

std::string GetNaSing(std::string_view naFormat) {
  // Formats match exactly, trailing blank included. "1 " finds "NA", but "1" matches nothing and
  // gives an empty text.
  for (const TNaFormatInfo& f : NaFormats())
    if (naFormat == f.Format) return f.Shown;
  return std::string();
}

// ---- spreadsheet columns ------------------------------------------------------

std::string Z10toZ26(int n) {
  std::string r;
  while (n > 0) {
    // Decrementing first makes the digits run 1 to 26 with no zero letter. For 27, n=26 puts "A"
    // and leaves 1, then n=0 puts "A", giving "AA". For 702 the same steps give "ZZ".
    --n;
    r.insert(r.begin(), static_cast<char>('A' + n % 26));
    n /= 26;
  }
  return r;
}

}  // namespace kestrin
