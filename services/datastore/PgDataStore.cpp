// The data store on a database server, through libpq.
#include "services/datastore/PgDataStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <unordered_map>

#include "services/datastore/PgSession.h"
#include "services/datastore/StoreColumns.h"

namespace kestrin {

namespace {

// A message of the connection-text parser with every quoted part left out:
// those parts can repeat pieces of the text, password included.
std::string WithoutQuotedParts(const std::string& text) {
  std::string s;
  bool inside = false;
  for (char c : text) {
    if (c == '"') {
      s += inside ? "…\"" : "\"";
      inside = !inside;
    } else if (!inside) {
      s += c;
    }
  }
  return pg::ServerReason(s);
}

// Refuses a connection text that cannot be parsed or that names a password.
void CheckConnectionText(const std::string& connInfo, const std::string& source) {
  if (connInfo.find_first_not_of(" \t\r\n") == std::string::npos)
    throw EDataStoreError("Connection file \"" + source + "\" names no database server");
  char* err = nullptr;
  PQconninfoOption* options = PQconninfoParse(connInfo.c_str(), &err);
  if (!options) {
    const std::string reason = err ? WithoutQuotedParts(err) : std::string("out of memory");
    PQfreemem(err);
    throw EDataStoreError("Connection file \"" + source + "\" cannot be read", reason);
  }
  bool password = false;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (std::string(o->keyword) == "password" && o->val && *o->val) password = true;
  PQconninfoFree(options);
  if (password)
    throw EDataStoreError("Connection file \"" + source +
                          "\" holds a password; keep passwords in ~/.pgpass or PGPASSWORD");
}

using pg::TResult;

// Date lists up to this length are sent along with a slice query.
constexpr size_t kFilteredDates = 64;

std::vector<TDataCode> CodeRows(const TResult& r) {
  std::vector<TDataCode> out;
  out.reserve(static_cast<size_t>(r.Rows()));
  for (int k = 0; k < r.Rows(); ++k)
    out.push_back({r.Text(k, 0), r.Text(k, 1), r.Text(k, 2), r.Text(k, 3), r.Text(k, 4),
                   r.Text(k, 5), r.Text(k, 6), r.Text(k, 7), r.Int(k, 8) != 0});
  return out;
}

// An item of row k whose item columns begin at column c.
TDataItem ItemRow(const TResult& r, int k, int c) {
  return {r.Text(k, c),     r.Text(k, c + 1),     r.Text(k, c + 2),
          r.Text(k, c + 3), r.Text(k, c + 4),     r.Text(k, c + 5),
          r.Text(k, c + 6), r.Int(k, c + 7) != 0, static_cast<int>(r.Int(k, c + 8))};
}

std::vector<TDataItem> ItemRows(const TResult& r) {
  std::vector<TDataItem> out;
  out.reserve(static_cast<size_t>(r.Rows()));
  for (int k = 0; k < r.Rows(); ++k) out.push_back(ItemRow(r, k, 0));
  return out;
}

std::vector<std::string> FirstColumn(const TResult& r) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(r.Rows()));
  for (int k = 0; k < r.Rows(); ++k) out.push_back(r.Text(k, 0));
  return out;
}

// What separates the dates, and the values, of one pair of a code and an
// item as the server joins them (the unit separator of ASCII).
constexpr char kJoin = '\x1f';

// A bigint in the server's binary form (big-endian).
int64_t BigInt(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return static_cast<int64_t>(__builtin_bswap64(v));
}

// The dates and values of one pair as the server joined them, taken apart
// again: texts joined by kJoin, as many as the count the server gave. A text
// that itself holds kJoin would split wrongly; Whole() is false then, and
// the slice is read on from that pair with the texts as arrays.
class TJoinedTexts {
 public:
  TJoinedTexts(std::string_view dates, std::string_view values, int64_t count)
      : dates_(dates), values_(values), count_(count) {}
  bool Whole() const {
    if (count_ <= 0) return dates_.empty() && values_.empty();
    const auto joins = [](std::string_view s) {
      return static_cast<int64_t>(std::count(s.begin(), s.end(), kJoin));
    };
    return joins(dates_) == count_ - 1 && joins(values_) == count_ - 1;
  }
  // The next date and value; false after the last.
  bool Next(std::string_view& date, std::string_view& value) {
    if (taken_ >= count_) return false;
    date = Take(dates_);
    value = Take(values_);
    ++taken_;
    return true;
  }

 private:
  static std::string_view Take(std::string_view& s) {
    const size_t at = s.find(kJoin);
    const std::string_view text = s.substr(0, at);
    s = at == std::string_view::npos ? std::string_view() : s.substr(at + 1);
    return text;
  }
  std::string_view dates_, values_;
  int64_t count_ = 0, taken_ = 0;
};

// The dates and values of one pair as two one-dimensional text arrays in
// the server's binary form: a header (dimensions, null flag, element type,
// then length and lower bound of each dimension), then each element as its
// length (-1 for NULL, taken as empty) and its bytes, numbers big-endian.
class TArrayTexts {
 public:
  TArrayTexts(std::string_view dates, std::string_view values) : dates_(dates), values_(values) {
    left_ = Start(dates_);
    Start(values_);
  }
  bool Next(std::string_view& date, std::string_view& value) {
    if (left_ == 0) return false;
    --left_;
    date = Element(dates_);
    value = Element(values_);
    return true;
  }

 private:
  static int32_t Int(std::string_view& s) {
    if (s.size() < 4) return 0;
    uint32_t v;
    std::memcpy(&v, s.data(), 4);
    s.remove_prefix(4);
    return static_cast<int32_t>(__builtin_bswap32(v));
  }
  // The element count, past the header.
  static size_t Start(std::string_view& s) {
    const int32_t dims = Int(s);
    Int(s);  // null flag
    Int(s);  // element type
    if (dims != 1) return 0;
    const int32_t count = Int(s);
    Int(s);  // lower bound
    return count > 0 ? static_cast<size_t>(count) : 0;
  }
  static std::string_view Element(std::string_view& s) {
    const int32_t len = Int(s);
    if (len <= 0 || static_cast<size_t>(len) > s.size()) return {};
    const std::string_view e = s.substr(0, static_cast<size_t>(len));
    s.remove_prefix(static_cast<size_t>(len));
    return e;
  }
  std::string_view dates_, values_;
  size_t left_ = 0;
};

// Hands the cells of one code and item to `cell`: their dates come in
// ascending order as a rule and are stepped through the sorted list of dates
// asked for, any other date is looked up, and a date not asked for is
// skipped.
template <class TTexts>
void SpreadPair(size_t code, size_t item, TTexts& texts, const std::vector<std::string>& dates,
                const TCellSink& cell) {
  size_t next = 0;
  std::string_view date, value;
  while (texts.Next(date, value)) {
    if (next >= dates.size() || dates[next] != date) {
      auto it = std::lower_bound(
          dates.begin(), dates.end(), date,
          [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
      if (it == dates.end() || *it != date) continue;
      next = static_cast<size_t>(it - dates.begin());
    }
    cell(code, item, next++, value);
  }
}

class TPgDataStore final : public TDataStore {
 public:
  TPgDataStore(std::string connInfo, std::string source)
      : TDataStore(source), session_(std::move(connInfo), std::move(source), StopCheck()) {}
  void LoadCatalogue();

 protected:
  std::vector<TDataCode> ReadCodes(const TDataTable& t) const override {
    return CodeRows(Query(std::string("SELECT ") + kCodeColumns +
                              " FROM table_codes t JOIN codes c ON c.module = $2::text AND c.code "
                              "= t.code WHERE t.table_name = $1::text ORDER BY t.code",
                          {t.Name, t.Module}));
  }
  std::vector<TDataCode> ReadModuleCodes(const std::string& module) const override {
    return CodeRows(Query(std::string("SELECT ") + kCodeColumns +
                              " FROM codes c WHERE c.module = $1::text ORDER BY c.code",
                          {module}));
  }
  // The items came with the catalogue.
  std::vector<TDataItem> ReadItems(const TDataTable& t, const std::string& part) const override {
    std::vector<TDataItem> out;
    auto it = items_.find(t.Name);
    if (it == items_.end()) return out;
    for (const TDataItem& item : it->second)
      if (part.empty() || item.Part == part) out.push_back(item);
    return out;
  }
  std::vector<std::string> ReadDates(const TDataTable& t) const override {
    return FirstColumn(
        Query("SELECT date FROM table_dates WHERE table_name = $1::text ORDER BY date", {t.Name}));
  }
  std::vector<std::string> ReadDates(const TDataTable& t, const std::string& first,
                                     const std::string& last) const override {
    return FirstColumn(
        Query("SELECT date FROM table_dates WHERE table_name = $1::text AND date >= "
              "$2::text AND date <= $3::text ORDER BY date",
              {t.Name, first, last}));
  }
  std::vector<std::string> ReadLastDates(const TDataTable& t, const std::string& limit,
                                         int count) const override {
    return FirstColumn(
        Query("SELECT date FROM table_dates WHERE table_name = $1::text AND date <= "
              "$2::text ORDER BY date DESC LIMIT $3::bigint",
              {t.Name, limit, std::to_string(count)}));
  }
  void ReadSlice(const TDataTable& t, const std::vector<std::string>& codes,
                 const std::vector<std::string>& items, const std::vector<std::string>& dates,
                 const TCellSink& cell) const override;
  void ReadSliceByCode(const TDataTable& t, const std::vector<std::string>& codes,
                       const std::vector<std::string>& items, const std::vector<std::string>& dates,
                       const TCellSink& cell,
                       const std::function<bool(size_t)>& codeDone) const override;
  std::optional<std::string> ReadMemo(const TDataTable& t, const std::string& field,
                                      int64_t recordNumber) const override {
    const TResult r = Query("SELECT " + QuoteIdentifier(field) +
                                " FROM announcements WHERE table_name = $1::text AND recno = "
                                "$2::bigint",
                            {t.Name, std::to_string(recordNumber)});
    if (r.Rows() == 0) return std::nullopt;
    return r.Text(0, 0);
  }
  TCodeLife ReadLife(const std::string& module, const std::string& code) const override {
    TCodeLife life;
    const TResult r =
        Query("SELECT listed, delisted FROM listings WHERE module = $1::text AND code = $2::text",
              {module, code});
    if (r.Rows() > 0) {
      life.Listed = r.Text(0, 0);
      life.Delisted = r.Text(0, 1);
    }
    const TResult s = Query(
        "SELECT first_day, last_day FROM suspensions WHERE module = $1::text AND code = $2::text "
        "ORDER BY first_day",
        {module, code});
    for (int k = 0; k < s.Rows(); ++k) life.Suspensions.emplace_back(s.Text(k, 0), s.Text(k, 1));
    return life;
  }
  std::vector<TDataCode> ReadSearchCodes(const TDataTable& t, const std::string& prefix,
                                         const std::string& inner) const override {
    return CodeRows(
        Query(std::string("SELECT ") + kCodeColumns +
                  " FROM table_codes t JOIN codes c ON c.module = $2::text AND c.code = t.code"
                  " WHERE t.table_name = $1::text AND (c.code ILIKE $3::text ESCAPE '\\'"
                  " OR c.name_c ILIKE $4::text ESCAPE '\\' OR c.name_e ILIKE $4::text ESCAPE '\\')"
                  " ORDER BY t.code",
              {t.Name, t.Module, prefix, inner}));
  }
  std::vector<TDataItem> ReadSearchItems(const TDataTable& t, const std::string& prefix,
                                         const std::string& inner) const override {
    return ItemRows(Query(std::string("SELECT ") + kItemColumns +
                              " FROM items WHERE table_name = $1::text AND (item ILIKE $2::text "
                              "ESCAPE '\\' OR name_c ILIKE $3::text ESCAPE '\\'"
                              " OR name_e ILIKE $3::text ESCAPE '\\') ORDER BY seq",
                          {t.Name, prefix, inner}));
  }

 private:
  TResult Query(const std::string& sql, const std::vector<std::string>& params) const {
    return session_.Query(sql, params);
  }
  // The slice statement: the cells of every pair of a code and an item to
  // `cell`, and the pair's code to pairDone once its cells are in (true
  // stops the read); false when the read was stopped (by pairDone or by the
  // user) before its end.
  bool StreamSlice(const TDataTable& t, const std::vector<std::string>& codes,
                   const std::vector<std::string>& items, const std::vector<std::string>& dates,
                   const TCellSink& cell, const std::function<bool(size_t code)>& pairDone) const;

  mutable pg::TSession session_;
  // Every table's items in their listed order, read with the catalogue.
  std::unordered_map<std::string, std::vector<TDataItem>> items_;
};

void TPgDataStore::LoadCatalogue() {
  // One round trip: the tables the session sees by their plain names (the
  // system's own left out), the catalogue, the announcements' columns, and
  // the items of every table (a few hundred rows: every fetch and picker
  // asks for a table's items next).
  const std::string heldSql =
      "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
      "c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND n.nspname NOT IN "
      "('pg_catalog', 'information_schema') AND pg_catalog.pg_table_is_visible(c.oid)";
  std::vector<TResult> r;
  try {
    r = session_.QueryAll(
        heldSql +
        ";SELECT name, module, freq, dated, desc_c, desc_e FROM data_tables ORDER BY name;"
        "SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = "
        "pg_catalog.to_regclass('announcements') AND attnum > 0 AND NOT attisdropped ORDER BY "
        "attnum;"
        "SELECT table_name, " +
        std::string(kItemColumns) + " FROM items ORDER BY table_name, seq");
  } catch (const EDataStoreError& e) {
    // A database without the catalogue says so rather than what failed.
    if (e.Fault() != TStoreFault::Failed) throw;
    const auto names = FirstColumn(Query(heldSql, {}));
    if (std::find(names.begin(), names.end(), "data_tables") == names.end())
      throw EDataStoreError("Database \"" + FileName() + "\" has no catalogue of data tables");
    throw;
  }
  const std::vector<std::string> names = FirstColumn(r.at(0));
  const std::set<std::string> held(names.begin(), names.end());
  std::vector<TDataTable> tables;
  for (int k = 0; k < r.at(1).Rows(); ++k)
    tables.push_back({r[1].Text(k, 0), r[1].Text(k, 1), r[1].Text(k, 2), r[1].Int(k, 3) != 0,
                      r[1].Text(k, 4), r[1].Text(k, 5)});
  std::vector<std::string> memo;
  for (auto& c : FirstColumn(r.at(2)))
    if (c != "table_name" && c != "recno" && c != "code" && c != "date") memo.push_back(c);
  const TResult& items = r.at(3);
  for (int k = 0; k < items.Rows(); ++k) items_[items.Text(k, 0)].push_back(ItemRow(items, k, 1));
  SetCatalogue(std::move(tables), held, std::move(memo));
}

bool TPgDataStore::StreamSlice(const TDataTable& t, const std::vector<std::string>& codes,
                               const std::vector<std::string>& items,
                               const std::vector<std::string>& dates, const TCellSink& cell,
                               const std::function<bool(size_t code)>& pairDone) const {
  // One statement for the whole slice. Every pair of a code and an item, code
  // after code, goes to the server as two arrays; for each pair the server
  // reads the dates of the range the list spans from the table's key and
  // sends one row: the pair's position, its dates and its values, each
  // joined into one text in the key's order, and how many there are. A cell
  // then costs the server and the desktop a few bytes rather than a row of
  // the protocol (joining texts costs the server a quarter less than
  // gathering them into arrays), and the rows come while the server still
  // reads, code after code. A short date list also goes along as an array
  // that keeps only the listed dates: a few month ends out of years of days
  // then cost no traffic for the days between; a long list is left to the
  // desktop, which skips the dates not asked for. Should a stored text hold
  // the joining mark, the read goes on from that pair with the dates and
  // values gathered into arrays instead, which no text can confuse.
  const size_t ni = items.size(), pairs = codes.size() * ni;
  std::string dateFilter = " AND t.date >= $3::text AND t.date <= $4::text";
  if (dates.size() <= kFilteredDates) dateFilter += " AND t.date = ANY ($5::text[])";
  const std::string from =
      " FROM unnest($1::text[], $2::text[]) WITH ORDINALITY AS p(code, item, n) CROSS JOIN "
      "LATERAL (SELECT ";
  const std::string where = " FROM " + QuoteIdentifier(t.Name) +
                            " t WHERE t.code = p.code AND t.item = p.item" + dateFilter + ") AS x";
  const std::string joinedSql = "SELECT p.n, x.d, x.v, x.c" + from +
                                "string_agg(t.date, E'\\x1f') AS d, string_agg(t.value, "
                                "E'\\x1f') AS v, count(*) AS c" +
                                where;
  const std::string arraySql =
      "SELECT p.n, x.d, x.v" + from + "array_agg(t.date) AS d, array_agg(t.value) AS v" + where;

  bool joined = true;
  for (size_t first = 0; first < pairs;) {
    std::vector<std::string> pairCodes, pairItems;
    pairCodes.reserve(pairs - first);
    pairItems.reserve(pairs - first);
    for (size_t k = first; k < pairs; ++k) {
      pairCodes.push_back(codes[k / ni]);
      pairItems.push_back(items[k % ni]);
    }
    std::vector<std::string> params = {TextArrayLiteral(pairCodes), TextArrayLiteral(pairItems),
                                       dates.front(), dates.back()};
    if (dates.size() <= kFilteredDates) params.push_back(TextArrayLiteral(dates));
    size_t confused = pairs;  // the first pair whose joined texts do not split
    const bool complete =
        session_.Stream(joined ? joinedSql : arraySql, params, true, [&](const PGresult& r) {
          const int64_t n = BigInt(PQgetvalue(&r, 0, 0));
          if (n < 1 || first + static_cast<size_t>(n) > pairs) return false;
          const size_t pair = first + static_cast<size_t>(n - 1);
          const std::string_view d(PQgetvalue(&r, 0, 1),
                                   static_cast<size_t>(PQgetlength(&r, 0, 1)));
          const std::string_view v(PQgetvalue(&r, 0, 2),
                                   static_cast<size_t>(PQgetlength(&r, 0, 2)));
          if (joined) {
            TJoinedTexts texts(d, v, BigInt(PQgetvalue(&r, 0, 3)));
            if (!texts.Whole()) {
              confused = pair;
              return true;
            }
            SpreadPair(pair / ni, pair % ni, texts, dates, cell);
          } else {
            TArrayTexts texts(d, v);
            SpreadPair(pair / ni, pair % ni, texts, dates, cell);
          }
          return pairDone(pair / ni);
        });
    if (complete) return true;
    if (confused == pairs) return false;  // stopped
    first = confused;
    joined = false;
  }
  return true;
}

void TPgDataStore::ReadSlice(const TDataTable& t, const std::vector<std::string>& codes,
                             const std::vector<std::string>& items,
                             const std::vector<std::string>& dates, const TCellSink& cell) const {
  if (!StreamSlice(t, codes, items, dates, cell, [](size_t) { return false; }))
    throw EDataStoreError("Stopped reading \"" + FileName() + "\"", "", TStoreFault::Stopped,
                          FileName());
}

void TPgDataStore::ReadSliceByCode(const TDataTable& t, const std::vector<std::string>& codes,
                                   const std::vector<std::string>& items,
                                   const std::vector<std::string>& dates, const TCellSink& cell,
                                   const std::function<bool(size_t)>& codeDone) const {
  // Each pair of a code and an item gives exactly one row, so a code is
  // complete when all its items came; codes are reported in their order.
  std::vector<size_t> arrived(codes.size(), 0);
  size_t done = 0;
  StreamSlice(t, codes, items, dates, cell, [&](size_t c) {
    ++arrived[c];
    while (done < codes.size() && arrived[done] == items.size())
      if (codeDone(done++)) return true;
    return false;
  });
}

}  // namespace

std::string TextArrayLiteral(const std::vector<std::string>& values) {
  std::string s = "{";
  for (size_t k = 0; k < values.size(); ++k) {
    if (k) s += ',';
    s += '"';
    for (char c : values[k]) {
      if (c == '"' || c == '\\') s += '\\';
      s += c;
    }
    s += '"';
  }
  return s + "}";
}

std::string ReadConnectionFile(const std::string& connFile) {
  std::ifstream in(connFile, std::ios::binary);
  if (!in) throw EDataStoreError("Cannot read connection file \"" + connFile + "\"");
  std::string text, line;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    const size_t last = line.find_last_not_of(" \t\r");
    const std::string trimmed =
        first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    if (!text.empty()) text += ' ';
    text += trimmed;
  }
  return text;
}

std::unique_ptr<TDataStore> OpenServer(const std::string& connInfo, const std::string& source,
                                       TStopCheck stop) {
  CheckConnectionText(connInfo, source);
  auto store = std::make_unique<TPgDataStore>(connInfo, source);
  store->SetStopCheck(std::move(stop));
  store->LoadCatalogue();
  return store;
}

std::unique_ptr<TDataStore> OpenServerFile(const std::string& connFile, TStopCheck stop) {
  return OpenServer(ReadConnectionFile(connFile), connFile, std::move(stop));
}

}  // namespace kestrin
