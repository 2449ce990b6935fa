// The seven dialog plug-ins as the modules call them: the abstract classes
// both sides declare alike, the registered class names and the package files.
// A plug-in package derives its working class from one of these and registers
// it under the name below while it loads.
#pragma once

#include <string>

#include "platform/Controls.h"
#include "platform/Export.h"

namespace kestrin {

// Date picker: the chosen date text, or empty when the user chose nothing.
class KESTRIN_EXPORT TFDCalr_Cls : public TWinControl {
 public:
  using TWinControl::TWinControl;
  static constexpr const char* kClassName = "TFDCalrClass";
  static constexpr const char* kPackage = "pkDate.BPL";
  virtual std::string PickDate(char freq, const std::string& lang, const std::string& initial) = 0;
};

// Date display format: the new format code (the current one when unchanged).
class KESTRIN_EXPORT TBoxDCls : public TWinControl {
 public:
  using TWinControl::TWinControl;
  static constexpr const char* kClassName = "TBoxDateFmtClass";
  static constexpr const char* kPackage = "pkDateFmt.BPL";
  virtual std::string PickDateFormat(const std::string& lang, const std::string& current, int one,
                                     int zero) = 0;
};

// NA display format: the new format (the current one when unchanged).
class KESTRIN_EXPORT TNaBoxCls : public TWinControl {
 public:
  using TWinControl::TWinControl;
  static constexpr const char* kClassName = "TNaBoxClass";
  static constexpr const char* kPackage = "pkNaFmt.BPL";
  virtual std::string PickNaFormat(const std::string& lang, const std::string& current) = 0;
};

// Column widths: edits both settings in place; true when something changed.
class KESTRIN_EXPORT TSGDWCls : public TWinControl {
 public:
  using TWinControl::TWinControl;
  static constexpr const char* kClassName = "TSGDWClass";
  static constexpr const char* kPackage = "pkColWidth.BPL";
  virtual bool EditColumnWidths(const std::string& lang, bool& gauto, int& gdefw) = 0;
};

// Table layout: the layout code to use.
class KESTRIN_EXPORT TS3DClass : public TWinControl {
 public:
  using TWinControl::TWinControl;
  static constexpr const char* kClassName = "TSetup3DClass";
  static constexpr const char* kPackage = "pkLayout.bpl";
  virtual int PickLayout(const std::string& lang, int layout, const std::string& dimCode,
                         const std::string& dataFolder, const std::string& freqAndEntry) = 0;
};

// Tool-menu editor: edits the menu code list in place; true when it changed.
class KESTRIN_EXPORT TUsrMu_Cls : public TWinControl {
 public:
  using TWinControl::TWinControl;
  static constexpr const char* kClassName = "TUsrMuClass";
  static constexpr const char* kPackage = "pkTools.BPL";
  virtual bool EditToolMenu(std::string& nenu, const std::string& lang,
                            const std::string& catalogue) = 0;
};

class TPrinterSetupDialog;

// Report printing. The first operation is the package's own (page setup); the
// modules call PrintChinese or PrintEnglish.
class KESTRIN_EXPORT TFD_PrnCls : public TWinControl {
 public:
  using TWinControl::TWinControl;
  static constexpr const char* kClassName = "TFD_PrnClass";
  static constexpr const char* kPackage = "pkReport.BPL";
  virtual void PageSetup(TPrinterSetupDialog* setup) = 0;
  virtual void PrintChinese(int layout, const std::string& dimCode, const std::string& reportKey,
                            const std::string& heading, const std::string& cellTypes,
                            const std::string& table, TPrinterSetupDialog* setup) = 0;
  virtual void PrintEnglish(int layout, const std::string& dimCode, const std::string& reportKey,
                            const std::string& heading, const std::string& cellTypes,
                            const std::string& table, TPrinterSetupDialog* setup) = 0;
};

}  // namespace kestrin
