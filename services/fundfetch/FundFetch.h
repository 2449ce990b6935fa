// FundFetch: the fetcher package of the fund module, and the window that shows
// an announcement's text. Each fetcher reads the slice of the data table that
// the request's layout code and combo index select and hands it to the sink
// in the master grid's layout; the cell layout, titles and scripts are
// described in services/fetchkit/FetchKit.h. Cells that lead to a further
// text (the announcements) carry the link mark "FTT".
//
// The listed-company fetcher package offers operations of the same names; each
// package keeps its operations in an inline namespace of its own, so that both
// can live in one process and a call names the package it was compiled with.
#pragma once

#include <string>

#include "contracts/FetchRequest.h"

namespace kestrin {
inline namespace fundfetch {

// Fund data without dates: one line in place of the dates.
void PUTNODBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table);
// Long fund texts without dates: each text split into lines at line breaks
// and after each sentence or clause mark ("。", semicolons and commas of
// either width, except a comma before a digit); the lines take the place of
// the dates (texts stay whole in layouts 20 and 21).
void PUTNODMUL(const TFetchRequest& request, TFetchSink& sink, const std::string& table);
// Dated fund data.
void PUTFSHLRBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                 const std::string& freq);
void PUTEXKBXBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                 const std::string& freq);

// Shows the text held in the memo field of the table's record in a modal
// window titled title, with an OK button (headless answer: "ok"). A record
// that does not exist shows "尚無資料!" in a message box; a failure (no
// database, a table or field the store does not know) shows its message.
void ShowMenoText(const std::string& dataFolder, const std::string& table,
                  const std::string& memoField, const std::string& title, int recordNumber);

}  // namespace fundfetch
}  // namespace kestrin
