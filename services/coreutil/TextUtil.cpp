// String and date services: separator search, padding, date formats and steps.
#include "services/coreutil/TextUtil.h"

#include "services/coreutil/DateText.h"

namespace kestrin {

using datetext::Date;
using datetext::Form;

// Positions are counted from 1 and 0 means not found. With text "A,B" and separator ",", start 1
// gives 2; start 3 searches only "B" and gives 0, and a start past the end also gives 0.
int ITLIB_ScanFF(std::string_view text, std::string_view separator, int start) {
  if (separator.empty()) return 0;
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > text.size()) return 0;
  size_t p = text.find(separator, static_cast<size_t>(start) - 1);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string StrZero(long long number, int width) {
  bool negative = number < 0;
  // Magnitude through unsigned arithmetic, so the smallest value works too.
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(number)
                                          : static_cast<unsigned long long>(number);
  std::string digits = std::to_string(magnitude);
  // Example: -5 with width 3 gives digits "5" and used 2, so one zero is padded, giving "-05".
  int used = static_cast<int>(digits.size()) + (negative ? 1 : 0);
  std::string r;
  if (negative) r += '-';
  if (width > used) r.append(static_cast<size_t>(width - used), '0');
  r += digits;
  return r;
}

std::string FillStr(int count, char ch) {
  return count > 0 ? std::string(static_cast<size_t>(count), ch) : std::string();
}

std::string FillStr(int count, std::string_view ch) {
  std::string r;
  if (count <= 0) return r;
  // The full size is reserved once, since ch may be several bytes long, such as a UTF-8 character.
  r.reserve(ch.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) r += ch;
  return r;
}

std::string Space(int count) {
  return FillStr(count, ' ');
}

// ---- date formats -------------------------------------------------------------

namespace {

// How one format code lays out a date.
enum class Order { YMD, MDY, DMY };
// Gregorian prints four digits. RocPrefixed puts "民國" before the ROC year, and RocPlain prints the
// ROC year alone.
enum class YearKind { Gregorian, RocPrefixed, RocPlain };

struct Layout {
  const char* code;
  Order order;
  YearKind year;
  const char* sep;    // between the parts (unused with Chinese words)
  bool chineseWords;  // 年 / 月 / 日 after the parts
  const char* nameC;
  const char* nameE;
};

// The table order is the order DateFormatCodes lists. Entry "00" comes first because LayoutFor
// falls back to index 0 for an unknown code.
constexpr Layout kLayouts[] = {
    {"00", Order::YMD, YearKind::Gregorian, "/", false, "西元年/月/日", "Year/Month/Day"},
    {"01", Order::YMD, YearKind::Gregorian, "-", false, "西元年-月-日", "Year-Month-Day"},
    {"02", Order::YMD, YearKind::Gregorian, "", false, "原資料(年月日)", "Digits as stored"},
    {"03", Order::MDY, YearKind::Gregorian, "/", false, "月/日/西元年", "Month/Day/Year (US)"},
    {"04", Order::DMY, YearKind::Gregorian, ".", false, "日.月.西元年",
     "Day.Month.Year (European)"},
    {"05", Order::YMD, YearKind::Gregorian, "", true, "西元年月日", "Year, month, day in Chinese"},
    {"06", Order::YMD, YearKind::RocPrefixed, "/", false, "民國年/月/日", "ROC year with 民國"},
    {"07", Order::YMD, YearKind::RocPlain, "/", false, "民國年/月/日(僅數字)",
     "ROC year, digits only"},
    {"08", Order::YMD, YearKind::RocPrefixed, "", true, "民國年月日",
     "ROC year, month, day in Chinese"},
};

constexpr int kRocBase = 1911;  // ROC year 1 is 1912

// Linear search over the nine layouts; any code not in the table gets layout "00".
const Layout& LayoutFor(std::string_view code) {
  for (const Layout& l : kLayouts)
    if (code == l.code) return l;
  return kLayouts[0];
}

// Always writes two digits, adding a zero for one-digit values: 5 gives "05". Values of 100 or
// more lose their hundreds.
void Put2(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

// Gregorian years are written as the last four digits with leading zeros, so year 800 gives
// "0800". ROC example: 2024 gives 113, shown as "民國113".
void PutYear(std::string& out, int y, YearKind kind) {
  if (kind == YearKind::Gregorian) {
    char buf[4];
    for (int i = 3; i >= 0; --i, y /= 10) buf[i] = static_cast<char>('0' + y % 10);
    out.append(buf, 4);
  } else if (y > kRocBase) {
    if (kind == YearKind::RocPrefixed) out += "民國";
    out += std::to_string(y - kRocBase);
  } else {
    // Years before ROC year 1 (1911 and earlier): 民國前N, N = 1912 - year.
    out += "民國前";
    out += std::to_string(kRocBase + 1 - y);
  }
}

}  // namespace

std::string GetDateFormat(std::string_view dateText, std::string_view formatCode) {
  Date date = datetext::Parse(dateText);
  if (date.form == Form::None) return std::string(dateText);
  // A copy rather than a reference, because the check below may swap in the default layout.
  Layout l = LayoutFor(formatCode);
  // The digits-only ROC form cannot show years before ROC year 1: those show
  // as in the default format.
  if (l.year == YearKind::RocPlain && date.y <= kRocBase) l = kLayouts[0];

  std::string out;
  out.reserve(24);
  // Missing parts are left out together with their separators: "202401" under "00" gives
  // "2024/01", and "2024" gives "2024".
  bool hasMonth = date.form != Form::Year;
  bool hasDay = date.form == Form::Day;
  auto day = [&] {
    if (hasDay) Put2(out, date.d);
  };
  auto month = [&] {
    if (hasMonth) Put2(out, date.m);
  };
  // A separator is written only when the part that follows it exists. So under "03" a YYYYMM text
  // gives "01/2024", not "01//2024".
  auto sep = [&](bool more) {
    if (more) out += l.sep;
  };
  // The Chinese forms put a word after each part: "20240102" under "05" gives "2024年01月02日", and
  // under "08" it gives "民國113年01月02日".
  if (l.chineseWords) {
    PutYear(out, date.y, l.year);
    out += "年";
    if (hasMonth) {
      month();
      out += "月";
    }
    if (hasDay) {
      day();
      out += "日";
    }
    return out;
  }
  switch (l.order) {
    case Order::YMD:
      PutYear(out, date.y, l.year);
      sep(hasMonth);
      month();
      sep(hasDay);
      day();
      break;
    case Order::MDY:
      month();
      sep(hasMonth);
      day();
      sep(hasDay);
      PutYear(out, date.y, l.year);
      break;
    case Order::DMY:
      day();
      sep(hasDay);
      month();
      sep(hasMonth);
      PutYear(out, date.y, l.year);
      break;
  }
  return out;
}

bool SpreadsheetDate(std::string_view dateText, std::string_view formatCode, double& serial,
                     std::string& numberFormat) {
  const Date date = datetext::Parse(dateText);
  if (date.form == Form::None) return false;
  const Layout& l = LayoutFor(formatCode);
  if (l.year != YearKind::Gregorian) return false;
  // A month stands for its first day and a year for 1 January, both for the serial and for the
  // check below.
  const int m = date.form == Form::Year ? 1 : date.m, d = date.form == Form::Day ? date.d : 1;
  // Spreadsheets count 1900 as a leap year: from March 1900 on, day n is n
  // days after 1899-12-30.
  if (date.y < 1900 || (date.y == 1900 && m < 3)) return false;
  const bool hasMonth = date.form != Form::Year, hasDay = date.form == Form::Day;
  std::string f;
  if (l.chineseWords) {
    f = "yyyy\"年\"";
    if (hasMonth) f += "mm\"月\"";
    if (hasDay) f += "dd\"日\"";
  } else {
    // A separator character is quoted where a spreadsheet would read it as
    // a pattern letter or as its own locale's date separator.
    const std::string sep = *l.sep ? "\"" + std::string(l.sep) + "\"" : "";
    const std::string year = "yyyy", month = hasMonth ? "mm" : "", day = hasDay ? "dd" : "";
    // Empty parts are skipped, and a separator goes only between two present parts: a YYYYMM text
    // under "03" gives mm"/"yyyy.
    auto join = [&](const std::string& a, const std::string& b, const std::string& c) {
      std::string out = a;
      for (const std::string* part : {&b, &c})
        if (!part->empty()) out += (out.empty() ? "" : sep) + *part;
      return out;
    };
    switch (l.order) {
      case Order::YMD:
        f = join(year, month, day);
        break;
      case Order::MDY:
        f = join(month, day, year);
        break;
      case Order::DMY:
        f = join(day, month, year);
        break;
    }
  }
  serial = static_cast<double>(datetext::DaysFromCivil(date.y, m, d) -
                               datetext::DaysFromCivil(1899, 12, 30));
  numberFormat = std::move(f);
  return true;
}

// The list is built once, on the first call, by formatting 2024-01-02 under each layout, so each
// example always matches what GetDateFormat shows.
const std::vector<TDateFormatInfo>& DateFormatCodes() {
  static const std::vector<TDateFormatInfo> codes = [] {
    std::vector<TDateFormatInfo> v;
    for (const Layout& l : kLayouts)
      v.push_back({l.code, l.nameC, l.nameE, GetDateFormat("20240102", l.code)});
    return v;
  }();
  return codes;
}

// ---- period steps ---------------------------------------------------------------

std::string GetDate(std::string_view dateText, std::string_view periodLetter, int count) {
  Date date = datetext::Parse(dateText);
  if (date.form == Form::None) return std::string();
  // Only the first character counts; an empty letter falls to the default case like any unknown
  // letter.
  char letter = periodLetter.empty() ? '\0' : periodLetter[0];
  // Widened to 64 bits so that the product with days or months does not overflow an int.
  int64_t n = count;
  int64_t days = 0, months = 0;
  switch (letter) {
    case 'D':
      days = 1;
      break;
    case 'W':
      days = 7;
      break;
    case 'M':
      months = 1;
      break;
    case 'Q':
      months = 3;
      break;
    case 'H':
      months = 6;
      break;
    case 'Y':
      months = 12;
      break;
    default:
      break;
  }
  // Letters that do not fit the form step one unit of the form.
  bool fits = (date.form == Form::Day && (days || months)) ||
              (date.form == Form::Month && months) || (date.form == Form::Year && months == 12);
  if (!fits) {
    days = date.form == Form::Day ? 1 : 0;
    months = date.form == Form::Month ? 1 : date.form == Form::Year ? 12 : 0;
  }
  // An empty text is returned when the step function reports failure; otherwise Format writes the
  // date in its original form.
  bool ok = days ? datetext::AddDays(date, days * n) : datetext::AddMonths(date, months * n);
  return ok ? datetext::Format(date) : std::string();
}

}  // namespace kestrin
