// Operating-system facts and conversions of the class library.
#include "platform/SysUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kestrin {

namespace {
std::string& SystemLanguageCode() {
  // Defaults to "E"; any code other than "C" means English.
  static std::string code = "E";
  return code;
}
}  // namespace

const std::string& SystemLanguage() {
  return SystemLanguageCode();
}

void SetSystemLanguage(const std::string& langCode) {
  SystemLanguageCode() = langCode;
}

std::string SystemText(const std::string& chinese, const std::string& english) {
  return SystemLanguage() == "C" ? chinese : english;
}

std::string GetWindowsDirectory() {
  std::string dir;
  if (const char* w = std::getenv("KESTRIN_WINDIR"); w && *w) {
    dir = w;
  } else {
    const char* home = std::getenv("HOME");
    // With HOME unset or empty, the folder is relative to the current one: "./.kestrin/windows".
    dir = std::string(home && *home ? home : ".") + "/.kestrin/windows";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.size() > 1024) dir.resize(1024);  // the system reports at most 1024 characters
  return dir;
}

uint32_t GetTickCount() {
  using namespace std::chrono;
  // Truncated to 32 bits, the count wraps to 0 about every 49.7 days (2^32 ms), so compare ticks
  // by subtraction.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a file counts and a broken link does not.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::ostringstream ss;
  // rdbuf copies every byte as is, CRs and NULs included.
  ss << in.rdbuf();
  return ss.str();
}

std::string ExtractFilePath(const std::string& path) {
  auto p = path.rfind('/');
  // "a/b/c.txt" gives "a/b/"; a name without '/' gives "".
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& path) {
  auto p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ProgramFolder() {
  char buf[PATH_MAX];
  // readlink writes no closing NUL, so one byte is kept free for it. A failure falls back to "./".
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  buf[n] = '\0';
  return ExtractFilePath(buf);
}

bool TryStrToInt(const std::string& s, int& out) {
  std::string t = Trim(s);
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  // Base 10 only. The long is checked against int's range, so "3000000000" fails where long has 64
  // bits.
  long v = std::strtol(t.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
  if (!std::isdigit(static_cast<unsigned char>(t.back()))) return false;
  out = static_cast<int>(v);
  return true;
}

int StrToInt(const std::string& s) {
  int v = 0;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
  return v;
}

int StrToIntDef(const std::string& s, int def) {
  int v = 0;
  return TryStrToInt(s, v) ? v : def;
}

bool TryStrToFloat(const std::string& s, double& out) {
  std::string t = Trim(s);
  if (t.empty()) return false;
  // Only decimal notation: no hexadecimal, infinity or NaN spellings.
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // The character check still lets through texts like "1-2" or "e5"; strtod stops early or reads
  // nothing, and both are rejected here.
  if (*end != '\0' || end == t.c_str()) return false;
  // ERANGE with a magnitude above 1 is overflow, so "1e400" fails. Underflow also sets ERANGE but
  // leaves a tiny value, so "1e-400" is accepted.
  if (errno == ERANGE && (v > 1 || v < -1)) return false;
  out = v;
  return true;
}

double StrToFloat(const std::string& s) {
  double v = 0;
  if (!TryStrToFloat(s, v)) throw EConvertError("'" + s + "' is not a valid floating point value");
  return v;
}

std::string IntToStr(long long v) {
  return std::to_string(v);
}

std::string TrimLeft(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return s.substr(i);
}

std::string TrimRight(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return s.substr(0, n);
}

std::string Trim(const std::string& s) {
  return TrimLeft(TrimRight(s));
}

std::string UpperCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string LowerCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool SameText(const std::string& a, const std::string& b) {
  // UpperCase keeps lengths, so texts of different lengths are rejected before any copy is made.
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

int Pos(const std::string& sub, const std::string& s) {
  // An empty sub gives 0, not 1.
  if (sub.empty()) return 0;
  auto p = s.find(sub);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

static std::string FormatNow(const char* fmt) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  // 32 bytes hold the 14 digits of the longest format used here.
  std::strftime(buf, sizeof buf, fmt, &tm);
  return buf;
}

// The date is the operating system's fact, emulated like the Windows folder:
// $KESTRIN_TODAY (YYYYMMDD) pins it for reproducible script runs.
static const char* PinnedToday() {
  const char* t = std::getenv("KESTRIN_TODAY");
  // Only the length is checked: any 8 characters are taken as the date.
  return t && std::strlen(t) == 8 ? t : nullptr;
}

std::string NowStamp() {
  // With a pinned date, the time part still comes from the real clock.
  if (const char* t = PinnedToday()) return std::string(t) + FormatNow("%H%M%S");
  return FormatNow("%Y%m%d%H%M%S");
}

std::string TodayText() {
  if (const char* t = PinnedToday()) return t;
  return FormatNow("%Y%m%d");
}

}  // namespace kestrin
