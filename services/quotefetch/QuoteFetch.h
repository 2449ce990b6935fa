// QuoteFetch: the fetcher package of the price-quote module. The module passes
// no table name: the table is the one the records of the code and item lists
// name (TEdbRec Field, else TCorRec Kind), as the price-quote pickers set
// them. Each operation fills the master grid named in the fetch argument list
// with the slice that the layout code and the combo index select; the cell
// layout, titles and scripts are described in services/fetchkit/FetchKit.h.
// Cells that lead to a further text carry the link mark "COR".
#pragma once

#include "contracts/FetchArgs.h"

namespace kestrin {
inline namespace quotefetch {

// Series quotes (KBXBDE entries) and commodity futures quotes (CCMDBDE
// entries). The data store keeps both in the same form, so both are the same
// fetch of the records' table. Empty lists fetch nothing.
void PutKBXBDE(const TFetchArgList& args);
void PutKBXCMDBDE(const TFetchArgList& args);

}  // namespace quotefetch
}  // namespace kestrin
