// The price-quote fetcher package.
#include "services/quotefetch/QuoteFetch.h"

#include "services/fetchkit/FetchKit.h"

namespace kestrin {
inline namespace quotefetch {

namespace {

constexpr const char* kLinkMark = "COR";

void FetchRecordTable(const TFetchRequest& request, TFetchSink& sink) {
  // With either list empty the sink receives nothing and no table is looked up.
  if (request.Codes.empty() || request.Items.empty()) return;
  fetch::FetchTable(request, sink, fetch::RecordTable(request), kLinkMark);
}

}  // namespace

void PutKBXBDE(const TFetchRequest& request, TFetchSink& sink) {
  FetchRecordTable(request, sink);
}

// Commodity quotes take the same path as series quotes, so a change to FetchRecordTable changes
// both.
void PutKBXCMDBDE(const TFetchRequest& request, TFetchSink& sink) {
  FetchRecordTable(request, sink);
}

}  // namespace quotefetch
}  // namespace kestrin
