// Data of the price series: commodity futures, stock indices, interest rates,
// exchange rates and macroeconomic indicators.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "data/SampleCalendar.h"
#include "data/SampleRandom.h"
#include "data/SampleWriter.h"

namespace kestrin::sample {

namespace {

// One trading day's bar; Day is the day number that DayText and PeriodText take, and Amount is
// volume times close.
struct TBar {
  int Day;
  double Open, High, Low, Close, Settle, Volume, Interest, Amount;
};

// Scales by 10^decimals, rounds half away from zero and scales back, e.g. RoundTo(3.14159, 2)
// gives round(314.159) = 314, then 3.14.
double RoundTo(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

// Daily bars of a futures contract or an index by a random walk.
std::vector<TBar> Bars(TSampleRandom& r, const TSeries& s, const std::vector<int>& days) {
  std::vector<TBar> out;
  // The walk starts from Base times a lognormal factor, so each series begins near Base but not
  // exactly on it.
  double pre = s.Base * std::exp(0.2 * r.Normal());
  // Volume centres on a level between 2e4 and 3.2e5, and open interest starts at one to two times
  // that level.
  const double volumeBase = 2e4 + r.Uniform() * 3e5;
  double interest = volumeBase * (1 + r.Uniform());
  for (int d : days) {
    const double g = s.Vol * r.Normal();
    // Close is a lognormal step from the previous close with standard deviation s.Vol.
    const double close = RoundTo(pre * std::exp(g), s.Decimals);
    const double open = RoundTo(pre * std::exp(0.3 * s.Vol * r.Normal()), s.Decimals);
    // The extra wick only pushes outward, and taking the max with open and close keeps high at or
    // above both; low below mirrors this.
    const double high = std::max(
        {open, close,
         RoundTo(std::max(open, close) * (1 + std::abs(r.Normal()) * s.Vol * 0.5), s.Decimals)});
    const double low = std::min(
        {open, close,
         RoundTo(std::min(open, close) * (1 - std::abs(r.Normal()) * s.Vol * 0.5), s.Decimals)});
    // Close counts twice, e.g. close 100, high 102, low 98 gives (200 + 102 + 98) / 4 = 100.
    const double settle = RoundTo((close * 2 + high + low) / 4, s.Decimals);
    const double volume = std::round(volumeBase * std::exp(0.4 * r.Normal()));
    // Open interest drifts slowly and never falls below 1000.
    interest = std::max(1000.0, std::round(interest * std::exp(0.03 * r.Normal())));
    out.push_back({d, open, high, low, close, settle, volume, interest, volume * close});
    // The next day's open and close both step from this close.
    pre = close;
  }
  return out;
}

using TWriters = std::map<std::string, std::unique_ptr<TFactWriter>>;

// Aggregates daily bars into periods named like the table's frequency.
void PutPeriods(TFactWriter& w, const std::string& code, const std::vector<TBar>& bars, char freq,
                const std::map<int, int>& weekEnd, int decimals, bool futures) {
  size_t i = 0;
  // The first period's PCTCHG is measured against the first bar's open, as there is no earlier
  // close.
  double prevClose = bars.empty() ? 0 : bars.front().Open;
  // Weekly periods are named by the last trading day of their week, so weekEnd must hold every
  // bar's WeekKey or at() throws.
  auto name = [&](int day) {
    return freq == 'W' ? DayText(weekEnd.at(WeekKey(day))) : PeriodText(freq, day);
  };
  // Bars must be in day order so that each period's bars are contiguous; each pass takes one run
  // of equal names.
  while (i < bars.size()) {
    const std::string p = name(bars[i].Day);
    size_t j = i;
    // Low starts huge so the first bar sets it; high starting at 0 assumes positive prices.
    double high = 0, low = 1e300, volume = 0;
    for (; j < bars.size() && name(bars[j].Day) == p; ++j) {
      high = std::max(high, bars[j].High);
      low = std::min(low, bars[j].Low);
      volume += bars[j].Volume;
    }
    // The inner loop always takes bar i, so j > i and j - 1 is valid.
    const TBar& last = bars[j - 1];
    w.Put(code, "OPEN", p, Fix(bars[i].Open, decimals));
    w.Put(code, "HIGH", p, Fix(high, decimals));
    w.Put(code, "LOW", p, Fix(low, decimals));
    w.Put(code, "CLOSE", p, Fix(last.Close, decimals));
    if (futures) {
      w.Put(code, "VOLUME", p, Fix(volume, 0));
      w.Put(code, "OI", p, Fix(last.Interest, 0));
    } else {
      w.Put(code, "PCTCHG", p, Fix((last.Close / prevClose - 1) * 100, 2));
    }
    prevClose = last.Close;
    i = j;
  }
}

// These codes are drawn as noise around Base rather than a growing level, and get no YOY.
bool IsRateLike(const std::string& code) {
  return code == "CPI" || code == "PPI" || code == "PMI" || code == "URATE" || code == "BIRTH";
}

}  // namespace

void WriteQuoteData(sqlite3* db, const TUniverse& u, uint64_t seed) {
  TWriters w;
  for (const auto& t : SampleTables())
    if (t.Module == "CEI") w[t.Name] = std::make_unique<TFactWriter>(db, t);
  const std::vector<int> calendar = TradingDays(u.FirstDay, u.LastDay);
  std::map<int, int> weekEnd;
  // Later days overwrite earlier ones, so each week key maps to its last trading day in the
  // calendar.
  for (int d : calendar) weekEnd[WeekKey(d)] = d;

  for (size_t si = 0; si < u.Series.size(); ++si) {
    const TSeries& s = u.Series[si];
    const std::string& code = s.Row.Code;
    // A stream per series index keeps each series' numbers independent of the others.
    TSampleRandom r(seed, "series-data", si);
    const std::string& cls = s.Row.Class;
    if (cls == "CMD") {
      std::vector<int> days = calendar;
      // E.g. code "CU2406" gives suffix "2406", delivery on day 15 of month 6 of year 2024, and
      // trading from 365 days before that.
      const std::string suffix = code.size() > 4 ? code.substr(code.size() - 4) : std::string();
      if (!suffix.empty() && suffix.find_first_not_of("0123456789") == std::string::npos) {
        // A dated contract (symbol + YYMM) trades during the year before its delivery month.
        const int expiry =
            DaysFromCivil(2000 + std::stoi(suffix.substr(0, 2)), std::stoi(suffix.substr(2)), 15);
        days.erase(std::remove_if(days.begin(), days.end(),
                                  [&](int d) { return d < expiry - 365 || d > expiry; }),
                   days.end());
      }
      const std::vector<TBar> bars = Bars(r, s, days);
      TFactWriter& dw = *w["CEI_CMD_D"];
      for (const TBar& b : bars) {
        const std::string d = DayText(b.Day);
        dw.Put(code, "OPEN", d, Fix(b.Open, s.Decimals));
        dw.Put(code, "HIGH", d, Fix(b.High, s.Decimals));
        dw.Put(code, "LOW", d, Fix(b.Low, s.Decimals));
        dw.Put(code, "CLOSE", d, Fix(b.Close, s.Decimals));
        dw.Put(code, "SETTLE", d, Fix(b.Settle, s.Decimals));
        dw.Put(code, "VOLUME", d, Fix(b.Volume, 0));
        dw.Put(code, "OI", d, Fix(b.Interest, 0));
      }
      PutPeriods(*w["CEI_CMD_W"], code, bars, 'W', weekEnd, s.Decimals, true);
      PutPeriods(*w["CEI_CMD_M"], code, bars, 'M', weekEnd, s.Decimals, true);
    } else if (cls == "IDX") {
      const std::vector<TBar> bars = Bars(r, s, calendar);
      TFactWriter& dw = *w["CEI_IDX_D"];
      // The first day's PCTCHG compares close with that day's open.
      double pre = bars.empty() ? 0 : bars.front().Open;
      for (const TBar& b : bars) {
        const std::string d = DayText(b.Day);
        dw.Put(code, "OPEN", d, Fix(b.Open, 2));
        dw.Put(code, "HIGH", d, Fix(b.High, 2));
        dw.Put(code, "LOW", d, Fix(b.Low, 2));
        dw.Put(code, "CLOSE", d, Fix(b.Close, 2));
        dw.Put(code, "PCTCHG", d, Fix((b.Close / pre - 1) * 100, 2));
        // Index volume is scaled by 50 and turnover by volume times close over 2e5.
        dw.Put(code, "VOLUME", d, Fix(b.Volume * 50, 0));
        dw.Put(code, "AMOUNT", d, Fix(b.Volume * b.Close / 2e5, 2));
        pre = b.Close;
      }
      PutPeriods(*w["CEI_IDX_M"], code, bars, 'M', weekEnd, 2, false);
    } else if (cls == "RATE" || cls == "FX") {
      TFactWriter& dw = *w[cls == "RATE" ? "CEI_RATE_D" : "CEI_FX_D"];
      const char* item = cls == "RATE" ? "RATE" : "MIDRATE";
      // RATE starts within about 10% of Base, FX within about 2%.
      double x = s.Base * (1 + 0.1 * r.Normal() * (cls == "RATE" ? 1 : 0.2));
      // Holds the month last checked, so each month is checked once, on its first trading day on
      // or after the 20th.
      int lastMonth = -1;
      for (int d : calendar) {
        if (s.Vol == 0) {  // a quoted rate that moves in steps on the 20th of some months
          int y, m, dd;
          CivilFromDays(d, y, m, dd);
          if (dd >= 20 && m != lastMonth) {
            lastMonth = m;
            // A 12% chance of a cut, 0.10 with chance 0.6 and otherwise 0.05, never below 2.0.
            if (r.Chance(0.12)) x = std::max(2.0, x - (r.Chance(0.6) ? 0.10 : 0.05));
          }
        } else if (cls == "RATE") {
          // Pulls 5% of the gap back toward Base each day, with noise proportional to Base, and
          // floors at 0.3.
          x = std::max(0.3, x + 0.05 * (s.Base - x) + s.Vol * s.Base * r.Normal());
        } else {
          // Mean reversion in log terms: 2% of the log gap to Base per day.
          x *= std::exp(s.Vol * r.Normal() + 0.02 * (std::log(s.Base) - std::log(x)));
        }
        dw.Put(code, item, DayText(d), Fix(RoundTo(x, s.Decimals), s.Decimals));
      }
    } else {  // macroeconomic indicators; one extra year first so the year-on-year change starts at
              // once
      const char freq = s.Freq;
      TFactWriter& mw = *w[freq == 'M'   ? "CEI_MACRO_M"
                           : freq == 'Q' ? "CEI_MACRO_Q"
                                         : "CEI_MACRO_Y"];
      const int step = freq == 'M' ? 1 : freq == 'Q' ? 3 : 12;
      // Periods per year: 12 monthly, 4 quarterly, 1 yearly; YOY looks back this many values.
      const int lag = 12 / step;
      int y0, m0, d0;
      CivilFromDays(u.FirstDay, y0, m0, d0);
      std::vector<double> values;
      double level = s.Base * std::exp(-0.06);
      // Five percent a year spread over the periods, e.g. 0.05 / 4 = 0.0125 per quarter.
      const double growth = 0.05 / (12.0 / step);
      // Starts a year before the first day's year so the first written period already has a YOY
      // base.
      for (int y = y0 - 1; y <= 2026; ++y)
        for (int m = step; m <= 12; m += step) {
          double v;
          if (IsRateLike(code)) {
            v = s.Base * (1 + s.Vol * r.Normal());
          } else {
            level *= std::exp(growth + s.Vol * 0.3 * r.Normal());
            // Quarterly series other than INCOMEQ are seasonal: the March quarter is 0.9 and the
            // December quarter 1.1.
            const double season = freq == 'Q' && code != "INCOMEQ" ? (m == 3    ? 0.9
                                                                      : m == 12 ? 1.1
                                                                                : 1.0)
                                                                   : 1.0;
            // Integer m / 3 gives INCOMEQ factors 1, 2, 3, 4 through the year; TSF gets extra
            // noise on each period.
            v = level * season * (code == "INCOMEQ" ? m / 3 : 1) *
                (code == "TSF" ? std::exp(s.Vol * r.Normal()) : 1.0);
          }
          v = RoundTo(v, s.Decimals);
          values.push_back(v);
          // The extra year is kept in values but not written.
          if (y < y0) continue;
          const std::string p = PeriodText(freq, DaysFromCivil(y, m, 1));
          mw.Put(code, "VALUE", p, Fix(v, s.Decimals));
          const size_t n = values.size();
          // E.g. monthly at n = 13, values[0] is the same month a year earlier; a zero or negative
          // base is skipped.
          if (!IsRateLike(code) && n > static_cast<size_t>(lag) &&
              values[n - 1 - static_cast<size_t>(lag)] > 0)
            mw.Put(code, "YOY", p,
                   Fix((v / values[n - 1 - static_cast<size_t>(lag)] - 1) * 100, 2));
        }
    }
  }
  // Each writer's Finish runs only after every series has written its rows.
  for (auto& [n, wr] : w) wr->Finish();
}

}  // namespace kestrin::sample
