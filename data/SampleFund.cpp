// Data of the funds: profiles, fees, objectives, net asset values, returns,
// size, holders, allocation, holdings, ratings and announcements with texts.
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

// One trading day of a fund; Index is a total-return index that starts from 1.0 before the first
// simulated day.
struct TNavDay {
  int Day;
  double Nav, Acc, Ret, Index;  // unit NAV, accumulated NAV, daily return (%), total-return index
};

// An announcement waiting to be written. The writing loop may move Day to a later free trading
// day.
struct TNotice {
  int Day;
  std::string Title, Category, Body;
};

// Day number to a Chinese-style date, with the month and day padded to two digits.
std::string ChineseDate(int day) {
  int y, m, d;
  CivilFromDays(day, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d年%02d月%02d日", y, m, d);
  return buf;
}

// Returns d itself when it is a trading day, otherwise the first trading day after it.
int NextTradingDay(int d) {
  while (!IsTradingDay(d)) ++d;
  return d;
}

const char* const kRisk[] = {"中高", "中", "中低", "低", "高"};
const char* const kStructure[] = {"契約型開放式", "上市契約型開放式(LOF)", "交易型開放式(ETF)"};

const char* const kObjective[] = {
    "在嚴格控制風險的前提下,精選具有持續成長能力的上市公司,追求基金資產的長期穩健增值。",
    "通過股票與債券等資產的靈活配置,在控制風險的基礎上力爭獲取超越業績比較基準的收益。",
    "在保持基金資產流動性的前提下,通過積極主動的債券投資管理,力爭為投資者提供穩定的收益。",
    "在力求本金安全和資產充分流動性的前提下,追求超越業績比較基準的穩定收益。",
    "緊密跟蹤標的指數,追求跟蹤偏離度和跟蹤誤差的最小化。"};
const char* const kScope[] = {
    "國內依法發行上市的股票(含創業板、科創板)、債券、貨幣市場工具及法律法規允許的其他金融工具,"
    "其中股票資產占基金資產的比例為80%-95%。",
    "國內依法發行上市的股票、債券、貨幣市場工具、權證及法律法規允許的其他金融工具,"
    "其中股票資產占基金資產的比例為0%-95%。",
    "國債、金融債、企業債、公司債、可轉換債券、央行票據、短期融資券及法律法規允許的其他金融工具,"
    "債券資產比例不低於80%。",
    "現金、期限在1年以內的銀行存款、債券回購、中央銀行票據、同業存單及剩餘期限在397天以內的債券。",
    "標的指數成份股及備選成份股,投資比例不低於基金資產淨值的90%。"};
const char* const kBenchmark[] = {
    "滬深300指數收益率×80%+中債綜合指數收益率×20%", "滬深300指數收益率×50%+中債綜合指數收益率×50%",
    "中債綜合全價指數收益率", "七天通知存款利率(稅後)", "標的指數收益率"};
const char* const kRiskText[] = {
    "本基金為股票型基金,其預期收益及預期風險水準高於混合型基金、債券型基金和貨幣市場基金。",
    "本基金為混合型基金,其預期收益及預期風險水準低於股票型基金,高於債券型基金和貨幣市場基金。",
    "本基金為債券型基金,其預期收益及預期風險水準低於股票型基金和混合型基金,高於貨幣市場基金。",
    "本基金為貨幣市場基金,是證券投資基金中的低風險品種。",
    "本基金為股票型指數基金,具有與標的指數相似的風險收益特徵。"};

}  // namespace

// Each fund draws from its own random stream keyed by seed and fund index, so adding or reordering
// a draw shifts every later value of that fund. Manager rows are written after all funds, and the
// writers are finished last.
void WriteFundData(sqlite3* db, const TUniverse& u, uint64_t seed) {
  std::map<std::string, std::unique_ptr<TFactWriter>> w;
  for (const auto& t : SampleTables())
    if (t.Module == "SFU") w[t.Name] = std::make_unique<TFactWriter>(db, t);
  const std::vector<int> calendar = TradingDays(u.FirstDay, u.LastDay);
  std::map<int, int> weekEnd;
  // The calendar is ascending, so each week key ends up mapped to the last trading day of its
  // week, which then labels weekly periods.
  for (int d : calendar) weekEnd[WeekKey(d)] = d;

  // Management companies.
  std::vector<int> fundsOf(u.FundCompanies.size(), 0);
  std::vector<double> assetsOf(u.FundCompanies.size(), 0);
  // fundsOf is counted up front; assetsOf is summed from each fund's last quarter as the funds are
  // processed. Both feed the manager rows at the end.
  for (const auto& f : u.Funds) ++fundsOf[static_cast<size_t>(f.Manager)];

  // One running number across all funds gives each announcement a distinct recno.
  int64_t recno = 0;
  for (size_t fi = 0; fi < u.Funds.size(); ++fi) {
    const TFund& f = u.Funds[fi];
    const std::string& code = f.Row.Code;
    const TFundCompany& house = u.FundCompanies[static_cast<size_t>(f.Manager)];
    TSampleRandom r(seed, "fund-data", fi);
    const std::string pm = PersonName(seed, "fund manager", fi);

    TFactWriter& pr = *w["SFU_PROFILE"];
    pr.Put(code, "FULLNAME", "", f.FullC);
    pr.Put(code, "SNAME", "", f.Row.NameC);
    pr.Put(code, "ENAME", "", f.FullE);
    pr.Put(code, "FUNDTYPE", "", f.Row.ClassC);
    pr.Put(code, "MANAGER", "", house.FullC);
    pr.Put(code, "CUSTODIAN", "", u.Companies[static_cast<size_t>(f.Custodian)].FullC);
    pr.Put(code, "FOUNDED", "", DayText(f.Inception));
    if (f.Listed >= 0) pr.Put(code, "LISTED", "", DayText(f.Listed));
    pr.Put(code, "PM", "", pm);
    // Kind 4 always gets the third structure, other funds with a listing day the second, and the
    // rest the first.
    pr.Put(code, "STRUCTURE", "", kStructure[f.Kind == 4 ? 2 : f.Listed >= 0 ? 1 : 0]);

    TFactWriter& fees = *w["SFU_FEES"];
    const double mgmt[] = {1.5, 1.2, 0.6, 0.25, 0.5};
    const double cust[] = {0.25, 0.2, 0.15, 0.05, 0.1};
    // Three in ten funds get the management fee cut to 80%; for kind 0, 1.5 becomes 1.20.
    fees.Put(code, "MGMTFEE", "", Fix(mgmt[f.Kind] * (r.Chance(0.3) ? 0.8 : 1.0), 2));
    fees.Put(code, "CUSTFEE", "", Fix(cust[f.Kind], 2));
    fees.Put(code, "SUBFEE", "", Fix(f.Kind == 3 ? 0 : f.Kind == 2 ? 0.8 : 1.5, 2));
    fees.Put(code, "REDFEE", "", Fix(f.Kind == 3 ? 0 : 0.5, 2));
    fees.Put(code, "SALESFEE", "",
             Fix(f.Kind == 3                    ? 0.25
                 : f.Kind == 2 && r.Chance(0.5) ? 0.4
                                                : 0,
                 2));

    if (f.Row.Active) {
      TFactWriter& ob = *w["SFU_OBJECTIVE"];
      ob.Put(code, "OBJECTIVE", "", kObjective[f.Kind]);
      ob.Put(code, "SCOPE", "", kScope[f.Kind]);
      ob.Put(code, "BENCHMARK", "", kBenchmark[f.Kind]);
      ob.Put(code, "RISK", "", kRiskText[f.Kind]);
    }

    // Daily net asset values.
    const int start = std::max(u.FirstDay, f.Inception);
    const int end = f.Terminated < 0 ? u.LastDay : f.Terminated;
    const double vol[] = {0.013, 0.010, 0.0012, 0.0, 0.012};
    const double drift[] = {0.0003, 0.00025, 0.00013, 0.0, 0.00025};
    const double mmYield = 0.015 + r.Uniform() * 0.012;
    // A fund launched inside the range, and any kind-3 fund, starts at 1.0 with an equal
    // accumulated NAV. An older fund starts between 0.8 and 2.8, with an accumulated NAV up to 0.5
    // above that.
    double nav = f.Inception >= u.FirstDay || f.Kind == 3 ? 1.0 : 0.8 + r.Uniform() * 2.0;
    double acc = f.Inception >= u.FirstDay || f.Kind == 3 ? nav : nav + r.Uniform() * 0.5;
    double index = 1.0;
    std::vector<TNavDay> navs;
    std::vector<TNotice> notices;
    std::set<int> distributionDays;
    for (auto it = std::lower_bound(calendar.begin(), calendar.end(), start);
         it != calendar.end() && *it <= end; ++it) {
      double ret;
      // Kind 3 keeps its unit NAV and accrues a daily yield in percent. A yearly yield of 0.0219
      // gives 0.0219/365*100, about 0.006% a day, varied by up to 10%, and it is added to the
      // accumulated NAV only.
      if (f.Kind == 3) {
        ret = mmYield / 365 * 100 * (0.9 + 0.2 * r.Uniform());
        acc += ret / 100;
      } else {
        // The step is normal with the kind's drift and volatility. The NAV is rounded to four
        // places with a floor of 0.1, and the accumulated NAV moves by the same rounded change.
        const double g = drift[f.Kind] + vol[f.Kind] * r.Normal();
        ret = g * 100;
        const double before = nav;
        nav = std::max(0.1, std::round(nav * (1 + g) * 1e4) / 1e4);
        acc += nav - before;
        // The payout chance is 0.0012 a trading day, about 0.3 a year over 250 trading days, and
        // applies only to kinds other than 4 with a NAV above 1.05.
        if (f.Kind != 4 && nav > 1.05 && r.Chance(1.0 / 250 * 0.3)) {
          const double cash = std::round(nav * (0.02 + r.Uniform() * 0.06) * 1e4) / 1e4;
          // The payout lowers the unit NAV after the accumulated NAV was updated, so the
          // accumulated NAV keeps the paid amount. ret was taken before the payout, so the index
          // ignores the payout.
          nav -= cash;
          distributionDays.insert(*it);
          // The notice goes out about a week earlier, on a trading day, unless that day would fall
          // before the first simulated day.
          notices.push_back({*it - 7 >= start ? NextTradingDay(*it - 7) : *it,
                             f.Row.NameC + "分紅公告", "分紅公告",
                             "本基金以" + ChineseDate(*it) +
                                 "為權益登記日,向全體基金份額持有人每10份基金份額派發紅利" +
                                 Fix(cash * 10, 3) + "元。"});
        }
      }
      // The index compounds the day's return: 1.0 with a return of 2 gives 1.02.
      index *= 1 + ret / 100;
      navs.push_back({*it, nav, acc, ret, index});
    }
    TFactWriter& nd = *w["SFU_NAV_D"];
    for (const auto& n : navs) {
      const std::string d = DayText(n.Day);
      nd.Put(code, "UNITNAV", d, Fix(n.Nav, 4));
      nd.Put(code, "ACCNAV", d, Fix(n.Acc, 4));
      nd.Put(code, "DAILYRET", d, Fix(n.Ret, f.Kind == 3 ? 4 : 2));
    }

    // Period returns from the total-return index.
    auto periods = [&](char freq) {
      std::vector<std::pair<std::string, size_t>> out;  // period name, last day index in navs
      for (size_t i = 0; i < navs.size(); ++i) {
        const std::string p =
            freq == 'W' ? DayText(weekEnd.at(WeekKey(navs[i].Day))) : PeriodText(freq, navs[i].Day);
        if (!out.empty() && out.back().first == p)
          out.back().second = i;
        else
          out.push_back({p, i});
      }
      return out;
    };
    {
      TFactWriter& ww = *w["SFU_NAV_W"];
      // Each period's return is its last index over the previous period's, starting from 1.0. The
      // first period therefore counts from the first simulated day: 1.0 to 1.023 gives 2.30.
      double prev = 1.0;
      for (const auto& [p, i] : periods('W')) {
        ww.Put(code, "UNITNAV", p, Fix(navs[i].Nav, 4));
        ww.Put(code, "ACCNAV", p, Fix(navs[i].Acc, 4));
        ww.Put(code, "WEEKRET", p, Fix((navs[i].Index / prev - 1) * 100, 2));
        prev = navs[i].Index;
      }
      TFactWriter& mw = *w["SFU_RETURN_M"];
      prev = 1.0;
      for (const auto& [p, i] : periods('M')) {
        mw.Put(code, "MONTHRET", p, Fix((navs[i].Index / prev - 1) * 100, 2));
        mw.Put(code, "RANKPCT", p, Fix(static_cast<double>(r.Range(1, 100)), 0));
        prev = navs[i].Index;
      }
      TFactWriter& yw = *w["SFU_RETURN_Y"];
      prev = 1.0;
      for (const auto& [p, i] : periods('Y')) {
        const double yr = (navs[i].Index / prev - 1) * 100;
        // Excess is drawn each year, smaller for kind 3, and the benchmark is derived from it, so
        // YEARRET minus BENCHRET equals EXCESS before rounding.
        const double excess = f.Kind == 3 ? 0.3 * r.Normal() : 4 * r.Normal();
        yw.Put(code, "YEARRET", p, Fix(yr, 2));
        yw.Put(code, "BENCHRET", p, Fix(yr - excess, 2));
        yw.Put(code, "EXCESS", p, Fix(excess, 2));
        prev = navs[i].Index;
      }
    }

    // Quarterly size, allocation, indicators and holdings; half-yearly holders.
    double shares = std::exp(std::log(5000.0) + r.Uniform() * std::log(100.0));  // 10K units
    double prevIndex = 1.0;
    double lastAssets = 0;
    for (const auto& [p, i] : periods('Q')) {
      // The label is read as four year digits and then a two-digit month, the quarter's last
      // month. Months 3 and 12 end on the 31st, months 6 and 9 on the 30th.
      const int y = std::stoi(p.substr(0, 4)), m = std::stoi(p.substr(4, 2));
      const int qEnd = DaysFromCivil(y, m, m == 3 || m == 12 ? 31 : 30);
      if (navs[i].Day < qEnd - 10 && qEnd <= end) continue;  // quarter not reached yet
      const double before = shares;
      // Shares follow a log-normal walk with 12% steps and a floor of 100. SHARECHG compares them
      // with the quarter before.
      shares = std::max(100.0, shares * std::exp(0.12 * r.Normal()));
      const double assets = shares * navs[i].Nav;
      lastAssets = assets;
      const double qret = (navs[i].Index / prevIndex - 1) * 100;
      prevIndex = navs[i].Index;
      TFactWriter& sz = *w["SFU_SIZE_Q"];
      sz.Put(code, "SHARES", p, Fix(shares, 2));
      sz.Put(code, "NETASSET", p, Fix(assets, 2));
      sz.Put(code, "SHARECHG", p, Fix((shares / before - 1) * 100, 2));

      const double stockLo[] = {80, 40, 0, 0, 95}, stockHi[] = {95, 80, 10, 0, 99};
      // Stock weight is uniform in the kind's range, for example 80 to 95 for kind 0. Cash takes
      // 60–90% of what remains, with at least 0.5, and other is the leftover, never below zero.
      const double stock = stockLo[f.Kind] + r.Uniform() * (stockHi[f.Kind] - stockLo[f.Kind]);
      const double bond = f.Kind == 2   ? 80 + r.Uniform() * 15
                          : f.Kind == 3 ? 20 + r.Uniform() * 30
                                        : (100 - stock) * r.Uniform() * 0.7;
      const double cash = std::max(0.5, (100 - stock - bond) * (0.6 + 0.3 * r.Uniform()));
      const double other = std::max(0.0, 100 - stock - bond - cash);
      TFactWriter& al = *w["SFU_ALLOC_Q"];
      al.Put(code, "STOCKPCT", p, Fix(stock, 2));
      al.Put(code, "BONDPCT", p, Fix(bond, 2));
      al.Put(code, "CASHPCT", p, Fix(cash, 2));
      al.Put(code, "OTHERPCT", p, Fix(other, 2));
      al.Put(code, "STOCKVAL", p, Fix(assets * stock / 100, 2));
      al.Put(code, "BONDVAL", p, Fix(assets * bond / 100, 2));

      // The quarter's profit is net assets times the quarter's total return.
      const double profit = assets * qret / 100;
      TFactWriter& fi2 = *w["SFU_FININD_Q"];
      fi2.Put(code, "PROFIT", p, Fix(profit, 2));
      fi2.Put(code, "REALISED", p, Fix(profit * (0.3 + 0.6 * r.Uniform()), 2));
      fi2.Put(code, "PROFITPU", p, Fix(profit / shares, 4));
      fi2.Put(code, "DISTRIB", p, Fix(assets * r.Uniform() * 0.2, 2));
      fi2.Put(code, "ENDNAV", p, Fix(assets, 2));
      fi2.Put(code, "NAVGROWTH", p, Fix(qret, 2));

      // Top-ten holdings are written only for kinds 0, 1 and 4, chosen among companies listed by
      // the quarter's end.
      if (f.Kind == 0 || f.Kind == 1 || f.Kind == 4) {
        std::vector<size_t> listed;
        for (size_t k = 0; k < u.Companies.size(); ++k)
          if (u.Companies[k].Listed <= qEnd) listed.push_back(k);
        std::set<size_t> picked;
        // Draws until the set holds min(10, listed) distinct companies, so the loop ends even with
        // fewer than ten listed companies, and draws nothing when none are listed.
        while (picked.size() < std::min<size_t>(10, listed.size()))
          picked.insert(
              listed[static_cast<size_t>(r.Range(0, static_cast<int64_t>(listed.size()) - 1))]);
        const double top = f.Kind == 1 ? 6 + r.Uniform() * 3 : 8 + r.Uniform() * 2;
        int rank = 0;
        TFactWriter& hw = *w["SFU_HOLDINGS_Q"];
        // Ranks follow the set's order, ascending company index. Weights fall by 7% of the top
        // weight per rank, so a top of 9 gives 9.00, 8.37 and so on down to 3.33 at rank 10.
        for (size_t k : picked) {
          ++rank;
          char n[12];
          std::snprintf(n, sizeof n, "%02d", rank);
          const TCompany& c = u.Companies[k];
          hw.Put(code, std::string("HLD") + n, p, c.Row.Code + " " + c.Row.NameC);
          hw.Put(code, std::string("WGT") + n, p, Fix(top * (1.0 - 0.07 * (rank - 1)), 2));
        }
      }
      // A report notice follows three weeks after each quarter ends. December quarters also get an
      // annual report from 25 March of the next year. Notices dated past the last data day are
      // dropped later.
      notices.push_back(
          {NextTradingDay(qEnd + 21),
           f.Row.NameC + std::to_string(y) + "年第" + std::to_string(m / 3) + "季度報告",
           "定期報告",
           "報告期內本基金份額淨值增長率為" + Fix(qret, 2) + "%。報告期末基金資產淨值為" +
               Fix(assets, 2) + "萬元,基金份額總額為" + Fix(shares, 2) + "萬份。"});
      if (m == 12)
        notices.push_back({NextTradingDay(DaysFromCivil(y + 1, 3, 25)),
                           f.Row.NameC + std::to_string(y) + "年年度報告", "定期報告",
                           std::to_string(y) + "年度本基金份額淨值增長率為" + Fix(qret, 2) +
                               "%(第四季度),基金管理人已按照基金合同的約定履行各項職責。"});
    }
    assetsOf[static_cast<size_t>(f.Manager)] += lastAssets;

    for (const auto& [p, i] : periods('H')) {
      // Holders use the share count as the quarterly loop left it, divided by a random 20,000 to
      // 220,000, with a floor of 200.
      const double holders = std::max(200.0, std::round(shares * 1e4 / (2e4 + r.Uniform() * 2e5)));
      const double inst = f.Kind == 4 ? 40 + r.Uniform() * 50 : 3 + r.Uniform() * 60;
      TFactWriter& hw = *w["SFU_HOLDERS_H"];
      hw.Put(code, "HOLDERS", p, Fix(holders, 0));
      hw.Put(code, "INSTPCT", p, Fix(inst, 2));
      hw.Put(code, "RETAILPCT", p, Fix(100 - inst, 2));
    }

    int stars = static_cast<int>(r.Range(1, 5));
    for (const auto& [p, i] : periods('M')) {
      // Ratings begin three years (3 × 365 days) after inception. Stars then move one step with a
      // 15% chance a month, kept within 1 to 5.
      if (navs[i].Day < f.Inception + 3 * 365) continue;
      if (r.Chance(0.15)) stars = std::clamp(stars + (r.Chance(0.5) ? 1 : -1), 1, 5);
      TFactWriter& rt = *w["SFU_RATING_M"];
      rt.Put(code, "STARS", p, std::to_string(stars));
      rt.Put(code, "RISKLEVEL", p, f.Kind == 4 ? kRisk[4] : kRisk[f.Kind]);
    }

    // Announcements, one a day at most, with their texts.
    for (int y = 2026 - 5 * u.Scale + 1; y <= 2026; ++y) {
      if (r.Chance(0.15)) {
        const int day = NextTradingDay(
            DaysFromCivil(y, static_cast<int>(r.Range(1, 12)), static_cast<int>(r.Range(1, 28))));
        // The draws happen even when the day falls outside the fund's life, which keeps later
        // draws in step.
        if (day >= start && day <= end)
          notices.push_back(
              {day, f.Row.NameC + "基金經理變更公告", "人事變動",
               "自" + ChineseDate(day) + "起,由" +
                   PersonName(seed, "new manager", fi * 100 + static_cast<uint64_t>(y)) +
                   "擔任本基金基金經理," + pm + "不再擔任本基金基金經理。"});
      }
      if (f.Kind != 3 && r.Chance(0.1)) {
        const int day = NextTradingDay(
            DaysFromCivil(y, static_cast<int>(r.Range(1, 12)), static_cast<int>(r.Range(1, 28))));
        if (day >= start && day <= end)
          notices.push_back({day, f.Row.NameC + "暫停大額申購業務的公告", "交易提示",
                             "為保護基金份額持有人利益,本基金自" + ChineseDate(day) +
                                 "起暫停單日單個基金賬戶累計金額超過100萬元的申購業務。"});
      }
    }
    if (f.Terminated >= 0)
      notices.push_back({NextTradingDay(f.Terminated - 10),
                         f.Row.NameC + "基金合同終止及基金財產清算的公告", "重大事項",
                         "本基金觸發基金合同約定的終止情形,自" + ChineseDate(f.Terminated) +
                             "起進入基金財產清算程序,不再辦理申購、贖回業務。"});
    // stable_sort keeps notices of the same day in the order they were added.
    std::stable_sort(notices.begin(), notices.end(),
                     [](const TNotice& a, const TNotice& b) { return a.Day < b.Day; });
    std::set<int> used;
    TFactWriter& an = *w["SFU_ANNOUNCE"];
    // At most one notice is written per day. Out-of-range notices are skipped, a taken day moves
    // on to the next free trading day, and a notice pushed past the last day is dropped. Two
    // notices on one day leave the second on the following trading day.
    for (auto& n : notices) {
      if (n.Day > u.LastDay || n.Day < u.FirstDay) continue;
      int day = n.Day;
      while (used.count(day)) day = NextTradingDay(day + 1);
      if (day > u.LastDay) continue;
      used.insert(day);
      // recno grows only for notices that are written, and CONTENT quotes it, tying the fact rows
      // to the announcement row.
      ++recno;
      const std::string d = DayText(day);
      an.Put(code, "TITLE", d, n.Title);
      an.Put(code, "CATEGORY", d, n.Category);
      an.Put(code, "CONTENT", d, "公告內容:" + std::to_string(recno) + "頁");
      const std::string text = f.FullC + "\n" + n.Title + "\n\n本基金管理人" + house.FullC +
                               "保證本公告所載資料不存在虛假記載、誤導性陳述或重大遺漏。\n\n" +
                               n.Body + "\n\n" + house.FullC + "\n" + ChineseDate(day) + "\n";
      PutAnnouncement(db, "SFU_ANNOUNCE", recno, code, d, n.Title, text);
    }
  }

  // Management companies (their own codes, written after the funds they manage are known).
  TFactWriter& mg = *w["SFU_MANAGER"];
  // FUNDS and AUM need every fund's count and last assets, so this loop runs after the fund loop.
  // AUM divides the summed assets by 10,000.
  for (size_t h = 0; h < u.FundCompanies.size(); ++h) {
    const TFundCompany& c = u.FundCompanies[h];
    TSampleRandom r(seed, "fund-company", h);
    const TPlace& pl = SamplePlaces()[static_cast<size_t>(c.Place)];
    mg.Put(c.Row.Code, "FULLNAME", "", c.FullC);
    mg.Put(c.Row.Code, "ENAME", "", c.FullE);
    mg.Put(c.Row.Code, "FOUNDED", "", DayText(c.Founded));
    mg.Put(c.Row.Code, "REGCAP", "", Fix(static_cast<double>(r.Range(10, 60) * 1000), 2));
    mg.Put(c.Row.Code, "CEO", "", PersonName(seed, "general manager", h));
    mg.Put(c.Row.Code, "ADDRESS", "",
           std::string(pl.CityC) + "金融街" + std::to_string(r.Range(1, 99)) + "號");
    mg.Put(c.Row.Code, "FUNDS", "", std::to_string(fundsOf[h]));
    mg.Put(c.Row.Code, "AUM", "", Fix(assetsOf[h] / 1e4, 2));
  }
  // Finish flushes each writer's last buffered code and fills table_codes and table_dates, so it
  // must follow every Put above.
  for (auto& [n, wr] : w) wr->Finish();
}

}  // namespace kestrin::sample
