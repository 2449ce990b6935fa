// pkDate: the date picker. A calendar for the entry's frequency opens on the
// initial date: a month of day buttons for days and weeks, the months,
// quarters or half-years of a year, or the year alone. It answers the chosen
// date text in the frequency's form — YYYYMMDD for days ("D", "X"), the
// Friday that names the week for weeks ("W"), YYYYMM of the period's last
// month for months, quarters and half-years ("M", "Q", "H"), YYYY for years
// ("Y") — or an empty text when the user cancels.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "contracts/Plugins.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/coreutil/TradingCalendar.h"
#include "services/dialogkit/PluginDialog.h"

namespace kestrin {
namespace {

namespace chr = std::chrono;

enum class TPeriod { Day, Week, Month, Quarter, Half, Year };

TPeriod PeriodOf(char freq) {
  switch (freq) {
    case 'W':
      return TPeriod::Week;
    case 'M':
      return TPeriod::Month;
    case 'Q':
      return TPeriod::Quarter;
    case 'H':
      return TPeriod::Half;
    case 'Y':
      return TPeriod::Year;
    default:
      return TPeriod::Day;  // "D", "X" and unknown codes name days
  }
}

// Months a period covers: the radio items of the month-like calendars.
int MonthsPerItem(TPeriod p) {
  return p == TPeriod::Quarter ? 3 : p == TPeriod::Half ? 6 : 1;
}

int DaysInMonth(int y, int m) {
  return static_cast<int>(static_cast<unsigned>(
      chr::year_month_day_last(chr::year(y),
                               chr::month_day_last(chr::month(static_cast<unsigned>(m))))
          .day()));
}

// 0 for Monday .. 6 for Sunday.
int WeekdayIndex(int y, int m, int d) {
  chr::weekday wd{chr::sys_days(chr::year(y) / m / d)};
  return static_cast<int>((wd.c_encoding() + 6) % 7);
}

std::string Digits(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;
constexpr int kDayCells = 42;

class TCalendarDialog : public dialogkit::TPluginDialog {
 public:
  TCalendarDialog(const std::string& lang, char freq, const std::string& initial)
      : TPluginDialog(lang), period_(PeriodOf(freq)) {
    Caption = Tr("選擇日期", "Pick a Date");
    SetClientSize(320, 340);
    std::string start =
        CheckDate(Trim(initial), std::string(1, freq)) ? Trim(initial) : TodayText();
    year_ = StrToIntDef(start.substr(0, 4), 2000);
    month_ = start.size() >= 6 ? StrToIntDef(start.substr(4, 2), 1) : 12;
    day_ = start.size() >= 8 ? StrToIntDef(start.substr(6, 2), 1) : 1;
    // A quarter or half-year is named by its last month.
    int k = MonthsPerItem(period_);
    month_ = ((month_ - 1) / k + 1) * k;
    firstYear_ = std::min(kFirstYear, year_);
    lastYear_ = std::max(kLastYear, year_);

    BitPrior = Make<TButton>(this, "BitPrior", 12, 10, 30, 24);
    BitPrior->Caption = "◀";
    BitPrior->OnClick = [this](TObject*) { Step(-1); };
    cmbYear = Make<TComboBox>(this, "cmbYear", 48, 10, 100, 24);
    cmbYear->Style = TComboBoxStyle::csDropDownList;
    for (int y = firstYear_; y <= lastYear_; ++y) cmbYear->Items.Add(IntToStr(y) + Tr(" 年", ""));
    cmbYear->OnClick = [this](TObject*) {
      if (cmbYear->ItemIndex >= 0) SetYearMonth(firstYear_ + cmbYear->ItemIndex, month_);
    };
    BitNext = Make<TButton>(this, "BitNext", 278, 10, 30, 24);
    BitNext->Caption = "▶";
    BitNext->OnClick = [this](TObject*) { Step(+1); };

    if (period_ == TPeriod::Day || period_ == TPeriod::Week) {
      BuildMonthCalendar();
    } else if (period_ != TPeriod::Year) {
      BuildPeriodChoice();
    }
    labChosen = Make<TLabel>(this, "labChosen", 12, 262, 296, 24);
    ShowChoice();
  }
  const char* ClassName() const override { return "TCalendarDialog"; }

  std::string Answer;  // the date text after OK

  // Owned by the form.
  TButton* BitPrior;
  TButton* BitNext;
  TComboBox* cmbYear;
  TComboBox* cmbMonth = nullptr;     // days and weeks
  TRadioGroup* rdoPeriod = nullptr;  // months, quarters and half-years
  TLabel* labChosen;
  std::vector<TButton*> dayButtons;  // days and weeks: BitDay00 .. BitDay41

 protected:
  bool Accept() override {
    Answer = ChosenText();
    return true;
  }

 private:
  void BuildMonthCalendar() {
    cmbMonth = Make<TComboBox>(this, "cmbMonth", 154, 10, 118, 24);
    cmbMonth->Style = TComboBoxStyle::csDropDownList;
    static const char* kMonthsE[] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};
    for (int m = 1; m <= 12; ++m)
      cmbMonth->Items.Add(Chinese() ? IntToStr(m) + " 月" : kMonthsE[m - 1]);
    cmbMonth->OnClick = [this](TObject*) {
      if (cmbMonth->ItemIndex >= 0) SetYearMonth(year_, cmbMonth->ItemIndex + 1);
    };
    static const char* kDaysC[] = {"一", "二", "三", "四", "五", "六", "日"};
    static const char* kDaysE[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    // Each weekday's name centred over its column of day buttons.
    for (int c = 0; c < 7; ++c) {
      std::string name = "labDay" + IntToStr(c);
      auto* lab = Make<TLabel>(this, name.c_str(), 12 + c * 42, 42, 40, 18);
      lab->AutoSize = false;
      lab->Alignment = taCenter;
      lab->Caption = Chinese() ? kDaysC[c] : kDaysE[c];
      if (c >= 5) lab->Font.SetColor(kClosedColour);
    }
    for (int i = 0; i < kDayCells; ++i) {
      std::string name = "BitDay" + Digits(i, 2);
      auto* b = Make<TButton>(this, name.c_str(), 12 + (i % 7) * 42, 62 + (i / 7) * 32, 40, 30);
      b->OnClick = [this, b](TObject*) {
        day_ = StrToInt(b->Caption());
        ShowChoice();
      };
      dayButtons.push_back(b);
    }
  }

  void BuildPeriodChoice() {
    rdoPeriod = Make<TRadioGroup>(this, "rdoPeriod", 12, 42, 296, 210);
    static const char* kMonthsE[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (period_ == TPeriod::Month) {
      rdoPeriod->Caption = Tr("月份", "Month");
      rdoPeriod->Columns = 3;
      for (int m = 1; m <= 12; ++m)
        rdoPeriod->Items.Add(Chinese() ? IntToStr(m) + " 月" : kMonthsE[m - 1]);
    } else if (period_ == TPeriod::Quarter) {
      rdoPeriod->Caption = Tr("季", "Quarter");
      rdoPeriod->Columns = 2;
      for (const char* q : {"第一季", "第二季", "第三季", "第四季"}) rdoPeriod->Items.Add(q);
      if (!Chinese()) rdoPeriod->Items.Assign({"Q1", "Q2", "Q3", "Q4"});
    } else {
      rdoPeriod->Caption = Tr("半年", "Half-year");
      rdoPeriod->Columns = 2;
      rdoPeriod->Items.Assign(Chinese() ? std::vector<std::string>{"上半年", "下半年"}
                                        : std::vector<std::string>{"H1", "H2"});
    }
    rdoPeriod->SetItemIndex((month_ - 1) / MonthsPerItem(period_));
    rdoPeriod->OnClick = [this](TObject*) {
      if (rdoPeriod->ItemIndex() >= 0)
        month_ = (rdoPeriod->ItemIndex() + 1) * MonthsPerItem(period_);
      ShowChoice();
    };
  }

  // Prior and next: a month for day calendars, a year otherwise.
  void Step(int by) {
    if (period_ == TPeriod::Day || period_ == TPeriod::Week) {
      int m = year_ * 12 + (month_ - 1) + by;
      SetYearMonth(m / 12, m % 12 + 1);
    } else {
      SetYearMonth(year_ + by, month_);
    }
  }

  void SetYearMonth(int y, int m) {
    if (y < firstYear_ || y > lastYear_) return;
    year_ = y;
    month_ = m;
    if (period_ == TPeriod::Day || period_ == TPeriod::Week)
      day_ = std::min(day_, DaysInMonth(y, m));
    ShowChoice();
  }

  // Puts the chosen date into the controls.
  void ShowChoice() {
    cmbYear->SetItemIndex(year_ - firstYear_);
    if (cmbMonth) {
      cmbMonth->SetItemIndex(month_ - 1);
      int first = WeekdayIndex(year_, month_, 1);
      int days = DaysInMonth(year_, month_);
      if (holidaysOf_ != year_ * 100 + month_) {
        // The exchange's holidays of the month shown, read once a month.
        holidaysOf_ = year_ * 100 + month_;
        holidays_ = ExchangeHolidays(Digits(year_, 4) + Digits(month_, 2) + "01",
                                     Digits(year_, 4) + Digits(month_, 2) + Digits(days, 2));
      }
      for (int i = 0; i < kDayCells; ++i) {
        int d = i - first + 1;
        TButton* b = dayButtons[static_cast<size_t>(i)];
        b->Visible = d >= 1 && d <= days;
        b->Caption = b->Visible ? IntToStr(d) : std::string();
        MarkDay(*b, d);
      }
    }
    labChosen->Caption = Tr("選擇: ", "Chosen: ") + ChosenText();
  }

  // The chosen day stands out; weekends and the exchange's holidays read in
  // red, a holiday on a tinted face, and its tooltip says what it is.
  void MarkDay(TButton& b, int d) {
    const std::string date = Digits(year_, 4) + Digits(month_, 2) + Digits(std::max(d, 1), 2);
    const bool weekend = d >= 1 && WeekdayIndex(year_, month_, d) >= 5;
    const bool holiday = std::binary_search(holidays_.begin(), holidays_.end(), date);
    const bool chosen = d == day_;
    b.Font.SetStyle(chosen ? fsBold : 0);
    b.Font.SetColor(chosen ? clWhite : weekend || holiday ? kClosedColour : clWindowText);
    b.Color = chosen ? kChosenColour : holiday ? kHolidayFace : clBtnFace;
    b.Hint = holiday   ? Tr("非交易日(假日)", "Not a trading day (holiday)")
             : weekend ? Tr("非交易日(週末)", "Not a trading day (weekend)")
                       : std::string();
    b.ShowHint = holiday || weekend;
  }

  // The chosen date in the frequency's form.
  std::string ChosenText() const {
    switch (period_) {
      case TPeriod::Day:
        return Digits(year_, 4) + Digits(month_, 2) + Digits(day_, 2);
      case TPeriod::Week: {
        // A week runs Monday to Sunday and is named by its Friday.
        chr::sys_days day = chr::sys_days(chr::year(year_) / month_ / day_);
        chr::year_month_day friday{day + chr::days(4 - WeekdayIndex(year_, month_, day_))};
        return Digits(static_cast<int>(friday.year()), 4) +
               Digits(static_cast<int>(static_cast<unsigned>(friday.month())), 2) +
               Digits(static_cast<int>(static_cast<unsigned>(friday.day())), 2);
      }
      case TPeriod::Month:
      case TPeriod::Quarter:
      case TPeriod::Half:
        return Digits(year_, 4) + Digits(month_, 2);
      case TPeriod::Year:
        return Digits(year_, 4);
    }
    return std::string();
  }

  static constexpr TColor kClosedColour = RGB(200, 30, 30);
  static constexpr TColor kChosenColour = RGB(0, 90, 170);
  static constexpr TColor kHolidayFace = RGB(255, 228, 228);

  TPeriod period_;
  int year_ = 2000, month_ = 1, day_ = 1;
  int holidaysOf_ = 0;  // the month (YYYYMM) holidays_ lists
  std::vector<std::string> holidays_;
  int firstYear_ = kFirstYear, lastYear_ = kLastYear;
};

class TFDCalrClass : public TFDCalr_Cls {
 public:
  using TFDCalr_Cls::TFDCalr_Cls;
  const char* ClassName() const override { return "TFDCalrClass"; }

  std::string PickDate(char freq, const std::string& lang, const std::string& initial) override {
    TCalendarDialog dialog(lang, freq, initial);
    if (dialog.ShowModal() != mrOk) return std::string();
    return dialog.Answer;
  }
};

KESTRIN_REGISTER_CLASS(TFDCalrClass, "TFDCalrClass")

}  // namespace
}  // namespace kestrin
