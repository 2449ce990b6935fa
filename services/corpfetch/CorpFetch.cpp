// The listed-company fetcher package. The data store keeps every table in one
// form (code, item, date, value), so all six operations are the one writer of
// FetchKit; the table's catalogue entry says whether it has dates, and the
// view option picks the statement basis. The frequency code is the entry's;
// the table's own frequency in the catalogue is the one that counts.
#include "services/corpfetch/CorpFetch.h"

#include "services/fetchkit/FetchKit.h"

namespace kestrin {
inline namespace corpfetch {

namespace {
constexpr const char* kLinkMark = "COR";
}

void PUTNODBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table) {
  fetch::FetchTable(request, sink, table, kLinkMark);
}

void PUTFSHLRBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                 const std::string& freq) {
  fetch::FetchTable(request, sink, table, kLinkMark);
}

void PUTEXKBXBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                 const std::string& freq) {
  fetch::FetchTable(request, sink, table, kLinkMark);
}

void PUTFINBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
               const std::string& freq) {
  fetch::FetchTable(request, sink, table, kLinkMark);
}

void PUTFINBDE1(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                const std::string& freq) {
  fetch::FetchTable(request, sink, table, kLinkMark);
}

void PUTRATBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
               const std::string& freq) {
  fetch::FetchTable(request, sink, table, kLinkMark);
}

}  // namespace corpfetch
}  // namespace kestrin
