// A fetch, as the module hands it to a fetcher: the request (what to read and
// how to lay it out) and the sink (where the table goes, who hears the
// progress and who may stop it). The fetcher reads the data store and gives
// the sink the whole table in the master grid's layout; it never sees a
// window. The module form's sink fills the hidden master grid and the
// progress gauge; a test, a benchmark or a file writer may be the sink.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "contracts/Records.h"
#include "platform/CellTable.h"

namespace kestrin {

// What a fetcher reads. The lists are borrowed from the caller and must
// outlive the call; the fetcher keeps nothing.
struct TFetchRequest {
  std::string Lang;        // "C" Chinese, anything else English (a time-out's message)
  std::string DataFolder;  // ends in "/"
  int LayoutCode = 0;      // 0, 1, 10, 11, 20, 21, 30, 31
  int ComboIndex = -1;     // the page; -1 (or past the list): first code or item, last date
  std::string ViewOption;  // statement basis or key, in the listed-company module
  std::string DimCode;     // the entry's data shape ("2", "3", "4" and more)
  // The master grid's option script: kept in cell (0, 0) of the table, which
  // gets "FT" + the type when every data cell has the same type.
  std::string OptionScript;
  std::span<const TDateRec> Dates;
  std::span<const TEdbRec> Items;
  std::span<const TCorRec> Codes;
};

// A table of texts: the master grid's cells, with (column, row) counted from
// 0 as the master grid counts them. A fetch writes each text once into the
// table's store, and the sink takes the table over whole.
using TCellBlock = TCellTable;

// Where a fetch goes. Everything runs on the caller's thread, inside the
// fetcher's call.
class TFetchSink {
 public:
  virtual ~TFetchSink() = default;
  // The fetched table, whole, in the master grid's layout: the option script
  // in (0, 0), column scripts in row 0 and row scripts in column 0 from 3 on,
  // corner titles in (1, 1) Chinese and (2, 2) English, column titles in rows
  // 1 and 2, row titles in columns 1 and 2, data values from (3, 3). At least
  // 4 × 4; a failed fetch (and one stopped before its first code) gives 4 × 4
  // empty texts with the option script. The sink takes the texts over.
  // Called once a fetch, after the last code came in or the fetch stopped;
  // not at all when a list is empty (nothing is fetched).
  virtual void Table(TCellBlock&& cells) = 0;
  // done of total codes are in: (0, total) before the first code, then after
  // each code.
  virtual void Progress(size_t done, size_t total) = 0;
  // Asked after each code, and now and then while a database server works on
  // the statement: true stops the fetch (the codes in stay, the rest stay
  // blank). This is where a window delivers its pending input.
  virtual bool StopRequested() = 0;
};

}  // namespace kestrin
