// The table writer of the fetcher packages.
#include "services/fetchkit/FetchKit.h"

#include <algorithm>
#include <exception>
#include <map>

#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"
#include "services/datastore/DataStore.h"

namespace kestrin::fetch {

namespace {

// What runs along a line of the table, or lies on the page.
enum TDim { kNone = -1, kCode, kItem, kDate, kCodeDate };

struct TLayout {
  TDim Page, Rows, Cols;
};

TLayout LayoutOf(int code) {
  switch (code) {
    case 0:
      return {kCode, kDate, kItem};
    case 1:
      return {kCode, kItem, kDate};
    case 10:
      return {kItem, kDate, kCode};
    case 11:
      return {kItem, kCode, kDate};
    case 20:
      return {kDate, kCode, kItem};
    case 21:
      return {kDate, kItem, kCode};
    case 30:
      return {kNone, kCodeDate, kItem};
    case 31:
      return {kNone, kItem, kCodeDate};
    default:
      throw Exception("Layout code " + std::to_string(code) + " is not known");
  }
}

// An item of the fetch: the record picked, what is read for it and how its
// cells are typed and marked.
struct TItemLine {
  const TEdbRec* Rec;
  std::string Read;  // item code read from the table; empty reads nothing
  std::string Type;
  bool Link = false;
};

// A date line: its title (the date text as listed) and the date read.
struct TDateLine {
  std::string Text, Read;
};

std::string ItemTitle(const TEdbRec& r, bool chinese) {
  const std::string& name = chinese ? r.NameC : r.NameE;
  const std::string& qual = chinese ? r.QualC : r.QualE;
  return Trim(qual).empty() ? name : name + "(" + qual + ")";
}

// Days since 1970-01-01 of a YYYYMMDD text; false for any other text.
bool DayNumber(const std::string& s, long& days) {
  if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  long y = std::stol(s.substr(0, 4));
  const long m = std::stol(s.substr(4, 2)), d = std::stol(s.substr(6, 2));
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  days = era * 146097 + doe - 719468;
  return true;
}

// Weeks run Monday to Sunday; 1970-01-01 was a Thursday.
long WeekOf(long days) {
  const long shifted = days + 3;
  return shifted >= 0 ? shifted / 7 : (shifted - 6) / 7;
}

// The dates to read for the listed dates of a weekly table: the listed date
// when the table holds it, else the table's date in the same week.
void MatchWeeks(const TDataStore& store, const std::string& table, std::vector<TDateLine>& dates) {
  std::vector<std::string> listed;
  for (const auto& d : dates) listed.push_back(d.Text);
  std::sort(listed.begin(), listed.end());
  const std::string lo = GetDate(listed.front(), "D", -6), hi = GetDate(listed.back(), "D", 6);
  if (lo.empty() || hi.empty()) return;
  const std::vector<std::string> stored = store.Dates(table, lo, hi);
  std::map<long, std::string> byWeek;
  for (const auto& s : stored) {
    long n;
    if (DayNumber(s, n)) byWeek[WeekOf(n)] = s;
  }
  for (auto& d : dates) {
    long n;
    if (std::binary_search(stored.begin(), stored.end(), d.Text) || !DayNumber(d.Text, n)) continue;
    auto it = byWeek.find(WeekOf(n));
    if (it != byWeek.end()) d.Read = it->second;
  }
}

// Text split into lines at line breaks and after each sentence or clause
// mark: the full stop "。", a semicolon or comma of full width, a semicolon,
// and a comma that no digit follows ("1,234" stays whole). Empty lines are
// dropped.
std::vector<std::string> SplitLines(const std::string& text) {
  static const std::string kMarks[] = {
      "。", "\xEF\xBC\x9B", "\xEF\xBC\x8C"};  // full stop, full-width semicolon and comma
  std::vector<std::string> out;
  std::string line;
  auto flush = [&] {
    if (!Trim(line).empty()) out.push_back(line);
    line.clear();
  };
  for (size_t k = 0; k < text.size();) {
    const char ch = text[k];
    if (ch == '\n' || ch == '\r') {
      flush();
      ++k;
      continue;
    }
    auto mark = std::find_if(std::begin(kMarks), std::end(kMarks), [&](const std::string& m) {
      return text.compare(k, m.size(), m) == 0;
    });
    if (mark != std::end(kMarks)) {
      line += *mark;
      k += mark->size();
      flush();
      continue;
    }
    line += ch;
    ++k;
    const bool digitNext = k < text.size() && text[k] >= '0' && text[k] <= '9';
    if (ch == ';' || (ch == ',' && !digitNext)) flush();
  }
  flush();
  return out;
}

// cols × rows empty texts with the option script in (0, 0).
TCellBlock EmptyTable(const std::string& option, size_t cols, size_t rows) {
  TCellBlock t(static_cast<int>(cols), static_cast<int>(rows));
  t.SetCell(0, 0, option);
  return t;
}

class TTableWriter {
 public:
  TTableWriter(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
               const std::string& linkMark, TFetchShape shape)
      : request_(request), sink_(sink), table_(table), linkMark_(linkMark), shape_(shape) {}

  void Run() {
    // While the store waits for a database server, the sink is asked now and
    // then whether to stop (a window lets its Cancel button reach the
    // running statement there).
    auto store = TDataStore::OpenFolder(request_.DataFolder, [this] { return AskStop(); });
    const TDataTable& t = store->Table(table_);
    descC_ = t.DescC;
    descE_ = t.DescE;
    layout_ = LayoutOf(request_.LayoutCode);
    // Texts are split only in tables without dates.
    dated_ = t.Dated && shape_ == TFetchShape::Values;
    if (!SelectPage()) return;
    ResolveItems(*store);
    if (dated_ && t.Freq == "W") MatchWeeks(*store, table_, dates_);

    TSliceRequest request{table_, {}, {}, {}};
    for (const TCorRec* c : codes_) request.Codes.push_back(c->Code);
    for (const auto& i : items_) request.Items.push_back(i.Read);
    for (const auto& d : dates_) request.Dates.push_back(d.Read);

    if (shape_ == TFetchShape::Lines) {
      const TValueSlice slice = store->Fetch(request);
      WriteLines(slice);
      sink_.Table(std::move(cells_));
      return;
    }
    Size();
    // Code by code: the sink hears each code come in and may stop the fetch
    // between two codes. A stopped fetch keeps the codes that came in; the
    // others stay blank.
    const size_t total = codes_.size();
    sink_.Progress(0, total);
    store->FetchByCode(
        request, [&](size_t c, size_t i, size_t d, std::string_view v) { SetValue(c, i, d, v); },
        [&](size_t c) {
          codesIn_ = c + 1;
          sink_.Progress(codesIn_, total);
          return AskStop();
        });
    // A fetch stopped before its first code has no table to show.
    if (stopped_ && codesIn_ == 0) cells_ = EmptyTable(request_.OptionScript, 4, 4);
    sink_.Table(std::move(cells_));
  }

 private:
  // Asks the sink whether to stop; once it said so, the answer stays.
  bool AskStop() {
    stopped_ = stopped_ || sink_.StopRequested();
    return stopped_;
  }

  // Restricts the lists to the page; false when a list is empty.
  bool SelectPage() {
    const int combo = request_.ComboIndex;
    auto pick = [&](size_t n, bool lastByDefault) -> size_t {
      if (combo >= 0 && static_cast<size_t>(combo) < n) return static_cast<size_t>(combo);
      return lastByDefault ? n - 1 : 0;
    };
    const std::span<const TCorRec> codes = request_.Codes;
    const std::span<const TEdbRec> items = request_.Items;
    if (codes.empty() || items.empty()) return false;
    if (layout_.Page == kCode) {
      codes_.push_back(&codes[pick(codes.size(), false)]);
    } else {
      for (const auto& c : codes) codes_.push_back(&c);
    }
    if (layout_.Page == kItem) {
      itemRecs_.push_back(&items[pick(items.size(), false)]);
    } else {
      for (const auto& i : items) itemRecs_.push_back(&i);
    }
    if (!dated_) {
      dates_.push_back({"", ""});  // the one line of a table without dates
      return true;
    }
    const std::span<const TDateRec> dates = request_.Dates;
    if (dates.empty()) return false;
    if (layout_.Page == kDate) {
      const auto& d = dates[pick(dates.size(), true)];
      dates_.push_back({d.Date, d.Date});
    } else {
      for (const auto& d : dates) dates_.push_back({d.Date, d.Date});
    }
    return true;
  }

  // What is read for each item: the item itself, or its line in the
  // statement basis the view option names.
  void ResolveItems(const TDataStore& store) {
    const std::string& option = request_.ViewOption;
    const std::string basis = option == "合並" || option == "母公司" ? option : std::string();
    const std::vector<TDataItem> stored = store.Items(table_);
    std::map<std::string, const TDataItem*> byCode;
    for (const auto& s : stored) byCode.emplace(s.Item, &s);
    for (const TEdbRec* rec : itemRecs_) {
      TItemLine line{rec, rec->Code, rec->Type, false};
      auto it = byCode.find(rec->Code);
      if (it != byCode.end()) {
        const TDataItem* s = it->second;
        if (!basis.empty() && !s->Part.empty() && s->Part != basis) {
          auto other = std::find_if(stored.begin(), stored.end(), [&](const TDataItem& o) {
            return o.Part == basis && o.NameC == s->NameC && o.NameE == s->NameE;
          });
          s = other == stored.end() ? nullptr : &*other;
        }
        line.Read = s ? s->Item : std::string();
        if (s) line.Type = s->Type;
        line.Link = s && s->Link;
      }
      items_.push_back(std::move(line));
    }
  }

  size_t Lines(TDim dim) const {
    switch (dim) {
      case kCode:
        return codes_.size();
      case kItem:
        return items_.size();
      case kDate:
        return dates_.size();
      case kCodeDate:
        return codes_.size() * dates_.size();
      case kNone:
        break;
    }
    return 1;
  }

  static size_t Index(TDim dim, size_t c, size_t i, size_t d, size_t nd) {
    switch (dim) {
      case kCode:
        return c;
      case kItem:
        return i;
      case kDate:
        return d;
      case kCodeDate:
        return c * nd + d;
      case kNone:
        break;
    }
    return 0;
  }

  // Writes the value of code c, item i and date d into its cell.
  void SetValue(size_t c, size_t i, size_t d, std::string_view text) {
    const size_t nd = dates_.size();
    cells_.SetCell(static_cast<int>(3 + Index(layout_.Cols, c, i, d, nd)),
                   static_cast<int>(3 + Index(layout_.Rows, c, i, d, nd)), text);
  }

  // Titles (Chinese, English) of a date line.
  std::pair<std::string, std::string> DateTitles(size_t d) const {
    if (!dated_) return {descC_, descE_};
    return {dates_[d].Text, dates_[d].Text};
  }

  // Titles and the item position (or -1 when the line crosses every item) of line k.
  struct TLineInfo {
    std::string C, E;
    long Item = -1;
  };
  TLineInfo Line(TDim dim, size_t k) const {
    switch (dim) {
      case kCode:
        return {codes_[k]->NameC, codes_[k]->NameE};
      case kItem:
        return {ItemTitle(*items_[k].Rec, true), ItemTitle(*items_[k].Rec, false),
                static_cast<long>(k)};
      case kDate: {
        auto [c, e] = DateTitles(k);
        return {c, e};
      }
      case kCodeDate: {
        const TCorRec& code = *codes_[k / dates_.size()];
        if (!dated_) return {code.NameC, code.NameE};
        const std::string& date = dates_[k % dates_.size()].Text;
        return {code.NameC + " " + date, code.NameE + " " + date};
      }
      case kNone:
        break;
    }
    return {};
  }

  // The script of a line: its type when all its cells share one, then the link mark.
  std::string Script(long item) const {
    std::string type = uniformType_;
    bool link = allLink_;
    if (item >= 0) {
      type = items_[static_cast<size_t>(item)].Type;
      link = items_[static_cast<size_t>(item)].Link;
    }
    std::string s;
    if (!type.empty()) s += "FT" + type + ";";
    if (link) s += linkMark_ + ";";
    return s;
  }

  // Sizes the table and writes the titles and scripts.
  void Size() {
    uniformType_ = items_.front().Type;
    allLink_ = true;
    for (const auto& i : items_) {
      if (i.Type != uniformType_) uniformType_.clear();
      allLink_ = allLink_ && i.Link;
    }
    const std::string& option = request_.OptionScript;
    const size_t rows = Lines(layout_.Rows), cols = Lines(layout_.Cols);
    cells_ = EmptyTable(
        uniformType_.empty() ? option : EnCodeScript(option, "FT", "FT" + uniformType_ + ";"),
        3 + std::max<size_t>(cols, 1), 3 + std::max<size_t>(rows, 1));

    TLineInfo corner;
    switch (layout_.Page) {
      case kCode:
        corner = Line(kCode, 0);
        break;
      case kItem:
        corner = Line(kItem, 0);
        break;
      case kDate:
        corner = Line(kDate, 0);
        break;
      default:
        corner = {descC_, descE_};
        break;
    }
    cells_.SetCell(1, 1, corner.C);
    cells_.SetCell(2, 2, corner.E);
    // Every line that does not cross one item has the same script, written
    // once and shared by every cell that holds it.
    const std::string common = Script(-1);
    commonAt_ = {-1, -1};
    for (size_t k = 0; k < cols; ++k) WriteLine(layout_.Cols, k, common, false);
    for (size_t k = 0; k < rows; ++k) WriteLine(layout_.Rows, k, common, true);
  }

  // Writes the script and the two titles of line k (a row with byRow, else a
  // column) into their cells. A line of a code and a date (a million of them
  // in a long daily query) gets its titles written straight into the table.
  void WriteLine(TDim dim, size_t k, const std::string& common, bool byRow) {
    const int at = static_cast<int>(3 + k);
    auto put = [&](int part, auto... texts) {
      if (byRow)
        cells_.SetCellJoined(part, at, {texts...});
      else
        cells_.SetCellJoined(at, part, {texts...});
    };
    auto putScript = [&](const std::string& script) {
      const std::pair<int, int> cell = byRow ? std::pair{0, at} : std::pair{at, 0};
      if (script == common && commonAt_.first >= 0)
        return cells_.CopyCell(cell.first, cell.second, cells_, commonAt_.first, commonAt_.second);
      put(0, std::string_view(script));
      if (script == common) commonAt_ = cell;
    };
    if (dim == kCodeDate && dated_) {
      const size_t nd = dates_.size();
      const TCorRec& code = *codes_[k / nd];
      const std::string_view date = dates_[k % nd].Text;
      putScript(common);
      put(1, std::string_view(code.NameC), std::string_view(" "), date);
      put(2, std::string_view(code.NameE), std::string_view(" "), date);
      return;
    }
    const TLineInfo l = Line(dim, k);
    putScript(l.Item < 0 ? common : Script(l.Item));
    put(1, std::string_view(l.C));
    put(2, std::string_view(l.E));
  }

  // Texts split into lines, which take the place of the dates (whole texts
  // when the dates are on the page).
  void WriteLines(const TValueSlice& slice) {
    std::vector<std::vector<std::string>> pieces(slice.CodeCount() * slice.ItemCount());
    size_t lines = 1;
    for (size_t c = 0; c < slice.CodeCount(); ++c)
      for (size_t i = 0; i < slice.ItemCount(); ++i) {
        if (!slice.Has(c, i, 0)) continue;
        auto& p = pieces[c * slice.ItemCount() + i];
        p = layout_.Page == kDate ? std::vector<std::string>{slice.Value(c, i, 0)}
                                  : SplitLines(slice.Value(c, i, 0));
        lines = std::max(lines, p.size());
      }
    dates_.assign(lines, TDateLine{});
    Size();
    sink_.Progress(0, slice.CodeCount());
    for (size_t c = 0; c < slice.CodeCount(); ++c) {
      for (size_t i = 0; i < slice.ItemCount(); ++i) {
        auto& p = pieces[c * slice.ItemCount() + i];
        for (size_t k = 0; k < p.size(); ++k) SetValue(c, i, k, p[k]);
      }
      sink_.Progress(c + 1, slice.CodeCount());
    }
  }

  const TFetchRequest& request_;
  TFetchSink& sink_;
  std::string table_, linkMark_;
  TFetchShape shape_;
  TCellBlock cells_;                      // the table as it is written
  std::pair<int, int> commonAt_{-1, -1};  // the first cell that holds the common script
  bool stopped_ = false;
  size_t codesIn_ = 0;
  TLayout layout_{};
  bool dated_ = false;
  std::string descC_, descE_;
  std::vector<const TCorRec*> codes_;
  std::vector<const TEdbRec*> itemRecs_;
  std::vector<TItemLine> items_;
  std::vector<TDateLine> dates_;
  std::string uniformType_;
  bool allLink_ = false;
};

}  // namespace

void FetchTable(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                const std::string& linkMark, TFetchShape shape) {
  try {
    TTableWriter(request, sink, table, linkMark, shape).Run();
  } catch (const std::exception& e) {
    sink.Table(EmptyTable(request.OptionScript, 4, 4));
    ShowDataStoreError(e, request.Lang);
  }
}

std::string RecordTable(const TFetchRequest& request) {
  if (!request.Items.empty() && !request.Items.front().Field.empty())
    return request.Items.front().Field;
  return request.Codes.empty() ? std::string() : request.Codes.front().Kind;
}

}  // namespace kestrin::fetch
