// Data of the listed companies: profiles, quotes of every frequency, share
// capital changes, dividends, shareholder accounts and financial statements.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "data/SampleCalendar.h"
#include "data/SampleRandom.h"
#include "data/SampleWriter.h"

namespace kestrin::sample {

namespace {

// A planned share change or a dividend's ex-rights day. PlanEvents fills the plan fields; the
// quote loop in WriteCorpData fills Cash10 and the After fields when it applies the event, and the
// capital-change rows read them afterwards.
struct TShareEvent {
  int Announce = 0;   // announcement day (the row's date)
  int Effective = 0;  // day the change takes effect
  double AddTotal = 0, ToFloat = 0,
         Factor = 1;  // new shares, restricted shares freed, split factor
  double Cash10 = 0;  // cash per 10 shares paid on the effective day (dividends)
  bool Dividend = false;
  // False for cash-only dividends, which adjust the price but write no capital-change row.
  bool Capital = true;  // changes the share capital (a row of the capital-change table)
  double AfterTotal = 0, AfterFloat = 0, AfterRestricted = 0;
  std::string Reason;
};

// A dividend for fiscal year Year. Cash10 stays 0 until the quote loop reaches the announcement
// day, where it becomes ten times Yield times that day's pre-close.
struct TDividend {
  int Year = 0;
  int Announce = 0, Record = 0, Ex = 0;
  double Yield = 0;  // cash as a share of the price at announcement
  double Cash10 = 0, Bonus10 = 0, Convert10 = 0;
};

// One traded day; Pre is the previous close after any ex-rights adjustment, and Total is the share
// total that day, used for market value.
struct TQuote {
  int Day;
  double Open, High, Low, Close, Pre, Volume, Amount, Turnover, Total;
};

double Round2(double v) {
  return std::round(v * 100.0) / 100.0;
}

// Returns d itself when it trades, otherwise the first trading day after it.
int NextTradingDay(int d) {
  while (!IsTradingDay(d)) ++d;
  return d;
}

// Writers of every listed-company table.
struct TCorpWriters {
  // One writer per table of module SGP, keyed by table name; operator[] uses at, so any other name
  // throws std::out_of_range.
  std::map<std::string, std::unique_ptr<TFactWriter>> W;
  explicit TCorpWriters(sqlite3* db) {
    for (const auto& t : SampleTables())
      if (t.Module == "SGP") W[t.Name] = std::make_unique<TFactWriter>(db, t);
  }
  TFactWriter& operator[](const std::string& name) { return *W.at(name); }
  void Finish() {
    for (auto& [n, w] : W) w->Finish();
  }
};

const char* const kDistricts[] = {"高新區", "經濟技術開發區", "濱江區",
                                  "新區",   "中心區",         "工業園區"};
const char* const kRoadSyllables[] = {"人民", "建設", "解放", "中山", "和平",
                                      "長江", "黃河", "科技", "創業", "振興",
                                      "光明", "文化", "東方", "世紀", "迎賓"};
const char* const kRomanDomains[] = {"cn", "com.cn"};

std::string Address(TSampleRandom& r, const TPlace& p) {
  return std::string(p.CityC) + r.Pick(kDistricts) + r.Pick(kRoadSyllables) + "路" +
         std::to_string(r.Range(1, 999)) + "號";
}

// Lowercases ASCII letters only and drops spaces; other bytes pass through unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

void WriteProfile(TCorpWriters& w, const TCompany& c, uint64_t seed,
                  const std::vector<std::string>& underwriters) {
  // The profile draws from a generator of its own, seeded from the run seed, a tag and the company
  // number, apart from the one WriteCorpData uses for the company's data.
  TSampleRandom r(seed, "corp-profile", std::stoull(c.Row.Code));
  const TPlace& p = SamplePlaces()[static_cast<size_t>(c.Place)];
  const std::string& code = c.Row.Code;
  TFactWriter& pr = w["SGP_PROFILE"];
  pr.Put(code, "FULLNAME", "", c.FullC);
  pr.Put(code, "ENAME", "", c.FullE);
  pr.Put(code, "SNAME", "", c.Row.NameC);
  pr.Put(code, "MARKET", "", c.Row.ClassC);
  pr.Put(code, "INDUSTRY", "", c.Row.GroupC);
  pr.Put(code, "PROVINCE", "", p.ProvinceC);
  pr.Put(code, "LEGALREP", "", PersonName(seed, "legal representative", std::stoull(code)));
  pr.Put(code, "FOUNDED", "", DayText(c.Founded));
  pr.Put(code, "LISTED", "", DayText(c.Listed));
  pr.Put(code, "REGCAP", "", Fix(c.Shares, 2));
  // Size divided by a draw from 60 to 300, truncated, plus 80.
  pr.Put(code, "STAFF", "", std::to_string(static_cast<int64_t>(c.Size / r.Range(60, 300)) + 80));
  pr.Put(code, "BUSINESS", "",
         std::string("主要從事") + c.Row.GroupC + "領域產品及服務的研發、生產和銷售,業務覆蓋全國" +
             std::to_string(r.Range(8, 31)) + "個省市。");

  TFactWriter& ct = w["SGP_CONTACT"];
  const std::string domain = "www." + Lower(c.Row.NameE.substr(0, c.Row.NameE.find(' '))) +
                             std::to_string(r.Range(1, 99)) + "." + r.Pick(kRomanDomains);
  ct.Put(code, "ADDRESS", "", Address(r, p));
  ct.Put(code, "OFFICE", "", Address(r, p));
  char post[8];
  std::snprintf(post, sizeof post, "%03d", static_cast<int>(r.Range(0, 999)));
  ct.Put(code, "POSTCODE", "", std::string(p.PostCode) + post);
  ct.Put(code, "PHONE", "",
         std::string(p.AreaCode) + "-" + std::to_string(r.Range(20000000, 89999999)));
  ct.Put(code, "FAX", "",
         std::string(p.AreaCode) + "-" + std::to_string(r.Range(20000000, 89999999)));
  ct.Put(code, "WEBSITE", "", domain);
  ct.Put(code, "EMAIL", "", "ir@" + domain.substr(4));
  ct.Put(code, "SECRETARY", "", PersonName(seed, "board secretary", std::stoull(code)));

  TFactWriter& li = w["SGP_LISTING"];
  // The issue price lies between the price over 1.44 and the price over 1.2, and the issue is a
  // quarter of the shares; proceeds are their product. Example: price 24 with a draw of 0.5 gives
  // 24 / 1.32 = 18.18.
  const double issuePrice = Round2(c.Price / (1.2 + r.Uniform() * 0.24));
  const double issued = std::round(c.Shares * 0.25);
  li.Put(code, "LISTDATE", "", DayText(c.Listed));
  li.Put(code, "ISSUEPRICE", "", Fix(issuePrice, 2));
  li.Put(code, "ISSUESHARES", "", Fix(issued, 2));
  li.Put(code, "ISSUEPE", "", Fix(15 + r.Uniform() * 45, 2));
  li.Put(code, "PROCEEDS", "", Fix(issuePrice * issued, 2));
  // Written only when some company qualifies as an underwriter, so Pick never gets an empty list.
  if (!underwriters.empty()) li.Put(code, "UNDERWRITER", "", r.Pick(underwriters));
  li.Put(code, "FIRSTCLOSE", "", Fix(Round2(c.Price), 2));
}

// Share events and dividends of one company over the data span.
void PlanEvents(const TCompany& c, const TUniverse& u, TSampleRandom& r,
                std::vector<TShareEvent>& ev, std::vector<TDividend>& div) {
  // The first day the company has data: the later of the span's first day and its listing.
  const int start = std::max(u.FirstDay, c.Listed);
  // The listing gets a row only when it falls inside the span; it changes no share counts and only
  // records the capital on the listing day.
  if (c.Listed >= u.FirstDay) {
    TShareEvent e;
    e.Effective = c.Listed;
    e.Announce = NextTradingDay(c.Listed - 7);
    e.Reason = "首次公開發行股票上市";
    ev.push_back(e);
  }
  // Lock-up releases one and three years after listing: the first frees 60% of the restricted
  // shares, the second all that remain; each is kept only inside the span.
  for (int years : {1, 3}) {
    TShareEvent e;
    e.Effective = NextTradingDay(c.Listed + 365 * years);
    if (e.Effective < u.FirstDay || e.Effective > u.LastDay) continue;
    e.Announce = NextTradingDay(e.Effective - 5);
    e.ToFloat = years == 1 ? 0.6 : 1.0;
    e.Reason = years == 1 ? "首發原股東限售股份上市流通" : "首發限售股份全部上市流通";
    ev.push_back(e);
  }
  // A private placement, with chance 0.2 and only when the span leaves more than 400 days after
  // start; it adds 8% to 18% new shares, which start out restricted.
  if (r.Chance(0.2) && start + 400 < u.LastDay) {
    TShareEvent e;
    e.Effective = NextTradingDay(static_cast<int>(r.Range(start + 400, u.LastDay - 10)));
    e.Announce = NextTradingDay(e.Effective - 4);
    e.AddTotal = 0.08 + r.Uniform() * 0.1;
    e.Reason = "非公開發行新增股份上市";
    ev.push_back(e);
  }
  int y0, m0, d0;
  CivilFromDays(start, y0, m0, d0);
  int yl, ml, dl;
  CivilFromDays(c.Listed, yl, ml, dl);
  // One possible dividend per fiscal year, from the year before the data starts (but not before
  // the listing year) through 2025; each is drawn with chance 0.75 and announced in the following
  // year.
  for (int y = std::max(y0 - 1, yl); y <= 2025; ++y) {
    if (!r.Chance(0.75)) continue;
    TDividend d;
    d.Year = y;
    d.Announce = NextTradingDay(DaysFromCivil(y + 1, 4, 8) + static_cast<int>(r.Range(0, 18)));
    d.Record = NextTradingDay(d.Announce + static_cast<int>(r.Range(40, 62)));
    d.Ex = NextTradingDay(d.Record + 1);
    // Dropped when announced on or before the listing day, before the span, or going ex after it.
    if (d.Announce <= c.Listed || d.Announce < u.FirstDay || d.Ex > u.LastDay) continue;
    d.Yield = 0.004 + r.Uniform() * 0.03;
    if (r.Chance(0.1)) d.Bonus10 = static_cast<double>(r.Pick(std::vector<int>{1, 2, 3, 5}));
    if (r.Chance(0.1)) d.Convert10 = static_cast<double>(r.Pick(std::vector<int>{2, 3, 4, 5}));
    div.push_back(d);
    TShareEvent e;
    e.Effective = d.Ex;
    e.Announce = NextTradingDay(d.Record - 5);
    // Bonus and converted shares per ten: 3 bonus plus 2 converted gives a factor of 1.5.
    e.Factor = 1 + (d.Bonus10 + d.Convert10) / 10;
    e.Dividend = true;
    e.Capital = e.Factor > 1;
    e.Reason = "送股、轉增股本上市";
    ev.push_back(e);
  }
  // Stable so that events with the same effective day keep their planned order; the quote loop
  // consumes them in ascending effective order.
  std::stable_sort(ev.begin(), ev.end(), [](const TShareEvent& a, const TShareEvent& b) {
    return a.Effective < b.Effective;
  });
}

}  // namespace

void WriteCorpData(sqlite3* db, const TUniverse& u, uint64_t seed) {
  TCorpWriters w(db);
  // Trading days of the whole span, ascending; the lower_bound searches below depend on that
  // order.
  const std::vector<int> calendar = TradingDays(u.FirstDay, u.LastDay);
  std::map<int, int> weekEnd;  // week key -> last trading day of that week
  // Later days of a week overwrite earlier ones, so each week key maps to its last trading day,
  // which names the week.
  for (int d : calendar) weekEnd[WeekKey(d)] = d;
  const int lastReport = DaysFromCivil(2026, 9, 30);

  std::vector<std::string> underwriters;
  // Underwriters are the companies whose Chinese short name ends in the six bytes of 證券; their
  // full names are drawn for the listing rows.
  for (const auto& c : u.Companies)
    if (c.Row.NameC.size() >= 6 && c.Row.NameC.compare(c.Row.NameC.size() - 6, 6, "證券") == 0)
      underwriters.push_back(c.FullC);

  for (const TCompany& c : u.Companies) {
    const std::string& code = c.Row.Code;
    const uint64_t number = std::stoull(code);
    WriteProfile(w, c, seed, underwriters);
    TSampleRandom r(seed, "corp-data", number);

    std::vector<TShareEvent> events;
    std::vector<TDividend> dividends;
    PlanEvents(c, u, r, events, dividends);

    // Suspensions: spans of trading days without quotes.
    std::set<int> suspended;
    const auto firstIt =
        std::lower_bound(calendar.begin(), calendar.end(), std::max(u.FirstDay, c.Listed));
    const size_t first = static_cast<size_t>(firstIt - calendar.begin());
    // Only companies with more than 30 trading days in the span, drawn with chance 0.35, get one
    // to three suspensions of 1 to 12 days, starting at least five trading days after their first;
    // the span's last trading day is never suspended.
    if (first + 30 < calendar.size() && r.Chance(0.35)) {
      for (int k = static_cast<int>(r.Range(1, 3)); k > 0; --k) {
        const size_t s = static_cast<size_t>(
            r.Range(static_cast<int64_t>(first) + 5, static_cast<int64_t>(calendar.size()) - 2));
        const size_t len = static_cast<size_t>(r.Range(1, 12));
        for (size_t i = s; i < std::min(calendar.size() - 1, s + len); ++i)
          suspended.insert(calendar[i]);
      }
    }
    // Recorded as runs of consecutive trading days.
    for (auto it = suspended.begin(); it != suspended.end();) {
      // at walks the calendar beside the set: a run grows while the next suspended day is the very
      // next trading day, so a weekend or holiday inside a suspension does not split it.
      auto at = std::lower_bound(calendar.begin(), calendar.end(), *it);
      auto end = it;
      while (std::next(end) != suspended.end() && at + 1 != calendar.end() &&
             *std::next(end) == *(at + 1)) {
        ++end;
        ++at;
      }
      PutSuspension(db, c.Row.Module, code, DayText(*it), DayText(*end));
      it = std::next(end);
    }

    // Daily quotes, with share changes and ex-rights adjustments on their days.
    const bool wide = c.Row.Class == "CY" || c.Row.Class == "KC";
    // Per-company daily volatility of 1.4% to 3.2% and drift of -0.03% to 0.08%.
    const double sigma = 0.014 + r.Uniform() * 0.018;
    const double mu = -0.0003 + r.Uniform() * 0.0011;
    const double baseTurnover = 0.4 + r.Uniform() * 2.5;
    double total = c.Shares, floating, restricted;
    double pre;
    // A company listing inside the span starts with a quarter of its shares floating and its first
    // pre-close at an issue-like price; one listed earlier starts with 80% to 100% floating and
    // its current price.
    if (c.Listed >= u.FirstDay) {
      floating = std::round(c.Shares * 0.25);
      restricted = total - floating;
      pre = Round2(c.Price / (1.2 + r.Uniform() * 0.24));
    } else {
      floating = std::round(c.Shares * (0.8 + r.Uniform() * 0.2));
      restricted = total - floating;
      pre = Round2(c.Price);
    }
    std::vector<TQuote> quotes;
    std::map<int, double> totalOnEvent;  // effective day -> total after the change
    size_t nextEvent = 0;
    for (size_t i = first; i < calendar.size(); ++i) {
      const int day = calendar[i];
      // Events take effect before the day's quote, so the first quote on or after the effective
      // day sees the new counts and the adjusted pre-close; an event on a suspended day is applied
      // the same way.
      while (nextEvent < events.size() && events[nextEvent].Effective <= day) {
        TShareEvent& e = events[nextEvent++];
        if (e.Dividend) {
          for (auto& d : dividends)
            if (d.Ex == e.Effective) e.Cash10 = d.Cash10;
          // Ex-rights price: the cash per share comes off, then the rest is divided by the factor.
          // Example: pre 20.00, Cash10 5, factor 1.5 gives (20 - 0.5) / 1.5 = 13.00, floored at
          // 0.50.
          pre = std::max(0.5, Round2((pre - e.Cash10 / 10) / e.Factor));
        }
        total *= e.Factor;
        floating *= e.Factor;
        restricted *= e.Factor;
        // Order matters: the factor scales all counts first, then restricted shares are freed,
        // then new shares are added as restricted. Example: 1000 total with 750 restricted and
        // ToFloat 0.6 frees 450, leaving 700 floating and 300 restricted.
        const double freed = std::round(restricted * e.ToFloat);
        floating += freed;
        restricted -= freed;
        const double added = std::round(total * e.AddTotal);
        total += added;
        restricted += added;
        total = std::round(total);
        floating = std::round(floating);
        // Recomputed from the rounded figures so floating plus restricted equals total.
        restricted = total - floating;
        totalOnEvent[e.Effective] = total;
        e.AfterTotal = total;
        e.AfterFloat = floating;
        e.AfterRestricted = restricted;
      }
      // Runs before the suspension check, so a dividend announced on a suspended day still gets
      // its cash; the announcement precedes the ex day, so Cash10 is set before its ex-rights
      // event reads it.
      for (auto& d : dividends)
        if (d.Announce == day) d.Cash10 = Round2(pre * d.Yield * 10);
      if (suspended.count(day)) continue;
      const bool listingDay = day == c.Listed;
      // Daily limit of 10%, or 20% on CY and KC boards; on the listing day 44%, or 300% on those
      // boards, where the return is drawn from 0.2 upward.
      const double limit = listingDay ? (wide ? 3.0 : 0.44) : (wide ? 0.2 : 0.1);
      double ret = listingDay ? 0.2 + r.Uniform() * (wide ? 1.5 : 0.24) : mu + sigma * r.Normal();
      ret = std::clamp(ret, -limit * 0.999, limit * 0.999);
      const double close = std::max(0.5, Round2(pre * (1 + ret)));
      const double open = std::max(
          0.5,
          Round2(pre * (1 + std::clamp(sigma * 0.4 * r.Normal(), -limit * 0.99, limit * 0.99))));
      double high = Round2(std::max(open, close) * (1 + std::abs(r.Normal()) * sigma * 0.5));
      double low = Round2(std::min(open, close) * (1 - std::abs(r.Normal()) * sigma * 0.5));
      // The high stays within the up limit and the low within the down limit, but neither cuts
      // into the open-close body.
      high = std::max(std::min(high, Round2(pre * (1 + limit))), std::max(open, close));
      low = std::min(std::max(low, Round2(pre * (1 - limit))), std::min(open, close));
      const double turnover =
          listingDay ? 40 + r.Uniform() * 30 : baseTurnover * std::exp(0.5 * r.Normal());
      // Floating times 1e4 times the turnover percent, rounded to a multiple of 100: 5000 floating
      // at 2% gives 1,000,000.
      const double volume = std::round(floating * 1e4 * turnover / 100 / 100) * 100;
      // Prices the volume at the mean of open, high, low and close.
      const double amount = std::round(volume * (open + high + low + close) / 4);
      quotes.push_back({day, open, high, low, close, pre, volume, amount, turnover, total});
      pre = close;
    }

    TFactWriter& daily = w["SGP_PRICE_D"];
    for (const TQuote& q : quotes) {
      const std::string d = DayText(q.Day);
      daily.Put(code, "OPEN", d, Fix(q.Open, 2));
      daily.Put(code, "HIGH", d, Fix(q.High, 2));
      daily.Put(code, "LOW", d, Fix(q.Low, 2));
      daily.Put(code, "CLOSE", d, Fix(q.Close, 2));
      daily.Put(code, "PRECLOSE", d, Fix(q.Pre, 2));
      daily.Put(code, "CHANGE", d, Fix(q.Close - q.Pre, 2));
      daily.Put(code, "PCTCHG", d, Fix((q.Close / q.Pre - 1) * 100, 2));
      daily.Put(code, "VOLUME", d, Fix(q.Volume, 0));
      daily.Put(code, "AMOUNT", d, Fix(q.Amount, 0));
      daily.Put(code, "TURNOVER", d, Fix(q.Turnover, 2));
      daily.Put(code, "MKTCAP", d, Fix(q.Close * q.Total, 2));
    }

    // Weekly, monthly, quarterly and yearly quotes from the daily ones.
    for (const auto& [table, freq] :
         {std::pair{"SGP_PRICE_W", 'W'}, std::pair{"SGP_PRICE_M", 'M'},
          std::pair{"SGP_PRICE_Q", 'Q'}, std::pair{"SGP_PRICE_Y", 'Y'}}) {
      TFactWriter& pw = w[table];
      // The first period's change is measured against the first quote's pre-close.
      double prevClose = quotes.empty() ? 0 : quotes.front().Pre;
      size_t i = 0;
      // Groups runs of consecutive quotes with one period name: open from the run's first quote,
      // close from its last, high and low over the run, and volume, amount and turnover summed.
      while (i < quotes.size()) {
        const std::string name = freq == 'W' ? DayText(weekEnd.at(WeekKey(quotes[i].Day)))
                                             : PeriodText(freq, quotes[i].Day);
        size_t j = i;
        double high = 0, low = 1e18, volume = 0, amount = 0, turnover = 0;
        for (; j < quotes.size(); ++j) {
          const std::string nj = freq == 'W' ? DayText(weekEnd.at(WeekKey(quotes[j].Day)))
                                             : PeriodText(freq, quotes[j].Day);
          if (nj != name) break;
          high = std::max(high, quotes[j].High);
          low = std::min(low, quotes[j].Low);
          volume += quotes[j].Volume;
          amount += quotes[j].Amount;
          turnover += quotes[j].Turnover;
        }
        const TQuote& last = quotes[j - 1];
        pw.Put(code, "OPEN", name, Fix(quotes[i].Open, 2));
        pw.Put(code, "HIGH", name, Fix(high, 2));
        pw.Put(code, "LOW", name, Fix(low, 2));
        pw.Put(code, "CLOSE", name, Fix(last.Close, 2));
        pw.Put(code, "PCTCHG", name, Fix((last.Close / prevClose - 1) * 100, 2));
        pw.Put(code, "VOLUME", name, Fix(volume, 0));
        pw.Put(code, "AMOUNT", name, Fix(amount, 0));
        pw.Put(code, "TURNOVER", name, Fix(turnover, 2));
        prevClose = last.Close;
        i = j;
      }
    }

    // Share capital changes and dividends, dated by their announcement.
    std::set<int> used;
    // Capital rows are dated by announcement; when two events would share a day, the later one
    // moves to the next free trading day.
    for (const TShareEvent& e : events) {
      if (!e.Capital) continue;
      int a = e.Announce;
      while (used.count(a)) a = NextTradingDay(a + 1);
      used.insert(a);
      const std::string d = DayText(a);
      TFactWriter& cw = w["SGP_CAPCHG"];
      cw.Put(code, "CHGDATE", d, DayText(e.Effective));
      cw.Put(code, "TOTAL", d, Fix(e.AfterTotal, 2));
      cw.Put(code, "FLOAT", d, Fix(e.AfterFloat, 2));
      cw.Put(code, "RESTRICTED", d, Fix(e.AfterRestricted, 2));
      cw.Put(code, "REASON", d, e.Reason);
    }
    for (const TDividend& dv : dividends) {
      // Dividends with nothing to pay or issue are skipped; the payment date is written as the ex
      // date.
      if (dv.Cash10 <= 0 && dv.Bonus10 <= 0 && dv.Convert10 <= 0) continue;
      const std::string d = DayText(dv.Announce);
      TFactWriter& dw = w["SGP_DIVIDEND"];
      dw.Put(code, "PERIOD", d, std::to_string(dv.Year) + "年度");
      dw.Put(code, "CASH10", d, Fix(dv.Cash10, 2));
      dw.Put(code, "BONUS10", d, Fix(dv.Bonus10, 0));
      dw.Put(code, "CONVERT10", d, Fix(dv.Convert10, 0));
      dw.Put(code, "RECORDDATE", d, DayText(dv.Record));
      dw.Put(code, "EXDATE", d, DayText(dv.Ex));
      dw.Put(code, "PAYDATE", d, DayText(dv.Ex));
    }

    // Total shares on a day: the total after the last event effective by then, or the initial
    // shares when there is none.
    auto totalAt = [&](int day) {
      double t = c.Shares;
      for (const auto& [eff, tot] : totalOnEvent)
        if (eff <= day) t = tot;
      return t;
    };
    auto closeAt = [&](int day) -> double {  // last close on or before the day, 0 when none
      double v = 0;
      for (const TQuote& q : quotes) {
        if (q.Day > day) break;
        v = q.Close;
      }
      return v;
    };

    // Shareholder accounts at each half-year end.
    {
      int y, m, d;
      CivilFromDays(std::max(u.FirstDay, c.Listed), y, m, d);
      // The average holding starts between 3000 and 40000 and is multiplied by exp(0.15 *
      // Normal()) each half-year; holders are total times 1e4 over it, at least 1000. Example:
      // total 10000 and average 20000 give 5000 holders.
      double avg = 3000 + r.Uniform() * 37000;
      for (int yy = y; yy <= 2026; ++yy)
        for (int mm : {6, 12}) {
          const int end = DaysFromCivil(yy, mm, mm == 6 ? 30 : 31);
          // Only half-year ends from the company's first data day through the span's last day.
          if (end < std::max(u.FirstDay, c.Listed) || end > u.LastDay) continue;
          avg *= std::exp(0.15 * r.Normal());
          const double t = totalAt(end);
          const double holders = std::max(1000.0, std::round(t * 1e4 / avg));
          const std::string p = PeriodText('H', end);
          TFactWriter& hw = w["SGP_HOLDERS_H"];
          hw.Put(code, "HOLDERS", p, Fix(holders, 0));
          hw.Put(code, "AVGHOLD", p, Fix(t * 1e4 / holders, 0));
          hw.Put(code, "TOP10PCT", p, Fix(25 + r.Uniform() * 55, 2));
        }
    }

    // Financial statements (year to date for income and cash flow), indicators and ratios.
    {
      // Industry 0 takes the bank branch: a fixed 55% margin, no inventory, assets 12 to 18 times
      // revenue and a 91% to 94% debt ratio.
      const bool bank = c.Industry == 0;
      const double growth = 1 + (-0.05 + r.Uniform() * 0.25);
      const double gm = bank ? 0.55 : 0.12 + r.Uniform() * 0.43;
      const double sellR = 0.02 + r.Uniform() * 0.1, adminR = 0.03 + r.Uniform() * 0.07;
      const double finR = -0.01 + r.Uniform() * 0.04;
      const double parent = 0.25 + r.Uniform() * 0.5;
      const double assetMult = bank ? 12 + r.Uniform() * 6 : 1 + r.Uniform() * 2;
      const double debtRatio = bank ? 0.91 + r.Uniform() * 0.03 : 0.25 + r.Uniform() * 0.45;
      int y0, m0, d0;
      CivilFromDays(u.FirstDay, y0, m0, d0);
      std::map<std::string, double> lastYear;  // "<quarter>:<line>" -> value of the year before
      std::map<int, std::pair<double, double>>
          annual;  // year -> revenue, net profit (consolidated)
      std::map<int, double> annualAssets, annualEquity;
      for (int y = y0; y <= 2026; ++y) {
        // Revenue grows at a fixed per-company rate from the span's first year, with yearly noise.
        const double yearRevenue = c.Size * std::pow(growth, y - y0) * std::exp(0.08 * r.Normal());
        for (int q = 1; q <= 4; ++q) {
          // Quarter ends fall on the 31st for March and December and the 30th for June and
          // September; quarters after the last report date or more than about three years before
          // listing are skipped.
          const int end = DaysFromCivil(y, q * 3, q == 1 || q == 4 ? 31 : 30);
          if (end > lastReport || end < c.Listed - 3 * 365) continue;
          const std::string p = PeriodText('Q', end);
          const double shares = totalAt(end);
          std::map<std::string, double> v;
          // Basis 0 fills the _C lines at full size; basis 1 fills the _P lines, scaled by 25% to
          // 75% of them with noise.
          for (int basis = 0; basis < 2; ++basis) {
            const double f = basis == 0 ? 1.0 : parent * (0.9 + 0.2 * r.Uniform());
            const std::string sfx = basis == 0 ? "_C" : "_P";
            // Income and cash-flow lines are year to date: revenue is the yearly figure times q /
            // 4.
            const double rev = yearRevenue * q / 4 * (1 + 0.04 * r.Normal()) * f;
            const double cost = rev * (1 - gm * (1 + 0.05 * r.Normal()));
            const double sell = rev * sellR, admin = rev * adminR, fin = rev * finR;
            const double op = rev - cost - sell - admin - fin;
            const double tp = op + rev * 0.005 * r.Normal();
            const double tax = tp > 0 ? tp * 0.25 : 0;
            const double np = tp - tax;
            const double ta = yearRevenue * assetMult * f * (1 + 0.03 * r.Normal());
            const double tl = ta * debtRatio * (1 + 0.02 * r.Normal());
            const double eq = ta - tl;
            const double cashV = ta * (0.08 + 0.1 * r.Uniform());
            const double recv = ta * 0.1, inv = bank ? 0 : ta * 0.12;
            const double cur = cashV + recv + inv + ta * 0.1;
            v["REVENUE" + sfx] = rev;
            v["COST" + sfx] = cost;
            v["SELLEXP" + sfx] = sell;
            v["ADMINEXP" + sfx] = admin;
            v["FINEXP" + sfx] = fin;
            v["OPPROFIT" + sfx] = op;
            v["TOTPROFIT" + sfx] = tp;
            v["TAX" + sfx] = tax;
            v["NETPROFIT" + sfx] = np;
            v["CASH" + sfx] = cashV;
            v["RECEIV" + sfx] = recv;
            v["INVENT" + sfx] = inv;
            v["CURASSET" + sfx] = cur;
            v["FIXASSET" + sfx] = ta * 0.3;
            v["INTANG" + sfx] = ta * 0.05;
            v["TOTASSET" + sfx] = ta;
            v["STLOAN" + sfx] = tl * 0.2;
            v["PAYABLE" + sfx] = tl * 0.25;
            v["CURLIAB" + sfx] = tl * 0.6;
            v["LTLOAN" + sfx] = tl * 0.25;
            v["TOTLIAB" + sfx] = tl;
            v["CAPITAL" + sfx] = shares;
            v["RETAINED" + sfx] = eq * 0.4;
            v["EQUITY" + sfx] = eq;
            const double opcf = np * (0.8 + 0.6 * r.Uniform());
            const double invcf = -ta * 0.05 * q / 4 * (0.5 + r.Uniform());
            const double fincf = ta * 0.02 * r.Normal();
            v["OPCF" + sfx] = opcf;
            v["INVCF" + sfx] = invcf;
            v["FINCF" + sfx] = fincf;
            v["NETCF" + sfx] = opcf + invcf + fincf;
            v["ENDCASH" + sfx] = cashV;
          }
          for (const char* table : {"SGP_BS_Q", "SGP_IS_Q", "SGP_CF_Q"}) {
            TFactWriter& fw = w[table];
            // v.at throws std::out_of_range when a table lists an item code not computed above, so
            // each item of these three tables needs a value here.
            for (const auto& it : fw.Def().Items) fw.Put(code, it.Code, p, Fix(v.at(it.Code), 2));
          }
          TFactWriter& ind = w["SGP_FININD_Q"];
          const double rev = v["REVENUE_C"], np = v["NETPROFIT_C"], eq = v["EQUITY_C"];
          ind.Put(code, "EPS", p, Fix(np / shares, 4));
          ind.Put(code, "BPS", p, Fix(eq / shares, 4));
          ind.Put(code, "ROE", p, Fix(np / eq * 100, 2));
          ind.Put(code, "GROSSMARGIN", p, Fix((rev - v["COST_C"]) / rev * 100, 2));
          ind.Put(code, "NETMARGIN", p, Fix(np / rev * 100, 2));
          ind.Put(code, "DEBTRATIO", p, Fix(v["TOTLIAB_C"] / v["TOTASSET_C"] * 100, 2));
          ind.Put(code, "CURRENT", p, Fix(v["CURASSET_C"] / v["CURLIAB_C"], 2));
          ind.Put(code, "QUICK", p, Fix((v["CURASSET_C"] - v["INVENT_C"]) / v["CURLIAB_C"], 2));
          // Growth compares with the same quarter of the previous year; net profit growth is
          // written only when last year's profit was positive.
          const std::string key = std::to_string(q) + ":";
          if (lastYear.count(key + "REVENUE")) {
            ind.Put(code, "REVYOY", p, Fix((rev / lastYear[key + "REVENUE"] - 1) * 100, 2));
            const double lnp = lastYear[key + "NETPROFIT"];
            if (lnp > 0) ind.Put(code, "NPYOY", p, Fix((np / lnp - 1) * 100, 2));
          }
          lastYear[key + "REVENUE"] = rev;
          lastYear[key + "NETPROFIT"] = np;
          // The fourth quarter's year-to-date figures serve as the annual ones for the yearly
          // ratios.
          if (q == 4) {
            annual[y] = {rev, np};
            annualAssets[y] = v["TOTASSET_C"];
            annualEquity[y] = eq;
          }
        }
      }
      for (const auto& [y, rn] : annual) {
        // Yearly ratios stop at 2025 and skip years with no close by year end; PE is written only
        // for positive earnings.
        if (y > 2025) continue;
        const int end = DaysFromCivil(y, 12, 31);
        const double close = closeAt(end);
        if (close <= 0) continue;
        const double shares = totalAt(end);
        const double eps = rn.second / shares;
        double dps = 0;
        // Dividend per share is the cash per ten of that fiscal year's dividend over ten, or 0
        // when there was none.
        for (const auto& dv : dividends)
          if (dv.Year == y) dps = dv.Cash10 / 10;
        const std::string p = PeriodText('Y', end);
        TFactWriter& rw = w["SGP_RATIO_Y"];
        if (eps > 0) rw.Put(code, "PE", p, Fix(close / eps, 2));
        rw.Put(code, "PB", p, Fix(close / (annualEquity[y] / shares), 2));
        rw.Put(code, "DIVYIELD", p, Fix(dps / close * 100, 2));
        rw.Put(code, "ASSETTURN", p, Fix(rn.first / annualAssets[y], 4));
        rw.Put(code, "EPS", p, Fix(eps, 4));
        rw.Put(code, "DPS", p, Fix(dps, 4));
      }
    }
  }
  w.Finish();
}

}  // namespace kestrin::sample
