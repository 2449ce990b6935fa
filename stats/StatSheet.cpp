// The data sheet, the refusal and the number patterns of the statistics windows.
#include "stats/StatSheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "services/coreutil/TextUtil.h"

namespace kestrin::stats {

void LoadSheet(TStringGrid& sheet, const TColumnList& columns) {
  static const std::vector<std::string> kNone;
  auto texts = [&](size_t i) -> const std::vector<std::string>& {
    return columns[i] ? columns[i]->Items() : kNone;
  };
  sheet.SetColCount(static_cast<int>(columns.size()));
  sheet.SetRowCount(columns.empty() ? 0 : static_cast<int>(texts(0).size()));
  for (size_t i = 0; i < columns.size(); ++i) sheet.SetCol(static_cast<int>(i), texts(i));
}

void DeleteIncompleteRows(TStringGrid& sheet) {
  // A cell of blanks only has no value. The rows go in one pass, so a long
  // sheet with many gaps does not move its rows up once per gap.
  auto blank = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) <= ' '; });
  };
  std::vector<int> incomplete;
  for (int r = kFirstRow; r < sheet.RowCount(); ++r)
    for (int c = kFirstVar; c < sheet.ColCount(); ++c)
      if (blank(sheet.Cell(c, r))) {
        incomplete.push_back(r);
        break;
      }
  if (!incomplete.empty()) sheet.DeleteRows(incomplete);
}

bool EnoughObservations(const TStringGrid& sheet) {
  return sheet.RowCount() > sheet.ColCount() && sheet.RowCount() > 2;
}

std::string TooFewText(const std::string& langCode) {
  return langCode == "C" ? "變數或觀察值個數太少"
                         : "Number of (Variable or Observational) too small ";
}

void ShowTooFew(const std::string& langCode) {
  MessageDlg(TooFewText(langCode), TMsgDlgType::mtError, mbOK);
}

namespace {

// A plain decimal ("-12.3456": a sign, digits, at most one point) of at most 15
// digits: its digits as an integer and the power of ten of its decimals are both
// exact doubles, so their quotient is one correctly rounded division, the value
// strtod gives. False for any other text.
bool ReadPlainDecimal(const char* first, const char* last, double& value) {
  const bool negative = first < last && *first == '-';
  if (negative) ++first;
  int64_t digits = 0;
  int count = 0, decimals = 0;
  bool point = false;
  for (const char* p = first; p < last; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (++count > 15) return false;
      digits = digits * 10 + (*p - '0');
      decimals += point;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (count == 0) return false;
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  value = static_cast<double>(digits) / kPowers[decimals];
  if (negative) value = -value;
  return true;
}

}  // namespace

bool TryReadNumber(std::string_view text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && static_cast<unsigned char>(*first) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(last[-1]) <= ' ') --last;
  if (ReadPlainDecimal(first, last, value)) return true;
  double read = 0;
  const auto [end, error] = std::from_chars(first, last, read);
  // from_chars also reads "inf" and "nan", which TryStrToFloat refuses; whatever it
  // does not take whole and finite goes the common way.
  if (error == std::errc() && end == last && std::isfinite(read)) {
    value = read;
    return true;
  }
  return TryStrToFloat(std::string(text), value);
}

double ReadNumber(std::string_view text) {
  double value = 0;
  if (TryReadNumber(text, value)) return value;
  return StrToFloat(std::string(text));  // throws the common error
}

std::string ColumnTitle(const TStringGrid& sheet, int col, const std::string& langCode) {
  return std::string(sheet.Cell(col, langCode == "C" ? 1 : 2));
}

std::string FormatFloat(const std::string& pattern, long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  const size_t point = pattern.find('.');
  const std::string intPart = pattern.substr(0, point);
  const std::string fracPart = point == std::string::npos ? "" : pattern.substr(point + 1);
  const size_t firstZero = intPart.find('0');
  const size_t minInt = firstZero == std::string::npos ? 0 : intPart.size() - firstZero;
  const size_t lastZero = fracPart.rfind('0');
  const size_t minFrac = lastZero == std::string::npos ? 0 : lastZero + 1;
  const int maxFrac = static_cast<int>(fracPart.size());

  // Exact decimal digits well past the last shown place (a tie at that place
  // is a short binary fraction, printed exactly), then rounded half away from
  // zero as the class library does.
  const long double magnitude = std::fabs(value);
  const int precision = maxFrac + 30;
  const int length = std::snprintf(nullptr, 0, "%.*Lf", precision, magnitude);
  std::string digits(static_cast<size_t>(length), '\0');
  std::snprintf(digits.data(), digits.size() + 1, "%.*Lf", precision, magnitude);
  const size_t dot = digits.find('.');
  std::string kept = digits.substr(0, dot) + digits.substr(dot + 1, static_cast<size_t>(maxFrac));
  if (digits[dot + 1 + static_cast<size_t>(maxFrac)] >= '5') {
    size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0)
      kept.insert(0, 1, '1');
    else
      ++kept[i - 1];
  }
  std::string whole = kept.substr(0, kept.size() - static_cast<size_t>(maxFrac));
  std::string frac = kept.substr(whole.size());
  while (frac.size() > minFrac && frac.back() == '0') frac.pop_back();
  if (whole == "0" && minInt == 0) whole.clear();
  if (whole.size() < minInt) whole.insert(0, minInt - whole.size(), '0');

  const bool zero = (whole + frac).find_first_not_of('0') == std::string::npos;
  std::string out = (value < 0 && !zero) ? "-" : "";
  out += whole;
  if (!frac.empty()) out += "." + frac;
  return out;
}

std::string RightAlign(const std::string& text, int width) {
  return Space(width - DisplayColumns(text)) + text;
}

}  // namespace kestrin::stats
