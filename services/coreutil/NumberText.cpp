// AddCommas: numbers as painted — thousands separators and rounding done on
// the decimal digits of the text, never through binary floating point. It
// runs for every painted cell, so it works on views and, for the usual short
// numbers, stays within the strings' inline storage.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "services/coreutil/CoreUtil.h"

namespace kestrin {

namespace {

constexpr int kMaxDecimals = 15;
constexpr int kMaxExponent = 60;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// A decimal number split into its parts: the digits before and after the
// point (as in the text) and the exponent.
struct Number {
  bool negative = false;
  std::string_view intDigits, fracDigits;
  bool hasPoint = false;
  bool hasExponent = false;
  int exponent = 0;
};

bool ParseNumber(std::string_view s, Number& n) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) n.negative = s[i++] == '-';
  size_t b = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  n.intDigits = s.substr(b, i - b);
  if (i < s.size() && s[i] == '.') {
    n.hasPoint = true;
    b = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    n.fracDigits = s.substr(b, i - b);
  }
  if (n.intDigits.empty() && n.fracDigits.empty()) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    n.hasExponent = true;
    ++i;
    bool negExp = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negExp = s[i++] == '-';
    if (i == s.size()) return false;
    int64_t e = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i)
      e = std::min<int64_t>(e * 10 + (s[i] - '0'), 1 << 20);
    n.exponent = static_cast<int>(negExp ? -e : e);
  }
  return i == s.size();
}

// Appends the integer digits, with "," between groups of three when asked.
void AppendGrouped(std::string& out, std::string_view digits, bool thousands) {
  const size_t n = digits.size();
  if (!thousands || n <= 3) {
    out.append(digits);
    return;
  }
  // The leading group holds one to three digits, every later group three,
  // each after a separator; the text is sized once and written in place.
  const size_t lead = n % 3 == 0 ? 3 : n % 3;
  const size_t at = out.size();
  out.resize(at + n + (n - 1) / 3);
  char* p = out.data() + at;
  std::memcpy(p, digits.data(), lead);
  p += lead;
  for (size_t k = lead; k < n; k += 3) {
    *p++ = ',';
    std::memcpy(p, digits.data() + k, 3);
    p += 3;
  }
}

}  // namespace

std::string AddCommas(std::string_view numberText, int thousands, int decimals) {
  Number n;
  if (!ParseNumber(numberText, n)) return std::string(numberText);
  bool comma = thousands == 1;

  if (!n.hasExponent && decimals < 0) {
    // As delivered: only the separators are added.
    std::string out;
    out.reserve(numberText.size() + n.intDigits.size() / 3 + 1);
    if (n.negative) out += '-';
    AppendGrouped(out, n.intDigits, comma);
    if (n.hasPoint) {
      out += '.';
      out.append(n.fracDigits);
    }
    return out;
  }
  if (n.exponent > kMaxExponent || n.exponent < -kMaxExponent) return std::string(numberText);

  // The digits of the text as one sequence with the point after `point`
  // digits (the exponent moves it); positions outside the sequence are zeros.
  const int64_t intLen = static_cast<int64_t>(n.intDigits.size());
  const int64_t len = intLen + static_cast<int64_t>(n.fracDigits.size());
  const int64_t point = intLen + n.exponent;
  auto digitAt = [&](int64_t k) -> char {
    if (k < 0 || k >= len) return '0';
    return k < intLen ? n.intDigits[static_cast<size_t>(k)]
                      : n.fracDigits[static_cast<size_t>(k - intLen)];
  };

  // Integer digits, then the fraction digits kept.
  const int64_t places =
      decimals < 0 ? std::max<int64_t>(len - point, 0) : std::min(decimals, kMaxDecimals);
  std::string digits;
  int64_t intCount = std::max<int64_t>(point, 0);
  digits.reserve(static_cast<size_t>(intCount + places + 1));
  for (int64_t k = 0; k < intCount; ++k) digits += digitAt(k);
  for (int64_t k = point; k < point + places; ++k) digits += digitAt(k);

  if (decimals >= 0 && digitAt(point + places) >= '5') {
    // Round half away from zero: add one in the last kept place.
    int64_t k = static_cast<int64_t>(digits.size()) - 1;
    for (; k >= 0 && digits[static_cast<size_t>(k)] == '9'; --k)
      digits[static_cast<size_t>(k)] = '0';
    if (k >= 0) {
      ++digits[static_cast<size_t>(k)];
    } else {
      digits.insert(digits.begin(), '1');
      ++intCount;
    }
  }

  std::string_view all(digits);
  std::string_view intPart = all.substr(0, static_cast<size_t>(intCount));
  std::string_view fracPart = all.substr(static_cast<size_t>(intCount));
  while (intPart.size() > 1 && intPart.front() == '0') intPart.remove_prefix(1);
  bool zero = std::all_of(all.begin(), all.end(), [](char c) { return c == '0'; });

  std::string out;
  out.reserve(all.size() + all.size() / 3 + 3);
  if (n.negative && !zero) out += '-';
  if (intPart.empty())
    out += '0';
  else
    AppendGrouped(out, intPart, comma);
  if (!fracPart.empty()) {
    out += '.';
    out.append(fracPart);
  }
  return out;
}

bool SpreadsheetNumber(std::string_view numberText, int thousands, int decimals, double& value,
                       std::string& numberFormat) {
  Number n;
  if (!ParseNumber(numberText, n)) return false;
  if (n.exponent > kMaxExponent || n.exponent < -kMaxExponent) return false;
  // The places AddCommas shows: as delivered, the digits after the point once
  // the exponent has moved it.
  int64_t places = std::min(decimals, kMaxDecimals);
  if (decimals < 0) {
    const int64_t intLen = static_cast<int64_t>(n.intDigits.size());
    const int64_t len = intLen + static_cast<int64_t>(n.fracDigits.size());
    places = n.hasExponent ? std::max<int64_t>(len - (intLen + n.exponent), 0)
                           : static_cast<int64_t>(n.fracDigits.size());
    // More places than a double carries show nothing more.
    places = std::min<int64_t>(places, 30);
  }
  // The parts again, without blanks or a plus sign, read without the locale.
  std::string plain = n.negative ? "-" : "";
  plain.append(n.intDigits.empty() ? std::string_view("0") : n.intDigits);
  if (!n.fracDigits.empty()) plain.append(".").append(n.fracDigits);
  if (n.hasExponent) plain += "e" + std::to_string(n.exponent);
  double v = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v)) return false;
  value = v;
  numberFormat = thousands == 1 ? "#,##0" : "0";
  if (places > 0) numberFormat += "." + std::string(static_cast<size_t>(places), '0');
  return true;
}

}  // namespace kestrin
