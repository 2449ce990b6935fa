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

void PUTNODBDE(const TFetchArgList& args, const std::string& table) {
  fetch::FillMasterGrid(args, table, kLinkMark);
}

void PUTFSHLRBDE(const TFetchArgList& args, const std::string& table, const std::string& freq) {
  fetch::FillMasterGrid(args, table, kLinkMark);
}

void PUTEXKBXBDE(const TFetchArgList& args, const std::string& table, const std::string& freq) {
  fetch::FillMasterGrid(args, table, kLinkMark);
}

void PUTFINBDE(const TFetchArgList& args, const std::string& table, const std::string& freq) {
  fetch::FillMasterGrid(args, table, kLinkMark);
}

void PUTFINBDE1(const TFetchArgList& args, const std::string& table, const std::string& freq) {
  fetch::FillMasterGrid(args, table, kLinkMark);
}

void PUTRATBDE(const TFetchArgList& args, const std::string& table, const std::string& freq) {
  fetch::FillMasterGrid(args, table, kLinkMark);
}

}  // namespace corpfetch
}  // namespace kestrin
