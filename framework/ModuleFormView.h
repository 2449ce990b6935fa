// What a host reads of a module form beyond its controls: the menu entries,
// the query with the settings in force, and why its blank cells are blank;
// and what a host without a window asks of it (kestrin-run): the saved
// setups, one of them run, the selection written as a text file.
// The module form is made inside a module library, so a host reaches it through this class
// (exported, one type in the whole process) and never through the form's own class.
#pragma once

#include <string>
#include <vector>

#include "contracts/Records.h"
#include "framework/QueryState.h"
#include "framework/SetupDates.h"
#include "framework/table/ResultTable.h"
#include "platform/Export.h"
#include "platform/Types.h"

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

// What became of a saved setup run without the window.
enum class TSetupRunResult {
  NoSuchSetup,  // the module has no saved setup of that name
  NotRestored,  // the setup could not be restored (a message box said why)
  NotFetched,   // restored, but no table was fetched (a message box said why)
  Fetched,      // a table was fetched: whole, or what a stopped fetch kept (ProgressText)
};

// The table on show as the status line describes it.
struct TShownTable {
  bool Thousands = true;  // its numbers are painted with thousands separators
  // The page it was fetched for, as the page selector names it, with its
  // position from 1 and the number of pages; PageCount 0 when it has none.
  std::string Page;
  int PagePosition = 0, PageCount = 0;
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

  // The module's saved setups by name, the newest first.
  virtual std::vector<std::string> SetupNames() const = 0;
  // Opens the saved setup name as its recent entry opens it, its dates first
  // moved as move asks, and fetches its table: the restore's own fetch, or Go
  // where the restore leaves the fetch to the user. What goes wrong is shown
  // in message boxes, as in the window.
  virtual TSetupRunResult RunSetup(const std::string& name, const TSetupDateMove& move) = 0;
  // Writes the view grid's selection to path as 存文字檔 writes it (the same
  // lines), without its dialog and whatever the selection's size. Throws
  // EInOutError with the system's reason; path then holds what it held.
  virtual void SaveSelectionText(const std::string& path) const = 0;

  // The numeric cells of a block of the view (data cells only).
  virtual TNumberLines NumberLines(const TGridRect& block) const = 0;
  // The table on show: its page (not the one the selector has been set to
  // since) and whether it shows thousands separators.
  virtual TShownTable ShownTable() const = 0;
};

}  // namespace kestrin
