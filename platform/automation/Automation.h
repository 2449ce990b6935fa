// Late-bound automation: a program's object reached at run time by the names
// of its properties and methods, as a script would reach it. CreateOleObject
// starts the object a program offers under its class name; the one offered
// here is the spreadsheet "Excel.Application", whose workbooks become real
// .xlsx files (see Spreadsheet.h).
//
//   TOleVariant excel = CreateOleObject("Excel.Application");
//   excel.Get("WorkBooks").Get("Add");
//   excel.Set("Visible", true);
//   excel.Get("Range", {"A1"}).Set("Value", "text");
//
// Names match without regard to case. Every failure (an unknown class or
// name, a wrong argument, a value the object refuses) throws EOleError.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/SysUtils.h"

namespace kestrin {

class EOleError : public Exception {
 public:
  using Exception::Exception;
};

class TAutoObject;

// An empty value, a Boolean, a whole number, a text, an automation object or
// a floating-point number. Copies of an object value share the object; it goes
// when the last copy goes.
class TOleVariant {
 public:
  TOleVariant() = default;
  TOleVariant(bool v) : v_(v) {}
  TOleVariant(int v) : v_(v) {}
  TOleVariant(double v) : v_(v) {}
  TOleVariant(const char* v) : v_(std::string(v)) {}
  TOleVariant(std::string v) : v_(std::move(v)) {}
  // Any automation object (T derives from TAutoObject).
  template <class T>
  TOleVariant(std::shared_ptr<T> v) : v_(std::shared_ptr<TAutoObject>(std::move(v))) {}

  bool IsEmpty() const { return v_.index() == 0; }
  bool IsObject() const { return v_.index() == 4; }
  // A whole or floating-point number (not a text that reads as one).
  bool IsNumber() const { return v_.index() == 2 || v_.index() == 5; }
  // A text as it stands; a number in decimal (the shortest text that reads
  // back as the same number); a Boolean as "True" or "False"; empty for an
  // empty value. An object throws EOleError.
  std::string AsString() const;
  // True for true, a number other than 0, or the text "True" (any case).
  bool AsBoolean() const;
  // A number as it is; a text that reads as a decimal number as that number.
  // Anything else throws EOleError.
  double AsNumber() const;

  // Reads a property or calls a method of the object held.
  TOleVariant Get(const std::string& name, const std::vector<TOleVariant>& args = {}) const;
  // Writes a property of the object held.
  void Set(const std::string& name, const TOleVariant& value) const { Set(name, {}, value); }
  void Set(const std::string& name, const std::vector<TOleVariant>& args,
           const TOleVariant& value) const;

 private:
  TAutoObject& Object(const std::string& name) const;
  std::variant<std::monostate, bool, int, std::string, std::shared_ptr<TAutoObject>, double> v_;
};

// What an automation object implements: a property read or method call, and a
// property write, both by name.
class TAutoObject {
 public:
  virtual ~TAutoObject() = default;
  virtual TOleVariant Invoke(const std::string& name, const std::vector<TOleVariant>& args) = 0;
  virtual void Put(const std::string& name, const std::vector<TOleVariant>& args,
                   const TOleVariant& value) = 0;
};

// Starts the object offered under the class name. Throws EOleError when no
// program offers it.
TOleVariant CreateOleObject(const std::string& className);

}  // namespace kestrin
