// CorpFetch: the fetcher package of the listed-company module. Each operation
// reads the slice of the data table that the request's layout code and combo
// index select and hands it to the sink in the master grid's layout; the cell
// layout, titles, scripts and the handling of the view option are described
// in services/fetchkit/FetchKit.h. Cells that lead to a further text carry
// the link mark "COR".
//
// The fund module's fetcher package offers operations of the same names; each
// package keeps its operations in an inline namespace of its own, so that both
// can live in one process and a call names the package it was compiled with.
#pragma once

#include <string>

#include "contracts/FetchRequest.h"

namespace kestrin {
inline namespace corpfetch {

// Company data without dates (STOCK_O entries): one line in place of the dates.
void PUTNODBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table);
// Dated company data (STOCK_D entries), view option "GPDM+BDSJ" or "GPDM+BDGGR".
void PUTFSHLRBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                 const std::string& freq);
void PUTEXKBXBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                 const std::string& freq);
// Financial statements (FINRFIN entries), view option "合並" or "母公司".
void PUTFINBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
               const std::string& freq);
void PUTFINBDE1(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                const std::string& freq);
// Financial indicators and ratios (FINRFIN entries).
void PUTRATBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
               const std::string& freq);

}  // namespace corpfetch
}  // namespace kestrin
