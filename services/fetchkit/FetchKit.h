// What the three fetcher packages share: the one writer of the table.
// Every fetcher of CorpFetch, FundFetch and QuoteFetch reads a slice of one
// data table (codes × items × dates) with one pass of the data store and
// hands it, with titles in both languages and the row and column scripts, to
// the fetch's sink in the master grid's layout (contracts/FetchRequest.h).
//
// Layout codes (the page is chosen by the combo index; -1 or a position past
// the list takes the first code or item, or the last date):
//   code   page   rows            columns
//    0     code   dates           items
//    1     code   items           dates
//   10     item   dates           codes
//   11     item   codes           dates
//   20     date   codes           items
//   21     date   items           codes
//   30     none   code and date   items           every code's page of layout 0,
//                                                 one below the other
//   31     none   items           code and date   the transpose of 30
// A table without dates has one line in place of the dates, titled with the
// table's description; layouts 20 and 21 then show every code and item. A
// fetch that splits texts into lines (TFetchShape::Lines) uses the lines of
// the longest text in place of the dates, except in layouts 20 and 21, where
// each text stays whole.
//
// Regions of the table (the master grid's): corner titles (1, 1) Chinese and (2, 2)
// English, naming the page; column titles in rows 1 and 2 and row titles in
// columns 1 and 2 (a date line carries its date text as stored in both);
// column scripts in row 0 and row scripts in column 0; data values as stored,
// empty when missing. A row or column whose cells all have one type gets
// "FT" + that type in its script, followed by the module's link mark when its
// cells all lead to a further text; the option script in (0, 0) is kept and
// gets "FT" + the type only when every data cell has the same type.
//
// Items: the view option "合並" or "母公司" reads each statement line in that
// basis (the line of the same name); "GPDM+BDSJ" and "GPDM+BDGGR" read the
// store's one key of code and date (for the tables kept by announcement date
// that date is the announcement date). A weekly table reads, for a listed date
// it does not hold, its date of the same week (Monday to Sunday).
#pragma once

#include <string>

#include "contracts/FetchRequest.h"

namespace kestrin::fetch {

enum class TFetchShape {
  Values,  // the stored values as they are
  Lines,   // texts split into lines at line breaks and after each sentence or
           // clause mark ("。", semicolons, commas; a comma before a digit stays)
};

// Reads the table's slice that the request selects and hands it to the sink,
// code by code: the sink hears (0, codes) first and then each code come in,
// and is asked after each code, and every twentieth of a second while a
// database server works on the statement, whether to stop. When it answers
// true (the user's Cancel or Esc), the codes fetched so far stay in the table
// and the rest stay blank. The sink gets the table once, at the end. A
// failure (no database, a server that cannot be reached, refuses the login,
// drops the connection or does not answer within its time limit, a table the
// catalogue does not list, an unknown layout code) shows its message in an
// error box, with the server's own reason on a second line where there is
// one (a time-out in the request's language), and hands the sink an empty
// table (4 × 4, the option script in (0, 0)); so does a fetch stopped before
// its first code, without a box. An empty code, item or date list (dates
// only for a table with dates) fetches nothing: the sink gets no table.
void FetchTable(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                const std::string& linkMark, TFetchShape shape = TFetchShape::Values);

// The data table the records of a fetch name: the Field of the first item,
// else the Kind of the first code (the price-quote pickers set both). Empty
// when the lists are empty.
std::string RecordTable(const TFetchRequest& request);

}  // namespace kestrin::fetch
