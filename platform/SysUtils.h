// Operating-system facts and small conversions the class library offers:
// the Windows folder, tick count, file tests and listing, and the exceptions
// the product raises (conversion and input/output errors).
#pragma once

#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Export.h"

namespace kestrin {

// The class library's base exception: carries the message a warning box shows.
class KESTRIN_EXPORT Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class KESTRIN_EXPORT EConvertError : public Exception {
 public:
  using Exception::Exception;
};
class KESTRIN_EXPORT EInOutError : public Exception {
 public:
  using Exception::Exception;
};
class KESTRIN_EXPORT EPackageError : public Exception {
 public:
  using Exception::Exception;
};

// The emulated Windows folder: $KESTRIN_WINDIR, or ~/.kestrin/windows when unset.
// No trailing separator.
std::string GetWindowsDirectory();

// The language of the system's own texts (the spreadsheet program's save
// dialog and messages, as a program speaks the system's language): "C"
// Chinese, anything else English (the default). A host sets it to the
// language of the module the user works in.
KESTRIN_EXPORT const std::string& SystemLanguage();
KESTRIN_EXPORT void SetSystemLanguage(const std::string& langCode);
// The text of the system's language.
KESTRIN_EXPORT std::string SystemText(const std::string& chinese, const std::string& english);

// Milliseconds since an arbitrary start (monotonic).
uint32_t GetTickCount();

bool FileExists(const std::string& path);       // a regular file (or link to one)
bool DirectoryExists(const std::string& path);  // a folder (or link to one)
// Reads a whole file; throws EInOutError when it cannot.
std::string ReadFileText(const std::string& path);
// Folder part of a path, with the trailing '/'.
std::string ExtractFilePath(const std::string& path);
std::string ExtractFileName(const std::string& path);
// Folder of the running program's executable, with the trailing '/'.
std::string ProgramFolder();

// Whole-number conversion of the class library: blanks around the number are
// allowed, nothing else. StrToInt throws EConvertError ("'x' is not a valid integer value").
int StrToInt(const std::string& s);
int StrToIntDef(const std::string& s, int def);
bool TryStrToInt(const std::string& s, int& out);
// Decimal floating-point text (leading and trailing blanks allowed, the rest
// must be used). StrToFloat throws EConvertError.
bool TryStrToFloat(const std::string& s, double& out);
double StrToFloat(const std::string& s);
std::string IntToStr(long long v);

std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string UpperCase(const std::string& s);  // ASCII letters only
std::string LowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);  // ASCII case-insensitive
// Position (from 1) of sub in s, 0 when absent: the class library's Pos.
int Pos(const std::string& sub, const std::string& s);

// Local time now as "YYYYMMDDHHMMSS". Like the Windows folder, the date is
// an emulated fact: $KESTRIN_TODAY (YYYYMMDD), when set, is today.
std::string NowStamp();
// Today's date as "YYYYMMDD".
std::string TodayText();

}  // namespace kestrin
