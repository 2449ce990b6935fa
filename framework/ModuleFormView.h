// What a host reads of a module form beyond its controls: the menu entries,
// the query with the settings in force, and why its blank cells are blank.
// The module form is made inside a module library, so a host reaches it through this class
// (exported, one type in the whole process) and never through the form's own class.
#pragma once

#include <string>

#include "contracts/Records.h"
#include "framework/QueryState.h"
#include "platform/Export.h"

namespace kestrin {

// The module form's query as it stands, with the chosen entry, the display
// settings, the local port and the folders.
struct TModuleFormState {
  TQueryState Query;
  std::string EntryCode, FreqCode;
  std::string DateFormat;  // DATEFMT
  std::string NaFormat;    // NA
  int Decimals = -1;       // DEC
  int Comma = 1;           // COM
  int DefaultWidth = 120;  // GDEFW
  bool AutoWidth = false;  // GAUTO
  int StartRow = 1;        // SROW
  int StartCol = 1;        // SCOL
  std::string LocalPort, DataFolder, ClientFolder;
};

class KESTRIN_EXPORT TModuleFormView {
 public:
  virtual ~TModuleFormView() = default;
  // The menu entries in menu order (menu entry i has the menu item "S<i>"
  // while its group is shown); null once the form has closed.
  virtual const TMenuEntryList* MenuEntries() const = 0;
  virtual TModuleFormState State() const = 0;
  // Every blank data cell of the view that has a known reason, one a line:
  // column and row, row title, column title and the reason, tab-separated.
  virtual std::string BlankReasonsText() const = 0;
  // Why the view's cell (col, row) is blank, in the form's language; empty
  // when it is not blank or no reason is known.
  virtual std::string BlankReason(int col, int row) const = 0;
  // How far the fetch under way has come, or what a cancelled fetch kept;
  // empty otherwise.
  virtual std::string ProgressText() const = 0;
  // The form's language code: "C" Chinese, anything else English.
  virtual std::string LanguageCode() const = 0;
  // Runs the form in another language from now on, as a restored setup that
  // carries that language does: every text the form puts up itself follows.
  virtual void SetLanguage(const std::string& langCode) = 0;
};

}  // namespace kestrin
