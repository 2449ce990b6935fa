// Late-bound values and the table of the automation objects this machine offers.
#include "platform/automation/Automation.h"

#include <charconv>

#include "platform/automation/Spreadsheet.h"

namespace kestrin {

// Switches on the variant's index, in the order of v_: 0 empty, 1 Boolean, 2 whole number, 3 text,
// 4 object, 5 floating-point.
std::string TOleVariant::AsString() const {
  switch (v_.index()) {
    case 1:
      return std::get<bool>(v_) ? "True" : "False";
    case 2:
      return std::to_string(std::get<int>(v_));
    case 3:
      return std::get<std::string>(v_);
    case 4:
      throw EOleError("Type mismatch: an object is not a text");
    case 5: {
      char buf[32];
      // to_chars with no format gives the shortest text that reads back as the same double, so 0.1
      // gives "0.1". Should it fail, the result is empty.
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));
      return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    default:
      return {};
  }
}

bool TOleVariant::AsBoolean() const {
  switch (v_.index()) {
    case 1:
      return std::get<bool>(v_);
    case 2:
      return std::get<int>(v_) != 0;
    case 3:
      // Only the word True, in any case, is true. "1", "yes" and an empty text give false.
      return SameText(std::get<std::string>(v_), "True");
    case 4:
      throw EOleError("Type mismatch: an object is not a Boolean");
    case 5:
      return std::get<double>(v_) != 0;
    default:
      return false;
  }
}

double TOleVariant::AsNumber() const {
  switch (v_.index()) {
    case 2:
      return std::get<int>(v_);
    case 5:
      return std::get<double>(v_);
    case 3: {
      const std::string& t = std::get<std::string>(v_);
      double v = 0;
      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      // from_chars must consume the whole text and accepts no leading space or plus sign. So "12"
      // and "1e3" (1000) pass, while " 12", "12abc" and the empty text throw.
      if (!t.empty() && ec == std::errc() && end == t.data() + t.size()) return v;
      throw EOleError("Type mismatch: \"" + t + "\" is not a number");
    }
    default:
      // A Boolean or an empty value also lands here.
      throw EOleError("Type mismatch: the value is not a number");
  }
}

TAutoObject& TOleVariant::Object(const std::string& name) const {
  // This also rejects an object value that holds a null pointer. name serves only the message.
  if (!IsObject() || !std::get<4>(v_))
    throw EOleError("Variant does not reference an automation object (" + name + ")");
  return *std::get<4>(v_);
}

TOleVariant TOleVariant::Get(const std::string& name, const std::vector<TOleVariant>& args) const {
  return Object(name).Invoke(name, args);
}

void TOleVariant::Set(const std::string& name, const std::vector<TOleVariant>& args,
                      const TOleVariant& value) const {
  Object(name).Put(name, args, value);
}

TOleVariant CreateOleObject(const std::string& className) {
  if (SameText(className, "Excel.Application")) return NewSpreadsheetApplication();
  throw EOleError("Invalid class string: " + className);
}

}  // namespace kestrin
