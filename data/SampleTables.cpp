// The sample's data tables, their items, and the three modules' menus and group lines.
#include "data/SampleTables.h"

#include <cstdio>
#include <stdexcept>
#include <tuple>

namespace kestrin::sample {

namespace {

// Builds a number item ('N') from a code, Chinese and English names and optional Chinese and
// English qualifiers. The braced list follows TItemDef's member order, so Part stays empty and
// Link stays false. Callers that need either field set it on the returned value, as Statement and
// the announcement table do.
TItemDef N(std::string code, std::string c, std::string e, std::string qc = "",
           std::string qe = "") {
  return {std::move(code), std::move(c), std::move(e), std::move(qc),
          std::move(qe),   'N',          "",           false};
}
// Builds a date item ('D'). It takes no qualifier, so QualC and QualE stay empty; Part stays empty
// and Link stays false.
TItemDef D(std::string code, std::string c, std::string e) {
  return {std::move(code), std::move(c), std::move(e), "", "", 'D', "", false};
}
// Builds a text item ('C') with the same empty qualifiers, empty Part and false Link as D.
TItemDef C(std::string code, std::string c, std::string e) {
  return {std::move(code), std::move(c), std::move(e), "", "", 'C', "", false};
}

// Unit pairs shared by many tables. Each Chinese constant is passed together with its English
// partner as QualC and QualE, so both languages show the same unit.
const char* const kYuanC = "元";
const char* const kYuanE = "CNY";
const char* const kWanYuanC = "萬元";
const char* const kWanYuanE = "10K CNY";
const char* const kWanGuC = "萬股";
const char* const kWanGuE = "10K shares";

// Statement lines, listed once for the consolidated statements ("_C") and once
// for the parent company's own ("_P").
std::vector<TItemDef> Statement(
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& lines) {
  // Gives each statement line two items. All consolidated items come first, in the order of
  // `lines`, and all parent-company items follow. For example, the 15 balance-sheet lines give 30
  // items: CASH_C through EQUITY_C with Part "合並", then CASH_P through EQUITY_P with Part "母公司".
  // Every item is a number in 萬元.
  std::vector<TItemDef> out;
  // The order of this list decides which half comes first in the table.
  for (const char* part : {"合並", "母公司"}) {
    // The literal is wrapped in std::string so that characters are compared; comparing two const
    // char* directly would only compare addresses.
    const bool consolidated = std::string(part) == "合並";
    for (const auto& [code, names] : lines) {
      // The suffix keeps the codes of the two halves distinct, so TTableDef::Item can tell them
      // apart. A bare code such as "CASH" matches neither.
      TItemDef it =
          N(code + (consolidated ? "_C" : "_P"), names.first, names.second, kWanYuanC, kWanYuanE);
      it.Part = part;
      out.push_back(std::move(it));
    }
  }
  return out;
}

// Items shared by the weekly, monthly, quarterly and yearly stock quote tables. Each call returns
// a new vector, so each table owns its own copy. The list lacks the daily table's PRECLOSE, CHANGE
// and MKTCAP.
std::vector<TItemDef> PeriodQuotes() {
  return {N("OPEN", "開盤價", "Open", kYuanC, kYuanE),
          N("HIGH", "最高價", "High", kYuanC, kYuanE),
          N("LOW", "最低價", "Low", kYuanC, kYuanE),
          N("CLOSE", "收盤價", "Close", kYuanC, kYuanE),
          N("PCTCHG", "漲跌幅", "Change", "%", "%"),
          N("VOLUME", "成交量", "Volume", "股", "shares"),
          N("AMOUNT", "成交金額", "Turnover Value", kYuanC, kYuanE),
          N("TURNOVER", "換手率", "Turnover Rate", "%", "%")};
}

// Futures quotes priced per unit, with volume and open interest in lots. With `daily` true the
// list holds 7 items and SETTLE sits between CLOSE and VOLUME. With `daily` false it holds 6
// items.
std::vector<TItemDef> FuturesQuotes(bool daily) {
  std::vector<TItemDef> v = {N("OPEN", "開盤價", "Open", "元/單位", "CNY per unit"),
                             N("HIGH", "最高價", "High", "元/單位", "CNY per unit"),
                             N("LOW", "最低價", "Low", "元/單位", "CNY per unit"),
                             N("CLOSE", "收盤價", "Close", "元/單位", "CNY per unit")};
  // The settlement price is appended only for the daily table, before the volume items, so their
  // position depends on `daily`.
  if (daily) v.push_back(N("SETTLE", "結算價", "Settlement Price", "元/單位", "CNY per unit"));
  v.push_back(N("VOLUME", "成交量", "Volume", "手", "lots"));
  v.push_back(N("OI", "持倉量", "Open Interest", "手", "lots"));
  return v;
}

// Builds the tables in the order SampleTables returns them: the SGP tables first, then SFU, then
// CEI. SampleTable and the menu entries find a table by Name with a first-match linear search, so
// each name here must be unique. Freq is 0 only for the undated profile, contact, listing, fee and
// objective tables, so only those report Dated() as false.
std::vector<TTableDef> BuildTables() {
  std::vector<TTableDef> t;
  // Listed companies.
  t.push_back(
      {"SGP_PROFILE",
       "SGP",
       0,
       "公司基本資料",
       "Company profile",
       {C("FULLNAME", "公司全稱", "Full Name"), C("ENAME", "英文名稱", "English Name"),
        C("SNAME", "證券簡稱", "Short Name"), C("MARKET", "上市板塊", "Board"),
        C("INDUSTRY", "所屬行業", "Industry"), C("PROVINCE", "註冊地", "Place of Registration"),
        C("LEGALREP", "法定代表人", "Legal Representative"),
        D("FOUNDED", "成立日期", "Date Founded"), D("LISTED", "上市日期", "Listing Date"),
        N("REGCAP", "註冊資本", "Registered Capital", kWanYuanC, kWanYuanE),
        N("STAFF", "員工人數", "Employees", "人", "persons"),
        C("BUSINESS", "主營業務", "Main Business")}});
  t.push_back(
      {"SGP_CONTACT",
       "SGP",
       0,
       "公司聯絡資料",
       "Company contact details",
       {C("ADDRESS", "註冊地址", "Registered Address"), C("OFFICE", "辦公地址", "Office Address"),
        C("POSTCODE", "郵政編碼", "Postal Code"), C("PHONE", "聯繫電話", "Telephone"),
        C("FAX", "傳真", "Fax"), C("WEBSITE", "公司網址", "Website"),
        C("EMAIL", "電子信箱", "E-mail"), C("SECRETARY", "董事會秘書", "Board Secretary")}});
  t.push_back({"SGP_LISTING",
               "SGP",
               0,
               "發行上市資料",
               "Issue and listing",
               {D("LISTDATE", "上市日期", "Listing Date"),
                N("ISSUEPRICE", "發行價格", "Issue Price", kYuanC, kYuanE),
                N("ISSUESHARES", "發行數量", "Shares Issued", kWanGuC, kWanGuE),
                N("ISSUEPE", "發行市盈率", "Issue P/E", "倍", "times"),
                N("PROCEEDS", "募集資金總額", "Gross Proceeds", kWanYuanC, kWanYuanE),
                C("UNDERWRITER", "主承銷商", "Lead Underwriter"),
                N("FIRSTCLOSE", "上市首日收盤價", "First-day Close", kYuanC, kYuanE)}});
  // The daily table lists its items inline rather than calling PeriodQuotes, because it adds
  // previous close, absolute change and market capitalisation.
  t.push_back(
      {"SGP_PRICE_D",
       "SGP",
       'D',
       "日行情",
       "Daily quotes",
       {N("OPEN", "開盤價", "Open", kYuanC, kYuanE), N("HIGH", "最高價", "High", kYuanC, kYuanE),
        N("LOW", "最低價", "Low", kYuanC, kYuanE), N("CLOSE", "收盤價", "Close", kYuanC, kYuanE),
        N("PRECLOSE", "前收盤價", "Previous Close", kYuanC, kYuanE),
        N("CHANGE", "漲跌", "Change", kYuanC, kYuanE), N("PCTCHG", "漲跌幅", "Change", "%", "%"),
        N("VOLUME", "成交量", "Volume", "股", "shares"),
        N("AMOUNT", "成交金額", "Turnover Value", kYuanC, kYuanE),
        N("TURNOVER", "換手率", "Turnover Rate", "%", "%"),
        N("MKTCAP", "總市值", "Market Capitalisation", kWanYuanC, kWanYuanE)}});
  // The four period tables differ only in name, Freq and description; their items all come from
  // PeriodQuotes.
  t.push_back({"SGP_PRICE_W", "SGP", 'W', "週行情", "Weekly quotes", PeriodQuotes()});
  t.push_back({"SGP_PRICE_M", "SGP", 'M', "月行情", "Monthly quotes", PeriodQuotes()});
  t.push_back({"SGP_PRICE_Q", "SGP", 'Q', "季行情", "Quarterly quotes", PeriodQuotes()});
  t.push_back({"SGP_PRICE_Y", "SGP", 'Y', "年行情", "Yearly quotes", PeriodQuotes()});
  // Freq 'H' is used here and by SFU_HOLDERS_H. Like every nonzero Freq, it makes Dated() true.
  t.push_back({"SGP_HOLDERS_H",
               "SGP",
               'H',
               "股東戶數",
               "Shareholder accounts",
               {N("HOLDERS", "股東戶數", "Shareholder Accounts", "戶", "accounts"),
                N("AVGHOLD", "戶均持股", "Average Holding", "股", "shares"),
                N("TOP10PCT", "前十大股東持股比例", "Top Ten Holders' Stake", "%", "%")}});
  // Freq 'X' is shared with SGP_DIVIDEND and SFU_ANNOUNCE. These tables carry their own date
  // items, or text items, next to the 'X' frequency.
  t.push_back({"SGP_CAPCHG",
               "SGP",
               'X',
               "股本變動(依公告日)",
               "Share capital changes (by announcement date)",
               {D("CHGDATE", "變動日期", "Date of Change"),
                N("TOTAL", "總股本", "Total Shares", kWanGuC, kWanGuE),
                N("FLOAT", "流通A股", "Tradable A Shares", kWanGuC, kWanGuE),
                N("RESTRICTED", "限售股份", "Restricted Shares", kWanGuC, kWanGuE),
                C("REASON", "變動原因", "Reason for Change")}});
  t.push_back({"SGP_DIVIDEND",
               "SGP",
               'X',
               "股利分配(依公告日)",
               "Dividends (by announcement date)",
               {C("PERIOD", "分配年度", "Fiscal Year"),
                N("CASH10", "每10股派息(稅前)", "Cash per 10 Shares (pre-tax)", kYuanC, kYuanE),
                N("BONUS10", "每10股送股", "Bonus Shares per 10", "股", "shares"),
                N("CONVERT10", "每10股轉增", "Capitalisation Shares per 10", "股", "shares"),
                D("RECORDDATE", "股權登記日", "Record Date"), D("EXDATE", "除權除息日", "Ex-date"),
                D("PAYDATE", "派息日", "Payment Date")}});
  t.push_back({"SGP_FININD_Q",
               "SGP",
               'Q',
               "主要財務指標",
               "Key financial indicators",
               {N("EPS", "每股收益", "Earnings per Share", kYuanC, kYuanE),
                N("BPS", "每股淨資產", "Net Assets per Share", kYuanC, kYuanE),
                N("ROE", "淨資產收益率", "Return on Equity", "%", "%"),
                N("GROSSMARGIN", "銷售毛利率", "Gross Margin", "%", "%"),
                N("NETMARGIN", "銷售淨利率", "Net Margin", "%", "%"),
                N("DEBTRATIO", "資產負債率", "Debt Ratio", "%", "%"),
                N("CURRENT", "流動比率", "Current Ratio", "倍", "times"),
                N("QUICK", "速動比率", "Quick Ratio", "倍", "times"),
                N("REVYOY", "營業收入同比增長率", "Revenue Growth YoY", "%", "%"),
                N("NPYOY", "淨利潤同比增長率", "Net Profit Growth YoY", "%", "%")}});
  // The menu entries FIN3 (consolidated) and FIN8 (parent company) both name this one table, which
  // holds both halves built by Statement. The income and cash flow tables below are reached the
  // same way, by FIN4/FIN9 and FIN7/FINC.
  t.push_back({"SGP_BS_Q", "SGP", 'Q', "資產負債表", "Balance sheets",
               Statement({{"CASH", {"貨幣資金", "Cash and Equivalents"}},
                          {"RECEIV", {"應收賬款", "Accounts Receivable"}},
                          {"INVENT", {"存貨", "Inventories"}},
                          {"CURASSET", {"流動資產合計", "Total Current Assets"}},
                          {"FIXASSET", {"固定資產", "Fixed Assets"}},
                          {"INTANG", {"無形資產", "Intangible Assets"}},
                          {"TOTASSET", {"資產總計", "Total Assets"}},
                          {"STLOAN", {"短期借款", "Short-term Borrowings"}},
                          {"PAYABLE", {"應付賬款", "Accounts Payable"}},
                          {"CURLIAB", {"流動負債合計", "Total Current Liabilities"}},
                          {"LTLOAN", {"長期借款", "Long-term Borrowings"}},
                          {"TOTLIAB", {"負債合計", "Total Liabilities"}},
                          {"CAPITAL", {"實收資本(或股本)", "Paid-in Capital"}},
                          {"RETAINED", {"未分配利潤", "Retained Earnings"}},
                          {"EQUITY", {"所有者權益合計", "Total Equity"}}})});
  t.push_back({"SGP_IS_Q", "SGP", 'Q', "利潤表(年初至報告期末)", "Income statements (year to date)",
               Statement({{"REVENUE", {"營業總收入", "Total Operating Revenue"}},
                          {"COST", {"營業成本", "Operating Costs"}},
                          {"SELLEXP", {"銷售費用", "Selling Expenses"}},
                          {"ADMINEXP", {"管理費用", "Administrative Expenses"}},
                          {"FINEXP", {"財務費用", "Finance Costs"}},
                          {"OPPROFIT", {"營業利潤", "Operating Profit"}},
                          {"TOTPROFIT", {"利潤總額", "Total Profit"}},
                          {"TAX", {"所得稅費用", "Income Tax"}},
                          {"NETPROFIT", {"淨利潤", "Net Profit"}}})});
  t.push_back(
      {"SGP_CF_Q", "SGP", 'Q', "現金流量表(年初至報告期末)", "Cash flow statements (year to date)",
       Statement({{"OPCF", {"經營活動產生的現金流量淨額", "Net Cash from Operating Activities"}},
                  {"INVCF", {"投資活動產生的現金流量淨額", "Net Cash from Investing Activities"}},
                  {"FINCF", {"籌資活動產生的現金流量淨額", "Net Cash from Financing Activities"}},
                  {"NETCF", {"現金及現金等價物淨增加額", "Net Increase in Cash"}},
                  {"ENDCASH", {"期末現金及現金等價物餘額", "Cash at End of Period"}}})});
  // EPS also appears in SGP_FININD_Q. Item codes only need to be unique within a table, because
  // Item searches one table's list.
  t.push_back({"SGP_RATIO_Y",
               "SGP",
               'Y',
               "年度估值指標",
               "Annual valuation ratios",
               {N("PE", "市盈率", "Price-Earnings Ratio", "倍", "times"),
                N("PB", "市淨率", "Price-Book Ratio", "倍", "times"),
                N("DIVYIELD", "股息率", "Dividend Yield", "%", "%"),
                N("ASSETTURN", "總資產週轉率", "Asset Turnover", "次", "times"),
                N("EPS", "每股收益", "Earnings per Share", kYuanC, kYuanE),
                N("DPS", "每股股利", "Dividend per Share", kYuanC, kYuanE)}});

  // Funds.
  t.push_back(
      {"SFU_PROFILE",
       "SFU",
       0,
       "基金基本資料",
       "Fund profile",
       {C("FULLNAME", "基金全稱", "Full Name"), C("SNAME", "基金簡稱", "Short Name"),
        C("ENAME", "英文名稱", "English Name"), C("FUNDTYPE", "基金類型", "Fund Type"),
        C("MANAGER", "基金管理人", "Management Company"), C("CUSTODIAN", "基金託管人", "Custodian"),
        D("FOUNDED", "成立日期", "Inception Date"), D("LISTED", "上市日期", "Listing Date"),
        C("PM", "基金經理", "Fund Manager"), C("STRUCTURE", "運作方式", "Structure")}});
  t.push_back(
      {"SFU_MANAGER",
       "SFU",
       0,
       "基金管理公司",
       "Fund management companies",
       {C("FULLNAME", "公司全稱", "Full Name"), C("ENAME", "英文名稱", "English Name"),
        D("FOUNDED", "成立日期", "Date Founded"),
        N("REGCAP", "註冊資本", "Registered Capital", kWanYuanC, kWanYuanE),
        C("CEO", "總經理", "General Manager"), C("ADDRESS", "註冊地址", "Registered Address"),
        N("FUNDS", "旗下基金數", "Funds Managed", "隻", "funds"),
        N("AUM", "管理資產規模", "Assets under Management", "億元", "100M CNY")}});
  t.push_back({"SFU_FEES",
               "SFU",
               0,
               "基金費率",
               "Fund fees",
               {N("MGMTFEE", "管理費率", "Management Fee", "%/年", "% p.a."),
                N("CUSTFEE", "託管費率", "Custody Fee", "%/年", "% p.a."),
                N("SUBFEE", "最高申購費率", "Maximum Subscription Fee", "%", "%"),
                N("REDFEE", "最高贖回費率", "Maximum Redemption Fee", "%", "%"),
                N("SALESFEE", "銷售服務費率", "Sales Service Fee", "%/年", "% p.a.")}});
  t.push_back({"SFU_OBJECTIVE",
               "SFU",
               0,
               "基金投資目標(存續基金)",
               "Investment objectives (active funds)",
               {C("OBJECTIVE", "投資目標", "Investment Objective"),
                C("SCOPE", "投資範圍", "Investment Scope"),
                C("BENCHMARK", "業績比較基準", "Performance Benchmark"),
                C("RISK", "風險收益特徵", "Risk and Return Profile")}});
  t.push_back({"SFU_NAV_D",
               "SFU",
               'D',
               "基金日淨值",
               "Daily net asset values",
               {N("UNITNAV", "單位淨值", "NAV per Unit", kYuanC, kYuanE),
                N("ACCNAV", "累計淨值", "Accumulated NAV", kYuanC, kYuanE),
                N("DAILYRET", "日增長率", "Daily Return", "%", "%")}});
  t.push_back({"SFU_NAV_W",
               "SFU",
               'W',
               "基金週淨值",
               "Weekly net asset values",
               {N("UNITNAV", "單位淨值", "NAV per Unit", kYuanC, kYuanE),
                N("ACCNAV", "累計淨值", "Accumulated NAV", kYuanC, kYuanE),
                N("WEEKRET", "週增長率", "Weekly Return", "%", "%")}});
  t.push_back({"SFU_RETURN_M",
               "SFU",
               'M',
               "基金月報酬率",
               "Monthly returns",
               {N("MONTHRET", "月報酬率", "Monthly Return", "%", "%"),
                N("RANKPCT", "同類排名百分位", "Peer Rank Percentile", "%", "%")}});
  t.push_back({"SFU_SIZE_Q",
               "SFU",
               'Q',
               "基金規模",
               "Fund size",
               {N("SHARES", "基金份額", "Units Outstanding", "萬份", "10K units"),
                N("NETASSET", "資產淨值", "Net Assets", kWanYuanC, kWanYuanE),
                N("SHARECHG", "份額變動率", "Change in Units", "%", "%")}});
  t.push_back({"SFU_HOLDERS_H",
               "SFU",
               'H',
               "基金持有人結構",
               "Holder structure",
               {N("HOLDERS", "持有人戶數", "Holder Accounts", "戶", "accounts"),
                N("INSTPCT", "機構持有比例", "Institutional Holding", "%", "%"),
                N("RETAILPCT", "個人持有比例", "Individual Holding", "%", "%")}});
  t.push_back({"SFU_RETURN_Y",
               "SFU",
               'Y',
               "基金年度報酬率",
               "Annual returns",
               {N("YEARRET", "年度報酬率", "Annual Return", "%", "%"),
                N("BENCHRET", "基準報酬率", "Benchmark Return", "%", "%"),
                N("EXCESS", "超額報酬", "Excess Return", "%", "%")}});
  {
    // The block scope keeps `content` from leaking into the rest of BuildTables. The item is built
    // first so that Link can be set before it is copied into the table.
    TItemDef content = C("CONTENT", "公告內容", "Announcement Text");
    // Only this item in all the tables sets Link, marking announcement cells that lead to a
    // further text.
    content.Link = true;
    t.push_back(
        {"SFU_ANNOUNCE",
         "SFU",
         'X',
         "基金公告",
         "Fund announcements",
         {C("TITLE", "公告標題", "Title"), C("CATEGORY", "公告類別", "Category"), content}});
  }
  t.push_back({"SFU_ALLOC_Q",
               "SFU",
               'Q',
               "基金資產配置",
               "Asset allocation",
               {N("STOCKPCT", "股票占淨值比", "Stocks to NAV", "%", "%"),
                N("BONDPCT", "債券占淨值比", "Bonds to NAV", "%", "%"),
                N("CASHPCT", "現金占淨值比", "Cash to NAV", "%", "%"),
                N("OTHERPCT", "其他資產占淨值比", "Other Assets to NAV", "%", "%"),
                N("STOCKVAL", "股票市值", "Stock Holdings", kWanYuanC, kWanYuanE),
                N("BONDVAL", "債券市值", "Bond Holdings", kWanYuanC, kWanYuanE)}});
  t.push_back({"SFU_FININD_Q",
               "SFU",
               'Q',
               "基金主要財務指標",
               "Fund financial indicators",
               {N("PROFIT", "本期利潤", "Profit for the Period", kWanYuanC, kWanYuanE),
                N("REALISED", "本期已實現收益", "Realised Income", kWanYuanC, kWanYuanE),
                N("PROFITPU", "加權平均基金份額本期利潤", "Profit per Unit", kYuanC, kYuanE),
                N("DISTRIB", "期末可供分配利潤", "Distributable Profit", kWanYuanC, kWanYuanE),
                N("ENDNAV", "期末基金資產淨值", "Net Assets at End", kWanYuanC, kWanYuanE),
                N("NAVGROWTH", "本期基金份額淨值增長率", "NAV Growth", "%", "%")}});
  {
    // Builds 20 items: the text items HLD01 to HLD10 name the ten holdings, then the number items
    // WGT01 to WGT10 give each holding's share of NAV in %.
    std::vector<TItemDef> items;
    // kRankC[k - 1] turns k = 1..10 into the matching Chinese numeral, so k = 3 gives "三" and the
    // caption 第三大重倉股.
    static const char* const kRankC[] = {"一", "二", "三", "四", "五",
                                         "六", "七", "八", "九", "十"};
    for (int k = 1; k <= 10; ++k) {
      char code[12];  // room for any int, as the compiler cannot see k's range
      // "%02d" zero-pads to two digits, so k = 3 gives "03" and k = 10 gives "10". The codes
      // therefore sort in rank order as text.
      std::snprintf(code, sizeof code, "%02d", k);
      items.push_back(C(std::string("HLD") + code, std::string("第") + kRankC[k - 1] + "大重倉股",
                        "Holding No. " + std::to_string(k)));
    }
    // The weight loop runs after the name loop, so all names precede all weights rather than
    // alternating.
    for (int k = 1; k <= 10; ++k) {
      char code[12];  // room for any int, as the compiler cannot see k's range
      std::snprintf(code, sizeof code, "%02d", k);
      items.push_back(N(std::string("WGT") + code,
                        std::string("第") + kRankC[k - 1] + "大重倉股占淨值比",
                        "Holding No. " + std::to_string(k) + " to NAV", "%", "%"));
    }
    t.push_back({"SFU_HOLDINGS_Q", "SFU", 'Q', "基金前十大重倉股", "Top ten holdings", items});
  }
  // This table is reached only by menu entry FU44, whose caption marks it as not yet open.
  t.push_back({"SFU_RATING_M",
               "SFU",
               'M',
               "基金評級",
               "Fund ratings",
               {N("STARS", "綜合評級", "Overall Rating", "星", "stars"),
                C("RISKLEVEL", "風險等級", "Risk Level")}});

  // Price series.
  t.push_back(
      {"CEI_CMD_D", "CEI", 'D', "商品期貨日行情", "Commodity futures, daily", FuturesQuotes(true)});
  // The weekly and monthly futures tables pass false and so omit SETTLE.
  t.push_back({"CEI_CMD_W", "CEI", 'W', "商品期貨週行情", "Commodity futures, weekly",
               FuturesQuotes(false)});
  t.push_back({"CEI_CMD_M", "CEI", 'M', "商品期貨月行情", "Commodity futures, monthly",
               FuturesQuotes(false)});
  t.push_back(
      {"CEI_IDX_D",
       "CEI",
       'D',
       "股價指數日行情",
       "Stock indices, daily",
       {N("OPEN", "開盤點位", "Open", "點", "points"),
        N("HIGH", "最高點位", "High", "點", "points"), N("LOW", "最低點位", "Low", "點", "points"),
        N("CLOSE", "收盤點位", "Close", "點", "points"), N("PCTCHG", "漲跌幅", "Change", "%", "%"),
        N("VOLUME", "成交量", "Volume", kWanGuC, kWanGuE),
        N("AMOUNT", "成交金額", "Turnover Value", "億元", "100M CNY")}});
  t.push_back(
      {"CEI_IDX_M",
       "CEI",
       'M',
       "股價指數月行情",
       "Stock indices, monthly",
       {N("OPEN", "開盤點位", "Open", "點", "points"),
        N("HIGH", "最高點位", "High", "點", "points"), N("LOW", "最低點位", "Low", "點", "points"),
        N("CLOSE", "收盤點位", "Close", "點", "points"),
        N("PCTCHG", "漲跌幅", "Change", "%", "%")}});
  // The rate and FX tables each hold a single item. Their menu entries, CE31 and CE32, pass the
  // option "NOITEM".
  t.push_back({"CEI_RATE_D",
               "CEI",
               'D',
               "利率日資料",
               "Interest rates, daily",
               {N("RATE", "利率", "Rate", "%", "%")}});
  t.push_back({"CEI_FX_D",
               "CEI",
               'D',
               "人民幣匯率中間價",
               "RMB central parity rates",
               {N("MIDRATE", "中間價", "Central Parity", "元/100外幣", "CNY per 100 units")}});
  // Creates three macro tables that differ only in name, Freq and description, each with the same
  // two items. VALUE is given no qualifier, so QualC and QualE are empty. The tuple's const char*
  // members convert to std::string when the TTableDef is built.
  for (auto [name, freq, c, e] :
       {std::tuple{"CEI_MACRO_M", 'M', "月度總體經濟指標", "Monthly macroeconomic indicators"},
        std::tuple{"CEI_MACRO_Q", 'Q', "季度總體經濟指標", "Quarterly macroeconomic indicators"},
        std::tuple{"CEI_MACRO_Y", 'Y', "年度總體經濟指標", "Annual macroeconomic indicators"}})
    t.push_back(
        {name,
         "CEI",
         freq,
         c,
         e,
         {N("VALUE", "當期值", "Value"), N("YOY", "同比增長", "Year-on-Year Change", "%", "%")}});
  return t;
}

// Packs a menu entry into the 13 positions that MenuFileText writes in order: group, an
// always-empty "-" field, frequency, entry code, captions, dimension, picker, view, picker
// options, an always-empty picker parameter, fetcher and table name. Arguments are stored
// verbatim, so trailing spaces such as in "STOCK_O " reach the file unchanged.
TMenuEntryDef E(std::string group, std::string freq, std::string entry, std::string capC,
                std::string capE, std::string dim, std::string picker, std::string view,
                std::string options, std::string fetcher, std::string table) {
  return {std::move(group),
          "",
          std::move(freq),
          std::move(entry),
          std::move(capC),
          std::move(capE),
          std::move(dim),
          std::move(picker),
          std::move(view),
          std::move(options),
          "",
          std::move(fetcher),
          std::move(table)};
}

// Builds the three module menus in the order SGP, SFU, CEI. Each entry's last field names a table
// from BuildTables, and each group line starts with an entry code defined in the same module.
std::vector<TModuleMenu> BuildMenus() {
  std::vector<TModuleMenu> m;
  {
    // Aggregate order is Module, TitleC, TitleE, then the three lists, which are left empty here
    // and assigned below.
    TModuleMenu sgp{"SGP", "上市企業資料庫(大陸)", "Listed Companies (Mainland China)", {}, {}, {}};
    // Shown 0 on the retired group hides it and its entries, as the header of the menu file
    // states. The other groups are shown with 1.
    sgp.Groups = {{"SG01", "基本資料", "Company Profile", 1},
                  {"SG02", "行情交易", "Trading Data", 1},
                  {"SG03", "股本股東", "Shares and Holders", 1},
                  {"SG04", "財務報表", "Financial Statements", 1},
                  {"SG05", "財務指標", "Financial Indicators", 1},
                  {"SG09", "停用項目", "Retired Entries", 0}};
    // Every SGP entry uses the same picker, so it is held once here.
    const std::string P = "SGPSTOCK";
    // An entry is written only under the group whose code equals its first field, so each group
    // code used here must appear in sgp.Groups. The retired entry SGPZ reuses SGP_PROFILE, which
    // SGP1 also names.
    sgp.Entries = {
        E("SG01", "D", "SGP1", "公司基本資料", "Company Profile", "2", P, "STOCK_O ", "",
          "NODBDE  ", "SGP_PROFILE"),
        E("SG01", "D", "SGP2", "公司聯絡資料", "Contact Details", "2", P, "STOCK_O ", "",
          "NODBDE  ", "SGP_CONTACT"),
        E("SG01", "D", "SGP3", "發行上市資料", "Issue and Listing", "2", P, "STOCK_O ", "",
          "NODBDE  ", "SGP_LISTING"),
        E("SG02", "D", "SGPA", "日行情", "Daily Quotes", "2", P, "STOCK_D ", "", "PGBLIST ",
          "SGP_PRICE_D"),
        E("SG02", "W", "SGPB", "週行情", "Weekly Quotes", "2", P, "STOCK_D ", "", "PGBLIST ",
          "SGP_PRICE_W"),
        E("SG02", "M", "SGPC", "月行情", "Monthly Quotes", "2", P, "STOCK_D ", "", "SGPEXBDE",
          "SGP_PRICE_M"),
        E("SG02", "Q", "SGPD", "季行情", "Quarterly Quotes", "2", P, "STOCK_D ", "", "SGPEXBDE",
          "SGP_PRICE_Q"),
        E("SG02", "Y", "SGPE", "年行情", "Yearly Quotes", "2", P, "STOCK_D ", "", "SGPEXBDE",
          "SGP_PRICE_Y"),
        E("SG03", "X", "FIC3", "股本變動", "Share Capital Changes", "2", P, "STOCK_D ", "",
          "PGBLIST ", "SGP_CAPCHG"),
        E("SG03", "X", "FIC4", "股利分配", "Dividends", "2", P, "STOCK_D ", "", "SGPEXBDE",
          "SGP_DIVIDEND"),
        E("SG03", "H", "SGPH", "股東戶數", "Shareholder Accounts", "2", P, "STOCK_D ", "",
          "PGBLIST ", "SGP_HOLDERS_H"),
        E("SG04", "Q", "FIN3", "資產負債表(合並)", "Balance Sheet (Consolidated)", "3", P,
          "FINRFIN ", "", "FINBDE  ", "SGP_BS_Q"),
        E("SG04", "Q", "FIN4", "利潤表(合並)", "Income Statement (Consolidated)", "3", P,
          "FINRFIN ", "", "FINBDE1 ", "SGP_IS_Q"),
        E("SG04", "Q", "FIN7", "現金流量表(合並)", "Cash Flow Statement (Consolidated)", "3", P,
          "FINRFIN ", "", "FINBDE1 ", "SGP_CF_Q"),
        E("SG04", "Q", "FIN8", "資產負債表(母公司)", "Balance Sheet (Parent Company)", "3", P,
          "FINRFIN ", "", "FINBDE  ", "SGP_BS_Q"),
        E("SG04", "Q", "FIN9", "利潤表(母公司)", "Income Statement (Parent Company)", "3", P,
          "FINRFIN ", "", "FINBDE1 ", "SGP_IS_Q"),
        E("SG04", "Q", "FINC", "現金流量表(母公司)", "Cash Flow Statement (Parent Company)", "3", P,
          "FINRFIN ", "", "FINBDE1 ", "SGP_CF_Q"),
        E("SG05", "Q", "FIN2", "主要財務指標", "Key Financial Indicators", "3", P, "FINRFIN ", "",
          "RATBDE  ", "SGP_FININD_Q"),
        E("SG05", "Y", "FIN5", "年度估值指標", "Annual Valuation Ratios", "3", P, "FINRFIN ", "",
          "RATBDE  ", "SGP_RATIO_Y"),
        E("SG09", "D", "SGPZ", "公司簡介(舊版)", "Company Profile (old)", "2", P, "STOCK_O ", "",
          "NODBDE  ", "SGP_PROFILE"),
    };
    // Each line is an entry code, a space and a CG code. GroupFileText writes them in this order;
    // SGPA and SGPB share CG000002, and FIN3 and FIN8 share CG000004.
    sgp.GroupLines = {"SGP1 CG000001", "SGPA CG000002", "SGPB CG000002",
                      "FIC3 CG000003", "FIN3 CG000004", "FIN8 CG000004"};
    m.push_back(std::move(sgp));
  }
  {
    TModuleMenu sfu{"SFU", "基金資料庫(大陸)", "Funds (Mainland China)", {}, {}, {}};
    // SFU group codes are padded to four characters with a trailing space. The entries repeat the
    // padded code, because MenuFileText compares the codes exactly.
    sfu.Groups = {
        {"SF1 ", "基金公告", "Fund Announcements", 1}, {"SF2 ", "基金概況", "Fund Profile", 1},
        {"SF3 ", "淨值規模", "NAV and Size", 1},       {"SF4 ", "投資組合", "Portfolio", 1},
        {"SF5 ", "綜合查詢", "General Query", 1},      {"SF9 ", "停用項目", "Retired Entries", 0}};
    // Several SFU tables are reached by more than one entry: SFU_NAV_D by FU21 and FU41,
    // SFU_SIZE_Q by FU23 and FU42, and SFU_PROFILE by FU11 and the retired FU99. The SF5 entries
    // leave the view field empty.
    sfu.Entries = {
        E("SF1 ", "X", "FU17", "基金公告", "Fund Announcements", "2", "SFUITM  ", "STOCK_D ", "",
          "EXKBXBDE", "SFU_ANNOUNCE"),
        E("SF2 ", "D", "FU11", "基金基本資料", "Fund Profile", "2", "SFUITM  ", "STOCK_O ", "",
          "NODBDE  ", "SFU_PROFILE"),
        E("SF2 ", "D", "FU13", "基金管理公司", "Fund Management Companies", "2", "SFUITM  ",
          "STOCK_O ", "", "NODBDE  ", "SFU_MANAGER"),
        E("SF2 ", "D", "FU15", "基金費率", "Fund Fees", "2", "STOCK   ", "STOCK_O ", "", "NODBDE  ",
          "SFU_FEES"),
        E("SF2 ", "D", "FU16", "基金投資目標", "Investment Objectives", "2", "SFUITM  ", "STOCK_O ",
          "", "NODMUL  ", "SFU_OBJECTIVE"),
        E("SF3 ", "D", "FU21", "日淨值", "Daily NAV", "2", "SFUITM  ", "STOCK_D ", "", "FUNSHLR ",
          "SFU_NAV_D"),
        E("SF3 ", "W", "FU22", "週淨值", "Weekly NAV", "2", "SINGLE  ", "STOCK_D ", "", "EXKBXBDE",
          "SFU_NAV_W"),
        E("SF3 ", "Q", "FU23", "基金規模", "Fund Size", "2", "CROSS   ", "STOCK_D ", "", "FUNSHLR ",
          "SFU_SIZE_Q"),
        E("SF3 ", "H", "FU24", "持有人結構", "Holder Structure", "2", "SFUITM  ", "STOCK_D ", "",
          "FUNSHLR ", "SFU_HOLDERS_H"),
        E("SF3 ", "Y", "FU25", "年度報酬率", "Annual Returns", "2", "SFUITM  ", "STOCK_D ", "",
          "EXKBXBDE", "SFU_RETURN_Y"),
        E("SF4 ", "Q", "FU31", "資產配置", "Asset Allocation", "3", "SFUNFIN ", "FUND_FIN", "",
          "FUNSHLR ", "SFU_ALLOC_Q"),
        E("SF4 ", "Q", "FU32", "基金財務指標", "Financial Indicators", "3", "SFUNFIN ", "FUND_FIN",
          "", "EXKBXBDE", "SFU_FININD_Q"),
        E("SF4 ", "Q", "FU33", "前十大重倉股", "Top Ten Holdings", "3", "SFUNFIN ", "FUND_FIN", "",
          "FUNSHLR ", "SFU_HOLDINGS_Q"),
        E("SF5 ", "D", "FU41", "淨值綜合查詢", "NAV Query", "3", "SFUFUND ", "", "", "FUNSHLR ",
          "SFU_NAV_D"),
        E("SF5 ", "Q", "FU42", "規模綜合查詢", "Size Query", "3", "SFUFUND ", "", "", "EXKBXBDE",
          "SFU_SIZE_Q"),
        E("SF5 ", "M", "FU43", "月報酬率查詢", "Monthly Return Query", "2", "SFUFUND ", "", "",
          "FUNSHLR ", "SFU_RETURN_M"),
        E("SF5 ", "M", "FU44", "基金評級(待開放)", "Fund Ratings (coming)", "3", "SFUFUND ", "", "",
          "KBXBDE  ", "SFU_RATING_M"),
        E("SF9 ", "D", "FU99", "基金簡介(舊版)", "Fund Profile (old)", "2", "SFUITM  ", "STOCK_O ",
          "", "NODBDE  ", "SFU_PROFILE"),
    };
    // FU21 and FU41 share CG000012. The group lines are not in the order of the entries.
    sfu.GroupLines = {"FU11 CG000011", "FU21 CG000012", "FU41 CG000012", "FU17 CG000013",
                      "FU31 CG000014"};
    m.push_back(std::move(sfu));
  }
  {
    TModuleMenu cei{"CEI", "價格行情(大陸)", "Price Quotes (Mainland China)", {}, {}, {}};
    // The CEI groups use the same space-padded codes as SFU.
    cei.Groups = {{"CE1 ", "商品期貨", "Commodity Futures", 1},
                  {"CE2 ", "股價指數", "Stock Indices", 1},
                  {"CE3 ", "利率匯率", "Interest and Exchange Rates", 1},
                  {"CE4 ", "總體經濟", "Macroeconomy", 1},
                  {"CE9 ", "停用項目", "Retired Entries", 0}};
    // No CEI entry gives a view. The retired CE91 names the same table as CE11.
    cei.Entries = {
        E("CE1 ", "D", "CE11", "期貨日行情", "Futures, Daily", "3", "CCMDITM ", "", "", "CCMDBDE ",
          "CEI_CMD_D"),
        E("CE1 ", "W", "CE12", "期貨週行情", "Futures, Weekly", "3", "CCMDITM ", "", "", "CCMDBDE ",
          "CEI_CMD_W"),
        E("CE1 ", "M", "CE13", "期貨月行情", "Futures, Monthly", "3", "CROSS   ", "", "",
          "CCMDBDE ", "CEI_CMD_M"),
        E("CE2 ", "D", "CE21", "指數日行情", "Indices, Daily", "3", "STOCK   ", "", "", "KBXBDE  ",
          "CEI_IDX_D"),
        E("CE2 ", "M", "CE22", "指數月行情", "Indices, Monthly", "2", "SINGLE  ", "", "EMPTY",
          "KBXBDE  ", "CEI_IDX_M"),
        E("CE3 ", "D", "CE31", "利率", "Interest Rates", "2", "KBXCFUN", "", "NOITEM", "KBXBDE  ",
          "CEI_RATE_D"),
        E("CE3 ", "D", "CE32", "人民幣匯率中間價", "RMB Central Parity", "2", "STOCK   ", "",
          "NOITEM", "KBXBDE  ", "CEI_FX_D"),
        E("CE4 ", "M", "CE41", "月度總體指標", "Monthly Indicators", "3", "KBXCFUN", "", "",
          "KBXBDE  ", "CEI_MACRO_M"),
        E("CE4 ", "Q", "CE42", "季度總體指標", "Quarterly Indicators", "3", "KBXCFUN", "", "",
          "KBXBDE  ", "CEI_MACRO_Q"),
        E("CE4 ", "Y", "CE43", "年度總體指標", "Annual Indicators", "3", "KBXCFUN", "", "",
          "KBXBDE  ", "CEI_MACRO_Y"),
        E("CE9 ", "D", "CE91", "期貨日行情(舊版)", "Futures, Daily (old)", "3", "CCMDITM ", "", "",
          "CCMDBDE ", "CEI_CMD_D"),
    };
    // One line per shown group, each naming that group's first entry.
    cei.GroupLines = {"CE11 CG000021", "CE21 CG000022", "CE31 CG000023", "CE41 CG000024"};
    m.push_back(std::move(cei));
  }
  return m;
}

}  // namespace

// Linear search that returns the first item whose Code equals `code`. When nothing matches it
// throws std::out_of_range naming the code and table. For example, Item("CASH") on SGP_BS_Q
// throws, because that table only holds CASH_C and CASH_P.
const TItemDef& TTableDef::Item(std::string_view code) const {
  for (const auto& it : Items)
    if (it.Code == code) return it;
  throw std::out_of_range("no item " + std::string(code) + " in " + Name);
}

const std::vector<TTableDef>& SampleTables() {
  // Function-local static: the list is built on the first call, with C++11 thread-safe
  // initialisation, and every later call returns a reference to the same vector for the rest of
  // the program.
  static const std::vector<TTableDef> tables = BuildTables();
  return tables;
}

// Linear search over SampleTables in build order; when no table has that Name it throws
// std::out_of_range.
const TTableDef& SampleTable(std::string_view name) {
  for (const auto& t : SampleTables())
    if (t.Name == name) return t;
  throw std::out_of_range("no table " + std::string(name));
}

// Built once on first use, like SampleTables.
const std::vector<TModuleMenu>& SampleMenus() {
  static const std::vector<TModuleMenu> menus = BuildMenus();
  return menus;
}

// For example, the SGP module gives "SGPMENU.TXT".
std::string MenuFileName(const TModuleMenu& menu) {
  return menu.Module + "MENU.TXT";
}
// For example, the SGP module gives "SGPGRP.TXT".
std::string GroupFileName(const TModuleMenu& menu) {
  return menu.Module + "GRP.TXT";
}

// Writes four '#' header lines. Then, for each group in Groups order, it writes a blank line, a G
// line, and the E lines of the entries whose group field matches, in Entries order. The file
// therefore follows group order, and an entry whose group code is missing from Groups is not
// written at all. An E line is "E" followed by the 13 fields, each preceded by '|', so an empty
// field shows as "||".
std::string MenuFileText(const TModuleMenu& menu) {
  std::string s;
  s += "# Menu definition of " + menu.TitleC + " / " + menu.TitleE + " (module " + menu.Module +
       ").\n";
  s += "# G|group code|Chinese caption|English caption|shown (0 hides the group and its entries)\n";
  s += "# E|group|-|frequency|entry code|Chinese caption|English caption|dimension|picker|view|\n";
  s += "#   picker options|picker parameter|fetcher|table name   (fields are taken verbatim)\n";
  for (const auto& g : menu.Groups) {
    // Shown goes through std::to_string, so the line ends in "|1" or "|0".
    s += "\nG|" + g.Code + "|" + g.CaptionC + "|" + g.CaptionE + "|" + std::to_string(g.Shown) +
         "\n";
    for (const auto& e : menu.Entries) {
      // e[0] is the group position set by E. The comparison is exact, so "SF1 " with its trailing
      // space does not match "SF1".
      if (e[0] != g.Code) continue;
      s += "E";
      for (const auto& f : e) {
        // A '|', CR or LF inside a field would split the record or the line. Such a field throws
        // std::logic_error, and the text built so far is discarded.
        if (f.find_first_of("|\r\n") != std::string::npos)
          throw std::logic_error("menu field holds a separator: " + f);
        s += "|" + f;
      }
      s += "\n";
    }
  }
  return s;
}

// Writes each group line followed by "\n", with no header. An empty GroupLines gives an empty
// string. Unlike MenuFileText, it does not check the lines for separators.
std::string GroupFileText(const TModuleMenu& menu) {
  std::string s;
  for (const auto& line : menu.GroupLines) s += line + "\n";
  return s;
}

}  // namespace kestrin::sample
