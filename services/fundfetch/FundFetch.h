// FundFetch: the fetcher package of the fund module, and the window that shows
// an announcement's text. Each fetcher fills the master grid named in the
// fetch argument list with the slice of the data table that the layout code
// and the combo index select; the cell layout, titles and scripts are
// described in services/fetchkit/FetchKit.h. Cells that lead to a further
// text (the announcements) carry the link mark "FTT".
//
// The listed-company fetcher package offers operations of the same names; each
// package keeps its operations in an inline namespace of its own, so that both
// can live in one process and a call names the package it was compiled with.
#pragma once

#include <string>

#include "contracts/FetchArgs.h"

namespace kestrin {
inline namespace fundfetch {

// Fund data without dates: one line in place of the dates.
void PUTNODBDE(const TFetchArgList& args, const std::string& table);
// Long fund texts without dates: each text split into lines at line breaks
// and after each sentence or clause mark ("。", semicolons and commas of
// either width, except a comma before a digit); the lines take the place of
// the dates (texts stay whole in layouts 20 and 21).
void PUTNODMUL(const TFetchArgList& args, const std::string& table);
// Dated fund data.
void PUTFSHLRBDE(const TFetchArgList& args, const std::string& table, const std::string& freq);
void PUTEXKBXBDE(const TFetchArgList& args, const std::string& table, const std::string& freq);

// Shows the text held in the memo field of the table's record in a modal
// window titled title, with an OK button (headless answer: "ok"). A record
// that does not exist shows "尚無資料!" in a message box; a failure (no
// database, a table or field the store does not know) shows its message.
void ShowMenoText(const std::string& dataFolder, const std::string& table,
                  const std::string& memoField, const std::string& title, int recordNumber);

}  // namespace fundfetch
}  // namespace kestrin
