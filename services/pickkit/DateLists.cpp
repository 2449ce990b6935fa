// The default date list of a table, the date-list editor, the range editor
// and the exchange's holidays read from a daily table.
#include "services/pickkit/DateLists.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/Dialogs.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TextUtil.h"
#include "services/datastore/DataStore.h"
#include "services/dialogkit/PluginDialog.h"

namespace kestrin {

namespace {

int RangeOf(const std::string& freq, const TDateRang& r) {
  if (freq == "W") return r.W;
  if (freq == "M") return r.M;
  if (freq == "Q") return r.Q;
  if (freq == "H") return 2 * r.Y;
  if (freq == "Y") return r.Y;
  return r.D;
}

// The date-list editor. The lines of both lists are keyed with the stored
// date texts they show.
class TDateListDialog : public dialogkit::TPluginDialog {
 public:
  TDateListDialog(const std::string& lang, const std::string& format, std::vector<std::string> all,
                  std::vector<std::string> chosen)
      : TPluginDialog(lang), format_(format), all_(std::move(all)), chosen_(std::move(chosen)) {
    Name = "frmDateList";
    Caption = Tr("日期設定", "Dates");
    SetClientSize(460, 360);
    auto* l1 = Make<TLabel>(this, "Label1", 10, 8, 180, 16);
    l1->Caption = Tr("可選日期", "Available dates");
    auto* l2 = Make<TLabel>(this, "Label2", 270, 8, 180, 16);
    l2->Caption = Tr("查詢日期", "Query dates");
    lstAll = Make<TListBox>(this, "lstAll", 10, 28, 180, 270);
    lstAll->MultiSelect = true;
    lstDates = Make<TListBox>(this, "lstDates", 270, 28, 180, 270);
    lstDates->MultiSelect = true;
    BitAdd = Make<TButton>(this, "BitAdd", 200, 80, 60, 28);
    BitAdd->Caption = Tr("加入>", "Add >");
    BitAdd->OnClick = [this](TObject*) { AddSelected(); };
    BitRemove = Make<TButton>(this, "BitRemove", 200, 120, 60, 28);
    BitRemove->Caption = Tr("<移除", "< Remove");
    BitRemove->OnClick = [this](TObject*) { RemoveSelected(); };
    BitClear = Make<TButton>(this, "BitClear", 200, 160, 60, 28);
    BitClear->Caption = Tr("清除", "Clear");
    BitClear->OnClick = [this](TObject*) {
      chosen_.clear();
      Show();
    };
    std::vector<std::string> shown;
    for (const auto& d : all_) shown.push_back(GetDateFormat(d, format_));
    lstAll->Items.Assign(shown, all_);
    lstAll->TopIndex = OpeningRow();
    Show();
  }
  const char* ClassName() const override { return "TDateListDialog"; }
  const std::vector<std::string>& Chosen() const { return chosen_; }

  TListBox* lstAll;
  TListBox* lstDates;
  TButton* BitAdd;
  TButton* BitRemove;
  TButton* BitClear;

 protected:
  bool Accept() override {
    if (chosen_.empty()) {
      Refuse(Tr("請選擇日期!", "Choose at least one date!"));
      return false;
    }
    return true;
  }

 private:
  void AddSelected() {
    for (int i = 0; i < lstAll->Items.Count(); ++i)
      if (lstAll->Selected(i) &&
          std::find(chosen_.begin(), chosen_.end(), all_[static_cast<size_t>(i)]) == chosen_.end())
        chosen_.push_back(all_[static_cast<size_t>(i)]);
    std::sort(chosen_.begin(), chosen_.end());
    Show();
  }
  void RemoveSelected() {
    for (int i = lstDates->Items.Count() - 1; i >= 0; --i)
      if (lstDates->Selected(i)) chosen_.erase(chosen_.begin() + i);
    Show();
  }
  void Show() {
    std::vector<std::string> shown;
    for (const auto& d : chosen_) shown.push_back(GetDateFormat(d, format_));
    lstDates->Items.Assign(shown, chosen_);
  }
  // The row the table's dates open at: a little above the first chosen date,
  // or, with none chosen, the most recent dates at the foot of the list.
  int OpeningRow() const {
    constexpr int kRowsShown = 16, kAbove = 2;
    const int count = static_cast<int>(all_.size());
    if (!chosen_.empty()) {
      const auto first = std::min_element(chosen_.begin(), chosen_.end());
      const int at =
          static_cast<int>(std::lower_bound(all_.begin(), all_.end(), *first) - all_.begin());
      return std::clamp(at - kAbove, 0, std::max(0, count - 1));
    }
    return std::max(0, count - kRowsShown);
  }
  std::string format_;
  std::vector<std::string> all_;
  std::vector<std::string> chosen_;
};

// The range editor: five lengths, each a whole number from 1 to 9999.
class TRangeDialog : public dialogkit::TPluginDialog {
 public:
  TRangeDialog(const std::string& lang, const TDateRang& r) : TPluginDialog(lang), rang(r) {
    Name = "frmDateRange";
    Caption = Tr("設定日期期間", "Default date ranges");
    SetClientSize(300, 250);
    const char* zh[] = {"日資料(日)", "週資料(週)", "月資料(月)", "季資料(季)", "年資料(年)"};
    const char* en[] = {"Daily (days)", "Weekly (weeks)", "Monthly (months)",
                        "Quarterly (quarters)", "Yearly (years)"};
    const char* names[] = {"EditD", "EditW", "EditM", "EditQ", "EditY"};
    int values[] = {r.D, r.W, r.M, r.Q, r.Y};
    for (int i = 0; i < 5; ++i) {
      auto* l =
          Make<TLabel>(this, (std::string("Label") + "DWMQY"[i]).c_str(), 14, 16 + 34 * i, 150, 20);
      l->Caption = Tr(zh[i], en[i]);
      edits[i] = Make<TEdit>(this, names[i], 170, 14 + 34 * i, 80, 22);
      edits[i]->Text = std::to_string(values[i]);
    }
  }
  const char* ClassName() const override { return "TRangeDialog"; }
  TDateRang rang;
  TEdit* edits[5];

 protected:
  bool Accept() override {
    int v[5];
    for (int i = 0; i < 5; ++i)
      if (!TryStrToInt(edits[i]->Text, v[i]) || v[i] < 1 || v[i] > 9999) {
        Refuse(Tr("請輸入 1 至 9999 的整數!", "Enter a whole number from 1 to 9999!"));
        return false;
      }
    rang = {v[0], v[1], v[2], v[3], v[4]};
    return true;
  }
};

}  // namespace

bool IniExpDList(const std::string& freq, const std::string& dataFolder, const std::string& table,
                 TDateList& dates, const TDateRang& rang, const std::string& today) {
  dates.clear();
  try {
    auto store = TDataStore::OpenFolder(dataFolder);
    // Tables dated by announcement ("X") have no regular step: a count of the
    // latest dates would show most companies nothing. They take every date of
    // the last Y-range years instead, and the blank rows of a company's
    // table drop away.
    std::vector<std::string> found =
        freq == "X" ? store->Dates(table, GetDate(today, "Y", -std::max(1, rang.Y)), today)
                    : store->LastDates(table, std::max(1, RangeOf(freq, rang)), today);
    for (auto& d : found) dates.push_back({std::move(d), 1});
    return true;
  } catch (const std::exception& e) {
    ShowDataStoreError(e);
    return false;
  }
}

bool IniExpDList(const std::string& freq, const std::string& dataFolder, const std::string& table,
                 TDateList& dates, const TDateRang& rang) {
  return IniExpDList(freq, dataFolder, table, dates, rang, TodayText());
}

bool TableDateSpan(const std::string& dataFolder, const std::string& table, std::string& first,
                   std::string& last) {
  const std::vector<std::string> all = TDataStore::OpenFolder(dataFolder)->Dates(table);
  if (all.empty() || all.front().empty()) return false;
  first = all.front();
  last = all.back();
  return true;
}

void ExpDateList(const std::string& lang, const std::string& freq, const std::string& dateFormat,
                 const std::string& dataFolder, const std::string& table, TDateList& dates,
                 const TDateRang& rang) {
  std::vector<std::string> all;
  try {
    all = TDataStore::OpenFolder(dataFolder)->Dates(table);
  } catch (const std::exception& e) {
    ShowDataStoreError(e, lang);
    return;
  }
  std::vector<std::string> chosen;
  for (const auto& d : dates) chosen.push_back(d.Date);
  auto dialog =
      std::make_unique<TDateListDialog>(lang, dateFormat, std::move(all), std::move(chosen));
  if (dialog->ShowModal() != mrOk) return;
  dates.clear();
  for (const auto& d : dialog->Chosen()) dates.push_back({d, 1});
}

namespace {

// The weekdays from first to last on which the exchange was closed: days the
// daily table lacks although it holds days within three weeks before and
// after them. None when the table is not a daily one. Throws
// EDataStoreError when the store cannot be read.
std::vector<std::string> StoreHolidays(const std::string& dataFolder, const std::string& table,
                                       const std::string& first, const std::string& last) {
  std::vector<std::string> holidays;
  if (first.size() != 8 || last.size() != 8) return holidays;
  auto store = TDataStore::OpenFolder(dataFolder);
  if (!store->HasTable(table) || store->Table(table).Freq != "D") return holidays;
  const std::vector<std::string> open =
      store->Dates(table, GetDate(first, "D", -21), GetDate(last, "D", 21));
  for (std::string d = first; d <= last; d = GetDate(d, "D", 1)) {
    const int y = StrToInt(d.substr(0, 4)), m = StrToInt(d.substr(4, 2)),
              day = StrToInt(d.substr(6, 2));
    const unsigned weekday =
        std::chrono::weekday(std::chrono::sys_days(std::chrono::year(y) / m / day)).iso_encoding();
    if (weekday >= 6 || std::binary_search(open.begin(), open.end(), d)) continue;
    const auto after = std::upper_bound(open.begin(), open.end(), d);
    const bool before = after != open.begin() && *(after - 1) >= GetDate(d, "D", -21);
    if (before && after != open.end() && *after <= GetDate(d, "D", 21)) holidays.push_back(d);
  }
  return holidays;
}

}  // namespace

THolidaySource TableHolidays(const std::string& dataFolder, const std::string& table,
                             const std::string& lang) {
  if (table.empty()) return {};
  // Shared by the copies the calendar keeps: once the store failed and the
  // user was told, the calendar asks no more.
  auto failed = std::make_shared<bool>(false);
  return [=](const std::string& first, const std::string& last) {
    if (*failed) return std::vector<std::string>{};
    try {
      return StoreHolidays(dataFolder, table, first, last);
    } catch (const std::exception& e) {
      *failed = true;
      ShowDataStoreError(e, lang);
      return std::vector<std::string>{};
    }
  };
}

void SetDRngShow(const std::string& lang, TDateRang& rang) {
  auto dialog = std::make_unique<TRangeDialog>(lang, rang);
  if (dialog->ShowModal() == mrOk) rang = dialog->rang;
}

}  // namespace kestrin
