// QuoteFetch: the fetcher package of the price-quote module. The module passes
// no table name: the table is the one the records of the code and item lists
// name (TEdbRec Field, else TCorRec Kind), as the price-quote pickers set
// them. Each operation reads the slice that the request's layout code and
// combo index select and hands it to the sink in the master grid's layout;
// the cell layout, titles and scripts are described in
// services/fetchkit/FetchKit.h. Cells that lead to a further text carry the
// link mark "COR".
#pragma once

#include "contracts/FetchRequest.h"

namespace kestrin {
inline namespace quotefetch {

// Series quotes (KBXBDE entries) and commodity futures quotes (CCMDBDE
// entries). The data store keeps both in the same form, so both are the same
// fetch of the records' table. Empty lists fetch nothing.
void PutKBXBDE(const TFetchRequest& request, TFetchSink& sink);
void PutKBXCMDBDE(const TFetchRequest& request, TFetchSink& sink);

}  // namespace quotefetch
}  // namespace kestrin
