// A tiny date-picker package for the loader tests. Each case is built into its
// own folder as pkDate.BPL: one that answers, one planted elsewhere, one whose
// operation throws, one that registers another class, one that registers a
// class of the wrong kind, one whose creation fails and one that cannot load.
#include <string>

#include "contracts/Plugins.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

using kestrin::TComponent;

#if defined(TESTPKG_GOOD) || defined(TESTPKG_PLANTED)
#ifdef TESTPKG_GOOD
constexpr const char* kWho = "good";
#else
constexpr const char* kWho = "planted";
#endif
class TTestCalr : public kestrin::TFDCalr_Cls {
 public:
  using TFDCalr_Cls::TFDCalr_Cls;
  std::string PickDate(char freq, const std::string& lang, const std::string& initial) override {
    return std::string(kWho) + ":" + freq + ":" + lang + ":" + initial;
  }
};
KESTRIN_REGISTER_CLASS(TTestCalr, "TFDCalrClass")
#endif

#if defined(TESTPKG_THROWS)
// An exception type of the package's own: its code goes with the package.
class ECalendarFault : public kestrin::Exception {
 public:
  using Exception::Exception;
};
class TTestCalr : public kestrin::TFDCalr_Cls {
 public:
  using TFDCalr_Cls::TFDCalr_Cls;
  std::string PickDate(char, const std::string&, const std::string&) override {
    throw ECalendarFault("Calendar fault inside the package");
  }
};
KESTRIN_REGISTER_CLASS(TTestCalr, "TFDCalrClass")
#endif

#if defined(TESTPKG_THROWS_OTHER)
class TTestCalr : public kestrin::TFDCalr_Cls {
 public:
  using TFDCalr_Cls::TFDCalr_Cls;
  std::string PickDate(char, const std::string&, const std::string&) override { throw 42; }
};
KESTRIN_REGISTER_CLASS(TTestCalr, "TFDCalrClass")
#endif

#if defined(TESTPKG_NO_CLASS)
class TOtherClass : public kestrin::TWinControl {
 public:
  using TWinControl::TWinControl;
};
KESTRIN_REGISTER_CLASS(TOtherClass, "TSomeOtherClass")
#endif

#if defined(TESTPKG_WRONG_TYPE)
class TNotACalendar : public kestrin::TWinControl {
 public:
  using TWinControl::TWinControl;
};
KESTRIN_REGISTER_CLASS(TNotACalendar, "TFDCalrClass")
#endif

#if defined(TESTPKG_CREATE_FAILS)
class TTestCalr : public kestrin::TFDCalr_Cls {
 public:
  explicit TTestCalr(TComponent* owner) : TFDCalr_Cls(owner) {
    throw kestrin::Exception("Cannot create the calendar");
  }
  std::string PickDate(char, const std::string&, const std::string&) override { return "never"; }
};
KESTRIN_REGISTER_CLASS(TTestCalr, "TFDCalrClass")
#endif

#if defined(TESTPKG_BROKEN)
// Defined nowhere: the loader cannot resolve it.
extern "C" int kestrin_testpkg_missing_symbol();
class TTestCalr : public kestrin::TFDCalr_Cls {
 public:
  using TFDCalr_Cls::TFDCalr_Cls;
  std::string PickDate(char, const std::string&, const std::string&) override {
    return std::to_string(kestrin_testpkg_missing_symbol());
  }
};
KESTRIN_REGISTER_CLASS(TTestCalr, "TFDCalrClass")
#endif

}  // namespace
