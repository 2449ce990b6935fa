// Read-only access to the data folder's database for the pickers and fetchers:
// the catalogue of data tables, the codes and items each table offers, the
// dates it holds, slices of values (codes × items × dates) and announcement
// texts. The database is opened read-only and never created; every query binds
// its values, and a table name is used in SQL only after it was found in the
// catalogue and in the database's own schema, and then quoted.
//
// Two backends answer alike behind TDataStore: the SQLite file kestrin.db in
// the data folder (the default, SqliteDataStore.h), and a database server
// named by the connection file kestrin.conn beside the menu definitions
// (PgDataStore.h). Pickers and fetchers open a store with OpenFolder, which
// chooses the backend (DataStoreOpen.cpp), and never learn which. This header
// and DataStore.cpp hold what both share and know no backend.
//
// Layout of the database (written by the sample generator, see
// docs/sample-data.md): `data_tables` (the catalogue), `codes`, `table_codes`,
// `items`, `table_dates`, `announcements`, `meta`, and one fact table per
// catalogue entry: (code, item, date, value) keyed in that order, date ""
// for tables without dates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Export.h"
#include "platform/SysUtils.h"

namespace kestrin {

// File name of the database inside the data folder.
inline constexpr const char* kDataBaseFileName = "kestrin.db";

// File name of the connection file that names a database server instead.
inline constexpr const char* kConnectionFileName = "kestrin.conn";

// How a data-store failure came about.
enum class TStoreFault {
  Failed,    // the database cannot be opened or read, or the request is refused
  TimedOut,  // the database server did not answer within its time limit
  Stopped,   // the user stopped the wait (the fetch's Cancel button or Esc)
};

// A failure to open or read the database, or a refused request (unknown table,
// unknown memo field). The message names the file or the table; Reason() is
// the server's own account of a failure (empty where there is none), never
// holding the connection text or the server's address; Source() is the
// connection file of a server's failure.
class KESTRIN_EXPORT EDataStoreError : public Exception {
 public:
  using Exception::Exception;
  EDataStoreError(const std::string& message, std::string reason,
                  TStoreFault fault = TStoreFault::Failed, std::string source = {})
      : Exception(message), reason_(std::move(reason)), source_(std::move(source)), fault_(fault) {}
  const std::string& Reason() const { return reason_; }
  const std::string& Source() const { return source_; }
  TStoreFault Fault() const { return fault_; }

 private:
  std::string reason_, source_;
  TStoreFault fault_ = TStoreFault::Failed;
};

// The text shown for a failure: its message and, for a data-store failure
// with a server's reason, that reason on a second line. A time-out is told in
// the language of the language code ("C" Chinese, any other English; empty
// for both, where the caller does not know the module's language), naming
// the connection file; other messages are the store's own.
std::string DataStoreErrorText(const std::exception& e, const std::string& lang = "");

// Shows a failure in an error box with one OK button, the text as above. A
// wait the user stopped shows nothing: the user knows.
void ShowDataStoreError(const std::exception& e, const std::string& lang = "");

// True for a data-store failure that the user's stop caused.
bool StoppedByUser(const std::exception& e);

// Asked now and then while the store waits for a database server (a
// connection being made, a statement running): true stops the wait, which
// ends with EDataStoreError(TStoreFault::Stopped), or, in FetchByCode, like a
// codeDone that answers true. The file backend never waits this way.
using TStopCheck = std::function<bool()>;

// A catalogue entry.
struct TDataTable {
  std::string Name;
  std::string Module;  // "SGP", "SFU", "CEI"
  std::string Freq;    // "D","W","M","Q","H","Y","X"; empty for a table without dates
  bool Dated = false;
  std::string DescC, DescE;
};

// A code (company, fund, management company or series).
struct TDataCode {
  std::string Code;
  std::string NameC, NameE;
  std::string Class, ClassC, ClassE;  // market, fund type or series kind
  std::string GroupC, GroupE;         // industry, management company or exchange/publisher
  bool Active = true;
};

// An item of a table.
struct TDataItem {
  std::string Item;
  std::string NameC, NameE;
  std::string QualC, QualE;
  std::string Type;   // "N", "D" or "C"
  std::string Part;   // statement basis ("合並", "母公司") or empty
  bool Link = false;  // the module's link mark belongs on this item's cells
  int Seq = 0;
};

// Why a dated table has no value for a code on a date, as far as the store
// knows: the exchange was closed (a weekend, or a weekday holiday of the
// trading calendar), the code was suspended that day, the date lies before
// its listing (a fund's inception) or after its last day, or a periodic
// report table has no report for the period. Unknown when none of these is
// known to hold.
enum class TBlankCause { Unknown, Weekend, Holiday, Suspended, NotYetListed, Delisted, NoReport };

// The listing and suspensions of a code: days as YYYYMMDD, empty where the
// store does not know them (Delisted: the last day it was listed).
struct TCodeLife {
  std::string Listed, Delisted;
  std::vector<std::pair<std::string, std::string>> Suspensions;  // first and last day, ascending
};

// What to fetch: every combination of the listed codes, items and dates. For a
// table without dates pass the single date "". Lists may hold duplicates; each
// position is answered.
struct TSliceRequest {
  std::string Table;
  std::vector<std::string> Codes;
  std::vector<std::string> Items;
  std::vector<std::string> Dates;
};

// The answer to a slice request, dense in request order: cell (c, i, d) for
// code position c, item position i and date position d.
class KESTRIN_EXPORT TValueSlice {
 public:
  TValueSlice() = default;
  TValueSlice(size_t codes, size_t items, size_t dates);

  size_t CodeCount() const { return nc_; }
  size_t ItemCount() const { return ni_; }
  size_t DateCount() const { return nd_; }
  bool Has(size_t c, size_t i, size_t d) const { return present_[Index(c, i, d)] != 0; }
  // The stored text; empty when the cell has no value.
  const std::string& Value(size_t c, size_t i, size_t d) const { return cells_[Index(c, i, d)]; }
  // Number of cells that hold a value.
  size_t Filled() const;

  void Set(size_t c, size_t i, size_t d, std::string_view v) {
    const size_t k = Index(c, i, d);
    cells_[k].assign(v.data(), v.size());
    present_[k] = 1;
  }

 private:
  size_t Index(size_t c, size_t i, size_t d) const { return (c * ni_ + i) * nd_ + d; }
  size_t nc_ = 0, ni_ = 0, nd_ = 0;
  std::vector<std::string> cells_;
  std::vector<uint8_t> present_;
};

// Receives each stored cell of a slice: positions in the request and the text.
// The text is valid only during the call; the visitor must not call back into the store.
using TSliceVisitor = std::function<void(size_t c, size_t i, size_t d, std::string_view value)>;

// Receives each stored cell of a backend's answer: positions in the sorted,
// duplicate-free lists of codes, items and dates, and the text.
using TCellSink = std::function<void(size_t c, size_t i, size_t d, std::string_view value)>;

// Maps the rows of a slice query onto positions in the sorted lists. Rows in
// key order (code, item, date) cost no search: a row is compared with the
// previous one and the dates are stepped through; rows in any other order
// cost a search each.
class KESTRIN_EXPORT TSliceCursor {
 public:
  TSliceCursor(const std::vector<std::string>& codes, const std::vector<std::string>& items,
               const std::vector<std::string>& dates, const TCellSink& cell)
      : codes_(codes), items_(items), dates_(dates), cell_(cell) {}
  void Row(std::string_view code, std::string_view item, std::string_view date,
           std::string_view value);

 private:
  const std::vector<std::string>& codes_;
  const std::vector<std::string>& items_;
  const std::vector<std::string>& dates_;
  const TCellSink& cell_;
  std::string lastCode_, lastItem_;
  ptrdiff_t ci_ = -1, ii_ = -1;
  size_t di_ = 0;
};

// The store's interface: the catalogue is read once when the store opens;
// every other call asks the database.
class KESTRIN_EXPORT TDataStore {
 public:
  // Opens a database file read-only. Throws EDataStoreError when the file is
  // missing, is not a database, or lacks the catalogue.
  static std::unique_ptr<TDataStore> Open(const std::string& fileName);
  // Opens the data folder's database (the folder text ends with "/"): the
  // server its connection file names when it has one, else kDataBaseFileName.
  // `stop` is the store's stop check from the start (see SetStopCheck).
  static std::unique_ptr<TDataStore> OpenFolder(const std::string& dataFolder,
                                                TStopCheck stop = {});

  virtual ~TDataStore();
  TDataStore(const TDataStore&) = delete;
  TDataStore& operator=(const TDataStore&) = delete;

  // The database file, or the connection file that names the server.
  const std::string& FileName() const { return fileName_; }

  // The check asked while the store waits for a server; none by default.
  void SetStopCheck(TStopCheck stop) { stop_ = std::move(stop); }

  // The catalogue, by name; a module code limits it to that module.
  std::vector<TDataTable> Tables(const std::string& module = "") const;
  bool HasTable(const std::string& table) const;
  // Throws EDataStoreError for a name the catalogue does not list.
  const TDataTable& Table(const std::string& table) const;

  // Codes a table offers, ascending by code.
  std::vector<TDataCode> Codes(const std::string& table) const;
  // Every code of a module, ascending.
  std::vector<TDataCode> ModuleCodes(const std::string& module) const;
  // Items of a table in their listed order; a non-empty part keeps only the
  // items of that statement basis.
  std::vector<TDataItem> Items(const std::string& table, const std::string& part = "") const;

  // Dates a table holds, ascending ("" alone for a table without dates).
  std::vector<std::string> Dates(const std::string& table) const;
  // Dates from `first` to `last`, both included (text order).
  std::vector<std::string> Dates(const std::string& table, const std::string& first,
                                 const std::string& last) const;
  // The last `count` dates not after `upTo`, ascending. A period name counts as
  // not after a day when the day falls in or after it ("202612" ≤ "20261215").
  std::vector<std::string> LastDates(const std::string& table, int count,
                                     const std::string& upTo) const;

  // Every stored cell of the slice, read table by table in few statements.
  TValueSlice Fetch(const TSliceRequest& request) const;
  void Fetch(const TSliceRequest& request, const TSliceVisitor& visit) const;
  // The same cells, one code position after another in request order: every
  // cell of code position c is visited before codeDone(c) runs, and the fetch
  // stops after a code position for which codeDone returns true. All codes are
  // read within one read transaction (on a server, one statement), so they
  // see one state of the database.
  void FetchByCode(const TSliceRequest& request, const TSliceVisitor& visit,
                   const std::function<bool(size_t c)>& codeDone) const;

  // Why the cell (code, date) of a dated table holds no value; the caller
  // knows it is blank. Unknown for a table without dates.
  TBlankCause BlankCause(const std::string& table, const std::string& code,
                         const std::string& date) const;
  // The listing and suspensions of a code of a module (empty when the
  // database records none).
  TCodeLife CodeLife(const std::string& module, const std::string& code) const;

  // The text of a memo field of an announcement record of a table ("wdnr" for
  // the announcement text); nullopt when there is no such record. Throws for a
  // table the catalogue does not list or a field that is not a memo field.
  std::optional<std::string> MemoText(const std::string& table, const std::string& field,
                                      int64_t recordNumber) const;

  // Codes of a table whose code starts with the text or whose Chinese or
  // English name contains it (English without regard to ASCII case).
  std::vector<TDataCode> SearchCodes(const std::string& table, const std::string& text) const;
  // Items of a table whose item code starts with the text or whose name contains it.
  std::vector<TDataItem> SearchItems(const std::string& table, const std::string& text) const;

 protected:
  explicit TDataStore(std::string fileName) : fileName_(std::move(fileName)) {}

  // Takes the catalogue as read by a backend; every table it lists must be
  // among the tables the database holds.
  void SetCatalogue(std::vector<TDataTable> tables, const std::set<std::string>& held,
                    std::vector<std::string> memoFields);

  // What a backend answers, for a table already found in the catalogue. LIKE
  // patterns escape their wildcards with '\' and match ASCII letters in
  // either case.
  virtual std::vector<TDataCode> ReadCodes(const TDataTable& t) const = 0;
  virtual std::vector<TDataCode> ReadModuleCodes(const std::string& module) const = 0;
  virtual std::vector<TDataItem> ReadItems(const TDataTable& t, const std::string& part) const = 0;
  virtual std::vector<std::string> ReadDates(const TDataTable& t) const = 0;
  virtual std::vector<std::string> ReadDates(const TDataTable& t, const std::string& first,
                                             const std::string& last) const = 0;
  // At most `count` dates not after `limit`, newest first.
  virtual std::vector<std::string> ReadLastDates(const TDataTable& t, const std::string& limit,
                                                 int count) const = 0;
  // Cells of the sorted, duplicate-free, non-empty lists, through `cell`.
  virtual void ReadSlice(const TDataTable& t, const std::vector<std::string>& codes,
                         const std::vector<std::string>& items,
                         const std::vector<std::string>& dates, const TCellSink& cell) const = 0;
  // The same for codes in the caller's order (a code may be listed twice),
  // code after code: every cell of codes[k] reaches `cell` (as code
  // position k) before codeDone(k) runs, and the read ends after a codeDone
  // that answers true. The default reads one code at a time with ReadSlice,
  // within HoldReads.
  virtual void ReadSliceByCode(const TDataTable& t, const std::vector<std::string>& codes,
                               const std::vector<std::string>& items,
                               const std::vector<std::string>& dates, const TCellSink& cell,
                               const std::function<bool(size_t)>& codeDone) const;
  virtual std::optional<std::string> ReadMemo(const TDataTable& t, const std::string& field,
                                              int64_t recordNumber) const = 0;
  // Opens (true) and closes (false) a read transaction that spans several
  // reads; the default reads each statement on its own.
  virtual void HoldReads(bool hold) const { (void)hold; }
  // The rows of `listings` and `suspensions` for a code; called only when
  // the database holds both tables.
  virtual TCodeLife ReadLife(const std::string& module, const std::string& code) const = 0;
  virtual std::vector<TDataCode> ReadSearchCodes(const TDataTable& t, const std::string& prefix,
                                                 const std::string& inner) const = 0;
  virtual std::vector<TDataItem> ReadSearchItems(const TDataTable& t, const std::string& prefix,
                                                 const std::string& inner) const = 0;

  // The stop check for a backend's waits (empty: never stop).
  const TStopCheck& StopCheck() const { return stop_; }

 private:
  std::string fileName_;
  TStopCheck stop_;
  std::vector<TDataTable> tables_;
  std::unordered_map<std::string, size_t> tableIndex_;
  std::vector<std::string> memoFields_;
  bool holdsLives_ = false;  // the database has the listings and suspensions tables
};

// A name as an SQL identifier: in double quotes, inner quotes doubled.
std::string QuoteIdentifier(const std::string& name);

}  // namespace kestrin
