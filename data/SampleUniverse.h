// The companies, fund management companies, funds and price series of the
// sample environment: codes, names in both languages and the few facts their
// data is drawn from. Built deterministically from a seed and the scale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrin::sample {

// One row of the code table.
struct TCodeRow {
  std::string Module, Code, NameC, NameE;
  std::string Class, ClassC, ClassE;  // market, fund type or series kind
  std::string GroupC, GroupE;         // industry, management company or exchange/publisher
  bool Active = true;
};

struct TPlace {
  const char* ProvinceC;
  const char* ProvinceE;
  const char* CityC;
  const char* CityE;
  const char* PostCode;
  const char* AreaCode;
};
const std::vector<TPlace>& SamplePlaces();

struct TCompany {
  TCodeRow Row;
  std::string FullC, FullE;
  int Industry = 0;  // index into the industry table
  int Place = 0;     // index into SamplePlaces()
  int Founded = 0;   // day numbers (days since 1970-01-01)
  int Listed = 0;
  double Size = 1;    // annual revenue in 10K CNY at the start of the data
  double Price = 10;  // share price on the first day of data
  double Shares = 1;  // total shares in 10K at listing
};

struct TFundCompany {
  TCodeRow Row;
  std::string FullC, FullE, ShortC, ShortE;
  int Place = 0;
  int Founded = 0;
};

struct TFund {
  TCodeRow Row;
  std::string FullC, FullE;
  int Kind = 0;       // 0 equity, 1 hybrid, 2 bond, 3 money market, 4 index
  int Manager = 0;    // index into the fund companies
  int Custodian = 0;  // index into the companies (a bank)
  int Inception = 0;
  int Listed = -1;      // -1: not exchange-listed
  int Terminated = -1;  // -1: still active
};

struct TSeries {
  TCodeRow Row;
  char Freq = 'D';    // the frequency the series is published in
  double Base = 1;    // level at the start of the data
  double Vol = 0.01;  // daily volatility (or per period for macro series)
  int Decimals = 2;
};

struct TUniverse {
  int Scale = 1;
  int FirstDay = 0, LastDay = 0;    // the span of dated data
  std::vector<TCompany> Companies;  // ascending by code
  std::vector<TFundCompany> FundCompanies;
  std::vector<TFund> Funds;     // ascending by code
  std::vector<TSeries> Series;  // ascending by code
};

struct TIndustry {
  const char* NameC;
  const char* NameE;
};
const std::vector<TIndustry>& SampleIndustries();

// Chinese person name (surname and given name) and its romanisation.
std::string PersonName(uint64_t seed, std::string_view tag, uint64_t index);

// The sample's fixed last day of data: 2026-12-31.
int SampleLastDay();

TUniverse BuildUniverse(uint64_t seed, int scale);

}  // namespace kestrin::sample
