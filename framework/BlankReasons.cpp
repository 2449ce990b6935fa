// Blanks that say why: the reason a blank data cell of a dated table holds no
// value, from what the data store knows of the trading calendar, the code's
// listing and its suspensions. The cell's code and date follow from the
// layout the fetch wrote the master grid in.
#include <sstream>

#include "framework/ModuleForm.h"
#include "platform/SysUtils.h"
#include "services/datastore/DataStore.h"

namespace kestrin {

namespace {

bool BlankText(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A page position of the combo index, or the default when it lies outside.
size_t PagePick(int combo, size_t count, bool lastByDefault) {
  if (combo >= 0 && static_cast<size_t>(combo) < count) return static_cast<size_t>(combo);
  return lastByDefault ? count - 1 : 0;
}

}  // namespace

bool TModuleForm::CellCodeAndDate(int masterCol, int masterRow, std::string& code,
                                  std::string& date) const {
  const TCorList& codes = fetchedFor_.Codes;
  const TDateList& dates = fetchedFor_.Dates;
  if (codes.empty() || masterCol < 3 || masterRow < 3) return false;
  const size_t row = static_cast<size_t>(masterRow - 3), col = static_cast<size_t>(masterCol - 3);
  auto codeAt = [&](size_t k) {
    if (k >= codes.size()) return false;
    code = codes[k].Code;
    return true;
  };
  // A date line carries its date text as stored in both title columns (rows).
  const std::string rowDate(MGrid->Cell(1, masterRow)), colDate(MGrid->Cell(masterCol, 1));
  switch (Query.LayoutCode) {
    case 0:  // code page; dates down
      date = rowDate;
      return codeAt(PagePick(fetchedFor_.Page, codes.size(), false));
    case 1:  // code page; dates across
      date = colDate;
      return codeAt(PagePick(fetchedFor_.Page, codes.size(), false));
    case 10:  // item page; dates down, codes across
      date = rowDate;
      return codeAt(col);
    case 11:  // item page; codes down, dates across
      date = colDate;
      return codeAt(row);
    case 20:
    case 21:  // date page; codes down (20) or across (21)
      if (dates.empty()) return false;
      date = dates[PagePick(fetchedFor_.Page, dates.size(), true)].Date;
      return codeAt(Query.LayoutCode == 20 ? row : col);
    case 30:
    case 31: {  // every code's dates one below the other (30) or across (31)
      if (dates.empty()) return false;
      const size_t k = Query.LayoutCode == 30 ? row : col;
      if (k / dates.size() >= codes.size()) return false;
      date = dates[k % dates.size()].Date;
      return codeAt(k / dates.size());
    }
    default:
      return false;
  }
}

std::string TModuleForm::BlankReason(int col, int row) const {
  if (!FdGRID || !MGrid || !ResultShown()) return {};
  const int mc = MasterCol(col), mr = MasterRow(row);
  if (mc < 3 || mr < 3 || mc >= MGrid->ColCount() || mr >= MGrid->RowCount() ||
      !BlankText(MGrid->Cell(mc, mr)))
    return {};
  std::string code, date;
  if (!CellCodeAndDate(mc, mr, code, date)) return {};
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
    if (!blankStore_->HasTable(table)) table = fetchedFor_.Codes.front().Kind;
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
