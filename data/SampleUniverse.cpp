// Names and facts of the sample's companies, funds and price series.
#include "data/SampleUniverse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "data/SampleCalendar.h"
#include "data/SampleRandom.h"

namespace kestrin::sample {

namespace {

// Pairs one name character with its romanisation. Brand lowercases the first byte of every
// romanisation after the first, so each E must start with an ASCII capital letter.
struct TSyllable {
  const char* C;
  const char* E;
};

// Characters that make up company and fund-house names, with their romanisation.
const TSyllable kSyllables[] = {
    {"華", "Hua"},  {"興", "Xing"},  {"盛", "Sheng"},  {"鑫", "Xin"},  {"泰", "Tai"},
    {"恒", "Heng"}, {"遠", "Yuan"},  {"東", "Dong"},   {"方", "Fang"}, {"中", "Zhong"},
    {"天", "Tian"}, {"新", "Xin"},   {"宏", "Hong"},   {"達", "Da"},   {"金", "Jin"},
    {"海", "Hai"},  {"瑞", "Rui"},   {"康", "Kang"},   {"德", "De"},   {"昌", "Chang"},
    {"隆", "Long"}, {"安", "An"},    {"豐", "Feng"},   {"明", "Ming"}, {"光", "Guang"},
    {"通", "Tong"}, {"聯", "Lian"},  {"創", "Chuang"}, {"博", "Bo"},   {"凱", "Kai"},
    {"榮", "Rong"}, {"匯", "Hui"},   {"和", "He"},     {"信", "Xin"},  {"寶", "Bao"},
    {"鵬", "Peng"}, {"騰", "Teng"},  {"嘉", "Jia"},    {"銳", "Rui"},  {"雲", "Yun"},
    {"山", "Shan"}, {"江", "Jiang"}, {"南", "Nan"},    {"北", "Bei"},  {"長", "Chang"},
    {"永", "Yong"}, {"福", "Fu"},    {"億", "Yi"},     {"智", "Zhi"},  {"航", "Hang"},
    {"晶", "Jing"}, {"百", "Bai"},   {"力", "Li"},     {"源", "Yuan"}, {"成", "Cheng"},
    {"佳", "Jia"},  {"輝", "Hui"},   {"正", "Zheng"},  {"峰", "Feng"}};
// Derived from the array size, so syllables can be added or removed without touching Brand.
constexpr int kSyllableCount = static_cast<int>(sizeof kSyllables / sizeof kSyllables[0]);

// A word that follows a brand in a company name. Industry indexes kIndustries and becomes
// TCompany::Industry.
struct TTrade {
  int Industry;
  const char* WordC;
  const char* WordE;
};

// Position in this table is the industry number used by kTrades and TCompany::Industry. Index 0 is
// treated as banking by BuildCompanies (bank full names, larger Size) and by BuildFunds (custodian
// choice), so it must stay first.
const std::vector<TIndustry> kIndustries = {{"銀行", "Banking"},
                                            {"非銀金融", "Non-bank Finance"},
                                            {"房地產", "Real Estate"},
                                            {"醫藥生物", "Pharmaceuticals and Biotech"},
                                            {"電子", "Electronics"},
                                            {"計算機", "Computers"},
                                            {"通信", "Telecommunications"},
                                            {"汽車", "Automobiles"},
                                            {"食品飲料", "Food and Beverage"},
                                            {"化工", "Chemicals"},
                                            {"有色金屬", "Nonferrous Metals"},
                                            {"鋼鐵", "Steel"},
                                            {"機械設備", "Machinery"},
                                            {"電力設備", "Power Equipment"},
                                            {"公用事業", "Utilities"},
                                            {"建築裝飾", "Construction"},
                                            {"交通運輸", "Transportation"},
                                            {"家用電器", "Home Appliances"},
                                            {"紡織服裝", "Textiles and Apparel"},
                                            {"傳媒", "Media"}};

// The trade is drawn uniformly from this list, so each industry's weight is its number of entries.
// Banking, telecommunications and home appliances have one entry each and the rest two, which
// gives banks 1 in 37 companies, about 8 of 300 at scale 1.
const TTrade kTrades[] = {
    {0, "銀行", "Bank"},           {1, "證券", "Securities"},    {1, "保險", "Insurance"},
    {2, "地產", "Real Estate"},    {2, "置業", "Property"},      {3, "藥業", "Pharmaceutical"},
    {3, "生物", "Biotech"},        {4, "電子", "Electronics"},   {4, "光電", "Optoelectronics"},
    {5, "軟件", "Software"},       {5, "信息", "Information"},   {6, "通信", "Communications"},
    {7, "汽車", "Automobile"},     {7, "汽配", "Auto Parts"},    {8, "食品", "Foods"},
    {8, "酒業", "Liquor"},         {9, "化工", "Chemical"},      {9, "新材", "New Materials"},
    {10, "礦業", "Mining"},        {10, "鋁業", "Aluminium"},    {11, "鋼鐵", "Steel"},
    {11, "特鋼", "Special Steel"}, {12, "機械", "Machinery"},    {12, "重工", "Heavy Industry"},
    {13, "電氣", "Electric"},      {13, "新能源", "New Energy"}, {14, "電力", "Power"},
    {14, "水務", "Water"},         {15, "建設", "Construction"}, {15, "建工", "Engineering"},
    {16, "物流", "Logistics"},     {16, "港口", "Port"},         {17, "電器", "Appliances"},
    {18, "紡織", "Textile"},       {18, "服飾", "Apparel"},      {19, "傳媒", "Media"},
    {19, "文化", "Culture"}};

// TCompany::Place indexes the whole table. Fund houses draw only indices 0 to 4, so reordering the
// first five rows changes where every fund house sits.
const std::vector<TPlace> kPlaces = {{"上海", "Shanghai", "上海市", "Shanghai", "200", "021"},
                                     {"北京", "Beijing", "北京市", "Beijing", "100", "010"},
                                     {"廣東", "Guangdong", "深圳市", "Shenzhen", "518", "0755"},
                                     {"廣東", "Guangdong", "廣州市", "Guangzhou", "510", "020"},
                                     {"浙江", "Zhejiang", "杭州市", "Hangzhou", "310", "0571"},
                                     {"江蘇", "Jiangsu", "南京市", "Nanjing", "210", "025"},
                                     {"江蘇", "Jiangsu", "蘇州市", "Suzhou", "215", "0512"},
                                     {"山東", "Shandong", "濟南市", "Jinan", "250", "0531"},
                                     {"福建", "Fujian", "福州市", "Fuzhou", "350", "0591"},
                                     {"四川", "Sichuan", "成都市", "Chengdu", "610", "028"},
                                     {"湖北", "Hubei", "武漢市", "Wuhan", "430", "027"},
                                     {"湖南", "Hunan", "長沙市", "Changsha", "410", "0731"},
                                     {"安徽", "Anhui", "合肥市", "Hefei", "230", "0551"},
                                     {"河南", "Henan", "鄭州市", "Zhengzhou", "450", "0371"},
                                     {"天津", "Tianjin", "天津市", "Tianjin", "300", "022"},
                                     {"重慶", "Chongqing", "重慶市", "Chongqing", "400", "023"},
                                     {"遼寧", "Liaoning", "瀋陽市", "Shenyang", "110", "024"},
                                     {"陝西", "Shaanxi", "西安市", "Xi'an", "710", "029"}};

// Drawn once per name by PersonName.
const char* const kSurnames[] = {"王", "李", "張", "劉", "陳", "楊", "黃", "趙", "吳", "周",
                                 "徐", "孫", "馬", "朱", "胡", "郭", "何", "林", "高", "羅"};
// PersonName draws one or two entries from this list as the given name.
const char* const kGiven[] = {"偉", "芳", "敏", "靜", "強", "磊", "軍", "洋", "勇", "傑",
                              "濤", "明", "超", "秀", "霞", "平", "剛", "建", "文", "華",
                              "志", "國", "紅", "玲", "曉", "雪", "慧", "寧", "輝", "鵬"};

// Zero-pads v to width digits, for example Digits(1, 6) gives "000001" and Digits(7, 2) gives
// "07". Codes built this way have a fixed width, so sorting them as strings gives the same order
// as sorting them as numbers.
std::string Digits(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

// k distinct whole numbers from [lo, hi], ascending.
std::vector<int> DistinctNumbers(TSampleRandom& r, int lo, int hi, int k) {
  // Clamping k to the size of the range is what lets the loop below end. If more numbers were
  // asked for than the range holds, the set could never reach k.
  k = std::min(k, hi - lo + 1);
  std::set<int> chosen;
  while (static_cast<int>(chosen.size()) < k) chosen.insert(static_cast<int>(r.Range(lo, hi)));
  return {chosen.begin(), chosen.end()};
}

// A two-syllable brand not used before (three syllables once two run short).
std::pair<std::string, std::string> Brand(TSampleRandom& r, std::set<std::string>& used) {
  // Brands are retried until one is new. Uniqueness is checked on the Chinese form only. Several
  // characters share a romanisation (鑫, 新 and 信 are all Xin), so two brands can have the same
  // English form.
  for (int attempt = 0;; ++attempt) {
    // 59 syllables give 3481 two-syllable brands. After 40 failed attempts each try uses three
    // syllables, which keeps the search short once most pairs are taken.
    const int n = attempt < 40 ? 2 : 3;
    std::string c, e;
    for (int i = 0; i < n; ++i) {
      const TSyllable& s = kSyllables[r.Range(0, kSyllableCount - 1)];
      c += s.C;
      std::string part = s.E;
      // Turns, for example, Hua + Xing into Huaxing: the ASCII capital is shifted to lowercase.
      if (i > 0) part[0] = static_cast<char>(part[0] - 'A' + 'a');
      e += part;
    }
    if (used.insert(c).second) return {c, e};
  }
}

// One exchange board. Its code range bounds the company numbers drawn for it, and Share sets how
// many of the companies it gets.
struct TMarket {
  const char* Class;
  const char* C;
  const char* E;
  int Lo, Hi;     // code range
  int FirstYear;  // earliest listing year
  double Share;   // share of the companies
};

// Shenzhen numbers 1 to 3999 become codes 000001 to 003999 through Digits. At most 999 companies
// fit the STAR Market range, because DistinctNumbers clamps to the range size.
const TMarket kMarkets[] = {
    {"SH", "上海證券交易所主板", "Shanghai Main Board", 600000, 605999, 1992, 0.45},
    {"SZ", "深圳證券交易所主板", "Shenzhen Main Board", 1, 3999, 1992, 0.30},
    {"CY", "創業板", "ChiNext", 300001, 301999, 2010, 0.15},
    {"KC", "科創板", "STAR Market", 688001, 688999, 2020, 0.10}};

void BuildCompanies(uint64_t seed, TUniverse& u) {
  // At scale 1 this gives 300 companies: 135 on SH, 90 on SZ, 45 on CY and 30 on KC.
  const int total = 300 * u.Scale;
  std::set<std::string> brands;
  // This stream only picks the code numbers of each board. Everything else about a company comes
  // from cr below.
  TSampleRandom r(seed, "companies");
  int made = 0;
  for (size_t mi = 0; mi < std::size(kMarkets); ++mi) {
    const TMarket& mk = kMarkets[mi];
    const int k =
        mi + 1 == std::size(kMarkets) ? total - made : static_cast<int>(total * mk.Share + 0.5);
    made += k;
    for (int number : DistinctNumbers(r, mk.Lo, mk.Hi, k)) {
      TCompany c;
      // Seeding from the code number ties a company's traits to its code rather than to its place
      // in the loop. The shared brands set still lets earlier companies change which brand a later
      // one ends up with.
      TSampleRandom cr(seed, "company", static_cast<uint64_t>(number));
      const TTrade& trade = kTrades[cr.Range(0, static_cast<int64_t>(std::size(kTrades)) - 1)];
      auto [brandC, brandE] = Brand(cr, brands);
      c.Industry = trade.Industry;
      // Any of the 18 places can be drawn.
      c.Place = static_cast<int>(cr.Range(0, static_cast<int64_t>(kPlaces.size()) - 1));
      c.Row.Module = "SGP";
      c.Row.Code = Digits(number, 6);
      // The short name is the brand followed directly by the trade word. The English form puts a
      // space between them.
      c.Row.NameC = brandC + trade.WordC;
      c.Row.NameE = brandE + " " + trade.WordE;
      c.Row.Class = mk.Class;
      c.Row.ClassC = mk.C;
      c.Row.ClassE = mk.E;
      c.Row.GroupC = kIndustries[c.Industry].NameC;
      c.Row.GroupE = kIndustries[c.Industry].NameE;
      // Banks get the bank wording in their full names and five times the drawn Size.
      const bool bank = trade.Industry == 0;
      c.FullC = bank ? brandC + "銀行股份有限公司" : brandC + trade.WordC + "股份有限公司";
      c.FullE = bank ? brandE + " Bank Co., Ltd." : brandE + " " + trade.WordE + " Co., Ltd.";
      const int lastYear = 2026;
      // The listing year runs from the board's first year to 2026. Days 1 to 28 are valid in every
      // month, so DaysFromCivil always gets a real date.
      const int year = static_cast<int>(cr.Range(mk.FirstYear, lastYear));
      c.Listed =
          DaysFromCivil(year, static_cast<int>(cr.Range(1, 12)), static_cast<int>(cr.Range(1, 28)));
      while (!IsTradingDay(c.Listed)) ++c.Listed;
      // A listing within 20 days of the last day is moved back to 200 days before it, so every
      // company has a stretch of data. The date is rolled forward to a trading day again, because
      // LastDay - 200 may not be one.
      if (c.Listed > u.LastDay - 20) c.Listed = u.LastDay - 200;
      while (!IsTradingDay(c.Listed)) ++c.Listed;
      // Founding falls 3 to 20 years before listing, counted in 365-day years.
      c.Founded = c.Listed - static_cast<int>(cr.Range(3 * 365, 20 * 365));
      c.Size = std::exp(cr.Uniform() * 7.0) * 8000.0;  // 8 000 to 8.8 million (10K CNY)
      if (bank) c.Size *= 5;
      // The price is 3 + 2·e^(0..3.5), which is about 5 to 69.
      c.Price = 3.0 + std::exp(cr.Uniform() * 3.5) * 2.0;
      // The result is a multiple of 10 plus a floor of 5000. For example, Size 8000 with divisor 3
      // gives round(266.7) = 267, then 2670, then 7670.
      c.Shares = std::round(c.Size / (3 + cr.Uniform() * 20) / 10) * 10 + 5000;
      u.Companies.push_back(std::move(c));
    }
  }
  // Every company code has six digits, so this string sort is numeric order. The header promises
  // that order.
  std::sort(u.Companies.begin(), u.Companies.end(),
            [](const TCompany& a, const TCompany& b) { return a.Row.Code < b.Row.Code; });
}

// Theme positions matter. Equity and hybrid funds draw 0 to 11 and sometimes 16 to 17,
// money-market funds draw 12 to 13, and bond funds draw 13 to 15. Both theme arrays must keep the
// same order.
const char* const kFundThemesC[] = {
    "成長", "價值", "優選", "精選", "新興產業", "消費升級", "醫療健康", "科技創新", "穩健收益",
    "紅利", "藍籌", "均衡", "回報", "增利",     "純債",     "信用債",   "先進製造", "高端裝備"};
// Must match kFundThemesC entry for entry, since one index reads both.
const char* const kFundThemesE[] = {"Growth",
                                    "Value",
                                    "Select",
                                    "Selected",
                                    "Emerging Industries",
                                    "Consumption Upgrade",
                                    "Healthcare",
                                    "Tech Innovation",
                                    "Steady Income",
                                    "Dividend",
                                    "Blue Chip",
                                    "Balanced",
                                    "Return",
                                    "Enhanced Income",
                                    "Pure Bond",
                                    "Credit Bond",
                                    "Advanced Manufacturing",
                                    "High-end Equipment"};
// These kind arrays are indexed by TFund::Kind, 0 to 4, and must stay parallel.
const char* const kFundKindC[] = {"股票型", "混合型", "債券型", "貨幣市場型", "指數型"};
const char* const kFundKindE[] = {"Equity", "Hybrid", "Bond", "Money Market", "Index"};
const char* const kFundKindClass[] = {"EQ", "MX", "BD", "MM", "IX"};
// The empty suffixes at index 4 are never used, because index funds are named from kIndexNamesC
// instead.
const char* const kFundSuffixC[] = {"股票", "混合", "債券", "貨幣", ""};
const char* const kFundSuffixE[] = {"Equity Fund", "Hybrid Fund", "Bond Fund", "Money Market Fund",
                                    ""};
// Parallel with kIndexNamesE and read by one index.
const char* const kIndexNamesC[] = {"滬深300", "中證500", "中證1000", "上證50",
                                    "創業板",  "科創50",  "中證紅利", "深證100"};
const char* const kIndexNamesE[] = {"CSI 300", "CSI 500", "CSI 1000",     "SSE 50",
                                    "ChiNext", "STAR 50", "CSI Dividend", "SZSE 100"};

// Must run after BuildCompanies. Fund houses avoid company brands, and custodians are indices into
// u.Companies.
void BuildFunds(uint64_t seed, TUniverse& u) {
  std::set<std::string> brands;
  // Takes the first six bytes of each company name, which in UTF-8 are its first two characters.
  // Adding these to the set stops a fund house from reusing a two-character company brand.
  for (const auto& c : u.Companies) brands.insert(c.Row.NameC.substr(0, 6));
  TSampleRandom r(seed, "fund companies");
  const int houses = 20 * u.Scale;
  for (int i = 0; i < houses; ++i) {
    TFundCompany h;
    auto [bc, be] = Brand(r, brands);
    h.ShortC = bc;
    h.ShortE = be;
    h.FullC = bc + "基金管理有限公司";
    h.FullE = be + " Fund Management Co., Ltd.";
    // Fund houses sit only in the first five places.
    h.Place = static_cast<int>(r.Range(0, 4));
    // Fund houses are founded between 1998 and 2016, on days 1 to 28 of a month.
    h.Founded = DaysFromCivil(static_cast<int>(r.Range(1998, 2016)),
                              static_cast<int>(r.Range(1, 12)), static_cast<int>(r.Range(1, 28)));
    // For fund houses the group columns hold the city, and codes run FM0001, FM0002 and so on.
    h.Row = {"SFU",
             "FM" + Digits(i + 1, 4),
             bc + "基金",
             be + " Fund",
             "CO",
             "基金管理公司",
             "Fund Management Company",
             kPlaces[h.Place].CityC,
             kPlaces[h.Place].CityE,
             true};
    u.FundCompanies.push_back(std::move(h));
  }
  // Collects the indices of banking companies, which are the only custodians drawn.
  std::vector<int> banks;
  for (size_t i = 0; i < u.Companies.size(); ++i)
    if (u.Companies[i].Industry == 0) banks.push_back(static_cast<int>(i));
  // With no bank the list would be empty and Range(0, -1) would be invalid. Company 0 is used
  // instead, whatever its industry.
  if (banks.empty()) banks.push_back(0);

  // A draw that repeats an earlier code or name is dropped and drawn again, so the loop ends with
  // exactly total funds. At scale 1 that is 150.
  const int total = 150 * u.Scale;
  std::set<std::string> codes, names;
  TSampleRandom fr(seed, "funds");
  while (static_cast<int>(u.Funds.size()) < total) {
    TFund f;
    const double k = fr.Uniform();
    // The kind split is 25% equity, 30% hybrid, 20% bond, 10% money market and 15% index.
    f.Kind = k < 0.25 ? 0 : k < 0.55 ? 1 : k < 0.75 ? 2 : k < 0.85 ? 3 : 4;
    f.Manager = static_cast<int>(fr.Range(0, houses - 1));
    f.Custodian = banks[static_cast<size_t>(fr.Range(0, static_cast<int64_t>(banks.size()) - 1))];
    const TFundCompany& h = u.FundCompanies[static_cast<size_t>(f.Manager)];
    std::string code;
    // Index funds get codes 51xxxx (60%) or 159xxx. Other funds get 16xxxx (15%) or a number from
    // 1 to 19999 padded to six digits. Every code therefore has six characters.
    if (f.Kind == 4)
      code = fr.Chance(0.6) ? "51" + Digits(static_cast<int>(fr.Range(0, 9999)), 4)
                            : "159" + Digits(static_cast<int>(fr.Range(0, 999)), 3);
    else if (fr.Chance(0.15))
      code = "16" + Digits(static_cast<int>(fr.Range(0, 9999)), 4);
    else
      code = Digits(static_cast<int>(fr.Range(1, 19999)), 6);
    // A repeated code discards this attempt, but the draws already made for it stay consumed from
    // fr.
    if (!codes.insert(code).second) continue;
    std::string nameC, nameE;
    if (f.Kind == 4) {
      const int ix =
          static_cast<int>(fr.Range(0, static_cast<int64_t>(std::size(kIndexNamesC)) - 1));
      nameC = h.ShortC + kIndexNamesC[ix] + "ETF";
      nameE = h.ShortE + " " + kIndexNamesE[ix] + " ETF";
    } else {
      // Bond funds take themes 13 to 15, money-market funds 12 to 13, and equity or hybrid funds 0
      // to 11.
      const int th = f.Kind == 2   ? static_cast<int>(fr.Range(13, 15))
                     : f.Kind == 3 ? static_cast<int>(fr.Range(12, 13))
                                   : static_cast<int>(fr.Range(0, 11));
      // One in five equity or hybrid funds instead takes theme 16 or 17.
      const int th2 =
          (f.Kind == 0 || f.Kind == 1) && fr.Chance(0.2) ? static_cast<int>(fr.Range(16, 17)) : th;
      nameC = h.ShortC + kFundThemesC[th2] + kFundSuffixC[f.Kind];
      nameE = h.ShortE + " " + kFundThemesE[th2] + " " + kFundSuffixE[f.Kind];
    }
    // A repeated name gets a share-class letter, A or C. If that also repeats, the attempt is
    // dropped, but its code stays in codes.
    if (!names.insert(nameC).second) {
      const char* cls = fr.Chance(0.5) ? "A" : "C";
      nameC += cls;
      nameE += std::string(" ") + cls;
      if (!names.insert(nameC).second) continue;
    }
    // For non-index kinds the suffix, such as 股票, joins the long-form wording to give, for
    // example, 股票型證券投資基金.
    f.FullC = nameC + (f.Kind == 4 ? "證券投資基金" : "型證券投資基金");
    // For index funds the full name replaces the last three bytes of the short name with the
    // exchange-traded long form.
    if (f.Kind == 4) f.FullC = nameC.substr(0, nameC.size() - 3) + "交易型開放式指數證券投資基金";
    f.FullE = nameE;
    // Inception falls between 2004 and 2025 and then rolls forward to a trading day.
    f.Inception =
        DaysFromCivil(static_cast<int>(fr.Range(2004, 2025)), static_cast<int>(fr.Range(1, 12)),
                      static_cast<int>(fr.Range(1, 28)));
    while (!IsTradingDay(f.Inception)) ++f.Inception;
    // A fund cannot start before its manager exists. It is moved to 200 days after the house was
    // founded, then rolled to a trading day again.
    if (f.Inception < h.Founded) f.Inception = h.Founded + 200;
    while (!IsTradingDay(f.Inception)) ++f.Inception;
    // rfind with position 0 is a prefix test. Index funds and funds with 16 codes list on an
    // exchange 20 to 60 trading-adjusted days after inception. All other funds keep Listed at -1.
    if (f.Kind == 4 || code.rfind("16", 0) == 0) {
      f.Listed = f.Inception + static_cast<int>(fr.Range(20, 60));
      while (!IsTradingDay(f.Listed)) ++f.Listed;
    }
    if (fr.Chance(0.08)) {
      // At scale 1 the span is 1825 days (2022-01-01 to 2026-12-31), so termination lands from
      // FirstDay + 200 to FirstDay + 1795.
      f.Terminated = u.FirstDay + static_cast<int>(fr.Range(200, u.LastDay - u.FirstDay - 30));
      // A termination on or before 60 days after inception is cancelled, and the fund stays
      // active.
      if (f.Terminated <= f.Inception + 60) f.Terminated = -1;
    }
    // Active mirrors Terminated. The group columns name the managing fund house.
    f.Row = {"SFU",
             code,
             nameC,
             nameE,
             kFundKindClass[f.Kind],
             kFundKindC[f.Kind],
             kFundKindE[f.Kind],
             h.Row.NameC,
             h.Row.NameE,
             f.Terminated < 0};
    u.Funds.push_back(std::move(f));
  }
  // Fund codes all have six characters, so this string order is numeric.
  std::sort(u.Funds.begin(), u.Funds.end(),
            [](const TFund& a, const TFund& b) { return a.Row.Code < b.Row.Code; });
}

// One published series. Group indexes the kSeriesGroups arrays (0 to 9), and Decimals is copied
// into TSeries::Decimals.
struct TSeriesDef {
  const char* Code;
  const char* C;
  const char* E;
  double Base;
  double Vol;
  int Decimals;
  int Group;
};

// Indexed by TSeriesDef::Group and must stay parallel with kSeriesGroupsE.
const char* const kSeriesGroupsC[] = {
    "上海期貨交易所", "上海國際能源交易中心", "大連商品交易所",         "鄭州商品交易所",
    "上海證券交易所", "深圳證券交易所",       "全國銀行間同業拆借中心", "中國人民銀行",
    "國家統計局",     "中華人民共和國財政部"};
const char* const kSeriesGroupsE[] = {
    "Shanghai Futures Exchange",         "Shanghai International Energy Exchange",
    "Dalian Commodity Exchange",         "Zhengzhou Commodity Exchange",
    "Shanghai Stock Exchange",           "Shenzhen Stock Exchange",
    "National Interbank Funding Center", "People's Bank of China",
    "National Bureau of Statistics",     "Ministry of Finance"};

// Besides one main continuous series each, this list is walked in order to make the dated
// contracts, so its order sets their codes.
const TSeriesDef kCommodities[] = {{"AU", "黃金", "Gold", 450, 0.010, 2, 0},
                                   {"AG", "白銀", "Silver", 5500, 0.015, 0, 0},
                                   {"CU", "銅", "Copper", 68000, 0.012, 0, 0},
                                   {"AL", "鋁", "Aluminium", 19000, 0.010, 0, 0},
                                   {"ZN", "鋅", "Zinc", 22000, 0.013, 0, 0},
                                   {"PB", "鉛", "Lead", 16000, 0.009, 0, 0},
                                   {"NI", "鎳", "Nickel", 150000, 0.020, 0, 0},
                                   {"SN", "錫", "Tin", 220000, 0.017, 0, 0},
                                   {"RB", "螺紋鋼", "Rebar", 3800, 0.013, 0, 0},
                                   {"HC", "熱軋卷板", "Hot-rolled Coil", 3900, 0.013, 0, 0},
                                   {"FU", "燃料油", "Fuel Oil", 3000, 0.020, 0, 0},
                                   {"BU", "瀝青", "Bitumen", 3600, 0.016, 0, 0},
                                   {"RU", "天然橡膠", "Natural Rubber", 13000, 0.015, 0, 0},
                                   {"SP", "紙漿", "Pulp", 6000, 0.014, 0, 0},
                                   {"SC", "原油", "Crude Oil", 550, 0.022, 1, 1},
                                   {"I", "鐵礦石", "Iron Ore", 800, 0.020, 1, 2},
                                   {"J", "焦炭", "Coke", 2500, 0.019, 1, 2},
                                   {"JM", "焦煤", "Coking Coal", 1800, 0.022, 1, 2},
                                   {"A", "豆一", "Soybean No. 1", 4800, 0.010, 0, 2},
                                   {"M", "豆粕", "Soybean Meal", 3500, 0.013, 0, 2},
                                   {"Y", "豆油", "Soybean Oil", 8000, 0.014, 0, 2},
                                   {"P", "棕櫚油", "Palm Oil", 7500, 0.017, 0, 2},
                                   {"C", "玉米", "Corn", 2600, 0.008, 0, 2},
                                   {"CS", "玉米澱粉", "Corn Starch", 3000, 0.009, 0, 2},
                                   {"JD", "雞蛋", "Eggs", 4200, 0.015, 0, 2},
                                   {"L", "聚乙烯", "Polyethylene", 8000, 0.012, 0, 2},
                                   {"PP", "聚丙烯", "Polypropylene", 7800, 0.012, 0, 2},
                                   {"V", "聚氯乙烯", "PVC", 6200, 0.014, 0, 2},
                                   {"SR", "白糖", "Sugar", 6000, 0.010, 0, 3},
                                   {"CF", "棉花", "Cotton", 15000, 0.011, 0, 3},
                                   {"TA", "精對苯二甲酸", "PTA", 5800, 0.014, 0, 3},
                                   {"MA", "甲醇", "Methanol", 2500, 0.015, 0, 3},
                                   {"OI", "菜籽油", "Rapeseed Oil", 9000, 0.013, 0, 3},
                                   {"RM", "菜籽粕", "Rapeseed Meal", 2800, 0.014, 0, 3},
                                   {"FG", "玻璃", "Glass", 1600, 0.018, 0, 3},
                                   {"SA", "純鹼", "Soda Ash", 2000, 0.020, 0, 3},
                                   {"ZC", "動力煤", "Thermal Coal", 800, 0.015, 1, 3},
                                   {"AP", "蘋果", "Apples", 8000, 0.016, 0, 3}};

// Daily stock index series, grouped under the Shanghai (4) or Shenzhen (5) exchange.
const TSeriesDef kIndices[] = {
    {"000001", "上證綜合指數", "SSE Composite Index", 3200, 0.010, 2, 4},
    {"000010", "上證180指數", "SSE 180 Index", 8800, 0.010, 2, 4},
    {"000015", "上證紅利指數", "SSE Dividend Index", 3000, 0.009, 2, 4},
    {"000016", "上證50指數", "SSE 50 Index", 2600, 0.011, 2, 4},
    {"000300", "滬深300指數", "CSI 300 Index", 3900, 0.011, 2, 4},
    {"000688", "科創50指數", "STAR 50 Index", 950, 0.017, 2, 4},
    {"000827", "中證環保指數", "CSI Environmental Index", 1800, 0.016, 2, 4},
    {"000852", "中證1000指數", "CSI 1000 Index", 6200, 0.015, 2, 4},
    {"000903", "中證100指數", "CSI 100 Index", 3700, 0.011, 2, 4},
    {"000905", "中證500指數", "CSI 500 Index", 5800, 0.013, 2, 4},
    {"000906", "中證800指數", "CSI 800 Index", 4200, 0.012, 2, 4},
    {"000932", "中證主要消費指數", "CSI Consumer Staples Index", 16000, 0.014, 2, 4},
    {"000933", "中證醫藥衛生指數", "CSI Health Care Index", 9000, 0.015, 2, 4},
    {"000934", "中證金融地產指數", "CSI Financials Index", 5500, 0.012, 2, 4},
    {"000935", "中證信息技術指數", "CSI Information Technology Index", 3000, 0.018, 2, 4},
    {"000985", "中證全指", "CSI All Share Index", 5000, 0.012, 2, 4},
    {"399001", "深證成份指數", "SZSE Component Index", 10500, 0.013, 2, 5},
    {"399005", "中小企業100指數", "SME 100 Index", 6500, 0.014, 2, 5},
    {"399006", "創業板指數", "ChiNext Index", 2100, 0.016, 2, 5},
    {"399303", "國證2000指數", "CNI 2000 Index", 7000, 0.015, 2, 5},
    {"399330", "深證100指數", "SZSE 100 Index", 4300, 0.013, 2, 5},
    {"399967", "中證軍工指數", "CSI Defence Index", 11000, 0.019, 2, 5},
    {"399971", "中證傳媒指數", "CSI Media Index", 1400, 0.019, 2, 5},
    {"399975", "證券公司指數", "Securities Companies Index", 900, 0.018, 2, 5},
    {"399986", "中證銀行指數", "CSI Banks Index", 6000, 0.010, 2, 5}};

// The two LPR rows have Vol 0.0, unlike the other rates.
const TSeriesDef kRates[] = {
    {"SHIBORON", "上海銀行間同業拆放利率(隔夜)", "Shibor, Overnight", 1.60, 0.030, 3, 6},
    {"SHIBOR1W", "上海銀行間同業拆放利率(1週)", "Shibor, 1 Week", 1.80, 0.020, 3, 6},
    {"SHIBOR2W", "上海銀行間同業拆放利率(2週)", "Shibor, 2 Weeks", 1.90, 0.018, 3, 6},
    {"SHIBOR1M", "上海銀行間同業拆放利率(1個月)", "Shibor, 1 Month", 2.00, 0.010, 3, 6},
    {"SHIBOR3M", "上海銀行間同業拆放利率(3個月)", "Shibor, 3 Months", 2.10, 0.006, 3, 6},
    {"SHIBOR6M", "上海銀行間同業拆放利率(6個月)", "Shibor, 6 Months", 2.20, 0.005, 3, 6},
    {"SHIBOR9M", "上海銀行間同業拆放利率(9個月)", "Shibor, 9 Months", 2.25, 0.004, 3, 6},
    {"SHIBOR1Y", "上海銀行間同業拆放利率(1年)", "Shibor, 1 Year", 2.30, 0.004, 3, 6},
    {"LPR1Y", "貸款市場報價利率(1年期)", "Loan Prime Rate, 1 Year", 3.45, 0.0, 2, 7},
    {"LPR5Y", "貸款市場報價利率(5年期以上)", "Loan Prime Rate, over 5 Years", 4.20, 0.0, 2, 7},
    {"DR001", "存款類機構質押式回購利率(隔夜)", "Depository Repo Rate, Overnight", 1.70, 0.030, 4,
     6},
    {"DR007", "存款類機構質押式回購利率(7天)", "Depository Repo Rate, 7 Days", 1.90, 0.020, 4, 6},
    {"R007", "銀行間質押式回購利率(7天)", "Interbank Repo Rate, 7 Days", 2.00, 0.022, 4, 6},
    {"CGB1Y", "國債到期收益率(1年)", "Government Bond Yield, 1 Year", 1.90, 0.008, 4, 6},
    {"CGB2Y", "國債到期收益率(2年)", "Government Bond Yield, 2 Years", 2.00, 0.007, 4, 6},
    {"CGB3Y", "國債到期收益率(3年)", "Government Bond Yield, 3 Years", 2.10, 0.007, 4, 6},
    {"CGB5Y", "國債到期收益率(5年)", "Government Bond Yield, 5 Years", 2.30, 0.006, 4, 6},
    {"CGB7Y", "國債到期收益率(7年)", "Government Bond Yield, 7 Years", 2.50, 0.006, 4, 6},
    {"CGB10Y", "國債到期收益率(10年)", "Government Bond Yield, 10 Years", 2.70, 0.005, 4, 6},
    {"CGB30Y", "國債到期收益率(30年)", "Government Bond Yield, 30 Years", 3.00, 0.005, 4, 6}};

// Exchange-rate series. The English name gains " / RMB" when added.
const TSeriesDef kCurrencies[] = {
    {"USDCNY", "美元兌人民幣", "US Dollar", 710.0, 0.002, 2, 7},
    {"EURCNY", "歐元兌人民幣", "Euro", 770.0, 0.004, 2, 7},
    {"JPYCNY", "日元兌人民幣", "Japanese Yen", 4.90, 0.005, 4, 7},
    {"HKDCNY", "港元兌人民幣", "Hong Kong Dollar", 91.0, 0.002, 3, 7},
    {"GBPCNY", "英鎊兌人民幣", "Pound Sterling", 900.0, 0.004, 2, 7},
    {"AUDCNY", "澳元兌人民幣", "Australian Dollar", 470.0, 0.005, 2, 7},
    {"CADCNY", "加元兌人民幣", "Canadian Dollar", 520.0, 0.004, 2, 7},
    {"CHFCNY", "瑞士法郎兌人民幣", "Swiss Franc", 800.0, 0.004, 2, 7},
    {"SGDCNY", "新加坡元兌人民幣", "Singapore Dollar", 530.0, 0.003, 2, 7},
    {"NZDCNY", "紐西蘭元兌人民幣", "New Zealand Dollar", 430.0, 0.005, 2, 7}};

// A macro series plus its publishing frequency: 'M', 'Q' or 'Y'.
struct TMacroDef {
  TSeriesDef Def;
  char Freq;
};

// 12 monthly, 5 quarterly and 6 yearly series.
const TMacroDef kMacro[] = {
    {{"CPI", "居民消費價格指數(上年同月=100)", "Consumer Price Index (same month last year = 100)",
      101.0, 0.004, 1, 8},
     'M'},
    {{"PPI", "工業生產者出廠價格指數(上年同月=100)",
      "Producer Price Index (same month last year = 100)", 99.0, 0.006, 1, 8},
     'M'},
    {{"M0", "流通中貨幣M0(億元)", "Currency in Circulation M0 (100M CNY)", 110000, 0.010, 2, 7},
     'M'},
    {{"M1", "狹義貨幣M1(億元)", "Narrow Money M1 (100M CNY)", 650000, 0.008, 2, 7}, 'M'},
    {{"M2", "廣義貨幣M2(億元)", "Broad Money M2 (100M CNY)", 2800000, 0.006, 2, 7}, 'M'},
    {{"TSF", "社會融資規模增量(億元)", "Aggregate Financing, Monthly Flow (100M CNY)", 30000, 0.300,
      0, 7},
     'M'},
    {{"PMI", "製造業採購經理指數", "Manufacturing PMI", 50.0, 0.010, 1, 8}, 'M'},
    {{"RETAIL", "社會消費品零售總額(億元)", "Retail Sales of Consumer Goods (100M CNY)", 38000,
      0.050, 1, 8},
     'M'},
    {{"EXPORT", "出口總額(億美元)", "Exports (100M USD)", 2800, 0.080, 1, 8}, 'M'},
    {{"IMPORT", "進口總額(億美元)", "Imports (100M USD)", 2200, 0.080, 1, 8}, 'M'},
    {{"FXRES", "外匯儲備(億美元)", "Foreign Exchange Reserves (100M USD)", 32000, 0.008, 2, 7},
     'M'},
    {{"URATE", "城鎮調查失業率(%)", "Surveyed Urban Unemployment Rate (%)", 5.2, 0.020, 1, 8}, 'M'},
    {{"GDPQ", "國內生產總值(當季,億元)", "Gross Domestic Product, Quarter (100M CNY)", 300000,
      0.050, 1, 8},
     'Q'},
    {{"PRIMQ", "第一產業增加值(當季,億元)", "Primary Industry Value Added, Quarter (100M CNY)",
      20000, 0.200, 1, 8},
     'Q'},
    {{"SECQ", "第二產業增加值(當季,億元)", "Secondary Industry Value Added, Quarter (100M CNY)",
      115000, 0.060, 1, 8},
     'Q'},
    {{"TERQ", "第三產業增加值(當季,億元)", "Tertiary Industry Value Added, Quarter (100M CNY)",
      165000, 0.040, 1, 8},
     'Q'},
    {{"INCOMEQ", "全國居民人均可支配收入(累計,元)",
      "Per Capita Disposable Income, Year to Date (CNY)", 10000, 0.010, 0, 8},
     'Q'},
    {{"GDPY", "國內生產總值(億元)", "Gross Domestic Product (100M CNY)", 1250000, 0.020, 1, 8},
     'Y'},
    {{"POP", "年末總人口(萬人)", "Population at Year End (10K persons)", 141000, 0.002, 0, 8}, 'Y'},
    {{"BIRTH", "人口出生率(‰)", "Birth Rate (per mille)", 7.0, 0.050, 2, 8}, 'Y'},
    {{"FISCREV", "一般公共預算收入(億元)", "General Public Budget Revenue (100M CNY)", 210000,
      0.030, 0, 9},
     'Y'},
    {{"FISCEXP", "一般公共預算支出(億元)", "General Public Budget Expenditure (100M CNY)", 270000,
      0.030, 0, 9},
     'Y'},
    {{"GRAIN", "糧食產量(萬噸)", "Grain Output (10K tonnes)", 69000, 0.010, 1, 8}, 'Y'}};

// Builds the code row with module CEI and the group named by d.Group, then copies the level,
// volatility and decimals. The code and names come as separate arguments, because commodity codes
// get suffixes.
void AddSeries(TUniverse& u, const TSeriesDef& d, const std::string& code, const std::string& nameC,
               const std::string& nameE, const char* cls, const char* clsC, const char* clsE,
               char freq) {
  TSeries s;
  s.Row = {
      "CEI", code, nameC, nameE, cls, clsC, clsE, kSeriesGroupsC[d.Group], kSeriesGroupsE[d.Group],
      true};
  s.Freq = freq;
  s.Base = d.Base;
  s.Vol = d.Vol;
  s.Decimals = d.Decimals;
  u.Series.push_back(std::move(s));
}

void BuildSeries(uint64_t seed, TUniverse& u) {
  for (const auto& d : kCommodities)
    AddSeries(u, d, std::string(d.Code) + "00", std::string(d.C) + "(主力連續)",
              std::string(d.E) + " (main continuous)", "CMD", "商品期貨", "Commodity Futures", 'D');
  for (const auto& d : kIndices)
    AddSeries(u, d, d.Code, d.C, d.E, "IDX", "股價指數", "Stock Index", 'D');
  for (const auto& d : kRates)
    AddSeries(u, d, d.Code, d.C, d.E, "RATE", "利率", "Interest Rate", 'D');
  for (const auto& d : kCurrencies)
    AddSeries(u, d, d.Code, d.C, std::string(d.E) + " / RMB", "FX", "匯率", "Exchange Rate", 'D');
  for (const auto& m : kMacro) {
    // The class depends only on frequency: MACM, MACQ or MACY.
    const char* cls = m.Freq == 'M' ? "MACM" : m.Freq == 'Q' ? "MACQ" : "MACY";
    AddSeries(u, m.Def, m.Def.Code, m.Def.C, m.Def.E, cls, "總體經濟", "Macroeconomic", m.Freq);
  }
  // Larger scales add dated futures contracts until there are 100 series per step of scale.
  const size_t target = 100 * static_cast<size_t>(u.Scale);
  TSampleRandom r(seed, "contracts");
  for (int n = 0; u.Series.size() < target; ++n) {
    // The loop cycles through the 38 commodities. Each full pass moves one month forward and each
    // 12 passes one year forward. For example, n = 0 gives AU2601, n = 38 gives AU2602, and n =
    // 456 gives AU2701.
    const TSeriesDef& d = kCommodities[static_cast<size_t>(n) % std::size(kCommodities)];
    const int month = 1 + (n / static_cast<int>(std::size(kCommodities))) % 12;
    const int year = 26 + (n / static_cast<int>(std::size(kCommodities)) / 12);
    const std::string ym = Digits(year % 100, 2) + Digits(month, 2);
    AddSeries(u, d, d.Code + ym, std::string(d.C) + ym, std::string(d.E) + " " + ym, "CMD",
              "商品期貨", "Commodity Futures", 'D');
  }
  // Codes of mixed form are sorted by byte value, so digit codes come before letter codes. For
  // example, 000001 sorts before AU00, which sorts before AU2601.
  std::sort(u.Series.begin(), u.Series.end(),
            [](const TSeries& a, const TSeries& b) { return a.Row.Code < b.Row.Code; });
}

}  // namespace

// Returns the table itself, which lives for the whole program. Indices stored in TCompany::Place
// and TFundCompany::Place read it.
const std::vector<TPlace>& SamplePlaces() {
  return kPlaces;
}
// Returns the table that TCompany::Industry indexes.
const std::vector<TIndustry>& SampleIndustries() {
  return kIndustries;
}

// The stream depends only on seed, tag and index, so the same arguments always give the same name.
// The name is a surname plus one given character, and a second given character is added when
// Chance(0.6) succeeds.
std::string PersonName(uint64_t seed, std::string_view tag, uint64_t index) {
  TSampleRandom r(seed, tag, index);
  std::string s = r.Pick(kSurnames);
  s += r.Pick(kGiven);
  if (r.Chance(0.6)) s += r.Pick(kGiven);
  return s;
}

int SampleLastDay() {
  // Also the upper bound that BuildCompanies keeps listing dates under.
  return DaysFromCivil(2026, 12, 31);
}

TUniverse BuildUniverse(uint64_t seed, int scale) {
  TUniverse u;
  u.Scale = scale;
  u.LastDay = SampleLastDay();
  // The data spans 5 × scale years ending 2026-12-31. Scale 1 starts 2022-01-01 and scale 2 starts
  // 2017-01-01.
  u.FirstDay = DaysFromCivil(2026 - 5 * scale + 1, 1, 1);
  // The day span must be set before this call, since listing dates are clamped against LastDay.
  // Companies must exist before funds, which take brands and custodian banks from them.
  BuildCompanies(seed, u);
  BuildFunds(seed, u);
  BuildSeries(seed, u);
  return u;
}

}  // namespace kestrin::sample
