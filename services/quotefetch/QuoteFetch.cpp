// The price-quote fetcher package.
#include "services/quotefetch/QuoteFetch.h"

#include "services/fetchkit/FetchKit.h"

namespace kestrin {
inline namespace quotefetch {

namespace {

constexpr const char* kLinkMark = "COR";

void FetchRecordTable(const TFetchArgList& args) {
  if (args.Codes()->empty() || args.Items()->empty()) return;
  fetch::FillMasterGrid(args, fetch::RecordTable(args), kLinkMark);
}

}  // namespace

void PutKBXBDE(const TFetchArgList& args) {
  FetchRecordTable(args);
}

void PutKBXCMDBDE(const TFetchArgList& args) {
  FetchRecordTable(args);
}

}  // namespace quotefetch
}  // namespace kestrin
