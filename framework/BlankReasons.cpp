// Blanks that say why: the reason a blank data cell of a dated table holds no
// value, from what the data store knows of the trading calendar, the code's
// listing and its suspensions. The cell's code and date follow from the
// layout the fetch wrote the master grid in.
#include <sstream>

#include "framework/ModuleForm.h"
#include "platform/SysUtils.h"
#include "services/datastore/DataStore.h"

namespace kestrin {

std::string TModuleForm::BlankReason(int col, int row) const {
  if (!FdGRID || !MGrid || !ResultShown()) return {};
  std::string code, date;
  if (!Table.BlankCellKey(col, row, code, date)) return {};
  TBlankCause cause = TBlankCause::Unknown;
  if (!blankStoreError_.empty())
    return Txt("無法取得原因: ", "No reason available: ") + blankStoreError_;
  try {
    if (!blankStore_ || blankStoreFolder_ != GsDbfPath) {
      blankStore_ = TDataStore::OpenFolder(GsDbfPath);
      blankStoreFolder_ = GsDbfPath;
    }
    // The table the fetch read: the entry's, or the one its records name.
    std::string table = TableName;
    if (!blankStore_->HasTable(table) && !Query.ItemList.empty())
      table = Query.ItemList.front().Field;
    if (!blankStore_->HasTable(table)) table = Table.FetchedFor().Codes.front().Kind;
    if (!blankStore_->HasTable(table)) return {};
    cause = blankStore_->BlankCause(table, code, date);
  } catch (const std::exception& e) {
    // A store that cannot answer says why in place of the reason, on one line.
    blankStore_.reset();
    blankStoreError_ = DataStoreErrorText(e, Query.LangCode);
    for (size_t at; (at = blankStoreError_.find('\n')) != std::string::npos;)
      blankStoreError_.replace(at, 1, " / ");
    return Txt("無法取得原因: ", "No reason available: ") + blankStoreError_;
  }
  switch (cause) {
    case TBlankCause::Weekend:
      return Txt("非交易日(週末)", "Not a trading day (weekend)");
    case TBlankCause::Holiday:
      return Txt("非交易日(假日)", "Not a trading day (holiday)");
    case TBlankCause::Suspended:
      return Txt("停牌", "Suspended");
    // A fund is launched and wound up rather than listed and delisted.
    case TBlankCause::NotYetListed:
      return module_.Code == "SFU" ? Txt("尚未成立", "Not yet launched")
                                   : Txt("尚未上市", "Not yet listed");
    case TBlankCause::Delisted:
      return module_.Code == "SFU" ? Txt("已終止", "Already wound up")
                                   : Txt("已下市", "Already delisted");
    case TBlankCause::NoReport:
      return Txt("該期無報告", "No report for that period");
    case TBlankCause::Unknown:
      break;
  }
  return {};
}

std::string TModuleForm::BlankReasonsText() const {
  std::ostringstream os;
  if (!ResultShown()) return os.str();
  for (int r = 1; r < FdGRID->RowCount(); ++r)
    for (int c = 1; c < FdGRID->ColCount(); ++c) {
      const std::string reason = BlankReason(c, r);
      if (!reason.empty())
        os << c << ' ' << r << '\t' << FdGRID->Cell(0, r) << '\t' << FdGRID->Cell(c, 0) << '\t'
           << reason << '\n';
    }
  return os.str();
}

}  // namespace kestrin
