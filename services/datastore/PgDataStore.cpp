// The data store on a database server, through libpq.
#include "services/datastore/PgDataStore.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

namespace kestrin {

namespace {

// A server or library text on one line: line breaks and tabs become single
// blanks, and blanks at either end go.
std::string OneLine(const std::string& text) {
  std::string s;
  bool blank = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      blank = !s.empty();
      continue;
    }
    if (blank) s += ' ';
    blank = false;
    s += c;
  }
  return s;
}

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
  return OneLine(s);
}

// Refuses a connection text that cannot be parsed or that names a password.
void CheckConnectionText(const std::string& connInfo, const std::string& source) {
  if (OneLine(connInfo).empty())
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

// Sessions a closed store left open, by connection text, for the next store
// of the same server. Pickers and fetchers open a store for every call; a new
// server session for each would cost a process start on the server and, for
// a large fetch, far more in first touches of its shared memory. A session
// is kept only when it is idle and healthy, and checked again when taken.
class TSessionCache {
 public:
  ~TSessionCache() {
    for (auto& [text, conn] : idle_) PQfinish(conn);
  }
  PGconn* Take(const std::string& connInfo) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = idle_.find(connInfo);
    if (it == idle_.end()) return nullptr;
    PGconn* conn = it->second;
    idle_.erase(it);
    // A session the server ended meanwhile has its notice waiting, or a closed socket.
    if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) {
      PQfinish(conn);
      return nullptr;
    }
    return conn;
  }
  void Keep(const std::string& connInfo, PGconn* conn) {
    if (!conn) return;
    if (PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE) {
      PQfinish(conn);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, added] = idle_.emplace(connInfo, conn);
    if (!added) PQfinish(conn);  // one kept session per server is enough
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, PGconn*> idle_;  // owned
};

TSessionCache& Sessions() {
  static TSessionCache cache;
  return cache;
}

// Owns one result.
class TResult {
 public:
  explicit TResult(PGresult* r) : r_(r) {}
  ~TResult() { PQclear(r_); }
  TResult(TResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  TResult(const TResult&) = delete;
  TResult& operator=(const TResult&) = delete;

  int Rows() const { return PQntuples(r_); }
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
  }
  std::string_view View(int row, int col) const {
    return std::string_view(PQgetvalue(r_, row, col),
                            static_cast<size_t>(PQgetlength(r_, row, col)));
  }
  // A whole number; 0 for an empty (NULL) field, as the file backend reads it.
  long long Int(int row, int col) const {
    return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10);
  }

 private:
  PGresult* r_;
};

// Date lists up to this length are sent along with a slice query.
constexpr size_t kFilteredDates = 64;

const char* const kCodeColumns =
    "c.code, c.name_c, c.name_e, c.class, c.class_c, c.class_e, c.group_c, c.group_e, c.active";
const char* const kItemColumns = "item, name_c, name_e, qual_c, qual_e, type, part, link, seq";

std::vector<TDataCode> CodeRows(const TResult& r) {
  std::vector<TDataCode> out;
  out.reserve(static_cast<size_t>(r.Rows()));
  for (int k = 0; k < r.Rows(); ++k)
    out.push_back({r.Text(k, 0), r.Text(k, 1), r.Text(k, 2), r.Text(k, 3), r.Text(k, 4),
                   r.Text(k, 5), r.Text(k, 6), r.Text(k, 7), r.Int(k, 8) != 0});
  return out;
}

std::vector<TDataItem> ItemRows(const TResult& r) {
  std::vector<TDataItem> out;
  out.reserve(static_cast<size_t>(r.Rows()));
  for (int k = 0; k < r.Rows(); ++k)
    out.push_back({r.Text(k, 0), r.Text(k, 1), r.Text(k, 2), r.Text(k, 3), r.Text(k, 4),
                   r.Text(k, 5), r.Text(k, 6), r.Int(k, 7) != 0, static_cast<int>(r.Int(k, 8))});
  return out;
}

std::vector<std::string> FirstColumn(const TResult& r) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(r.Rows()));
  for (int k = 0; k < r.Rows(); ++k) out.push_back(r.Text(k, 0));
  return out;
}

class TPgDataStore final : public TDataStore {
 public:
  TPgDataStore(std::string connInfo, std::string source)
      : TDataStore(std::move(source)), connInfo_(std::move(connInfo)) {}
  ~TPgDataStore() override { Sessions().Keep(connInfo_, conn_); }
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
  std::vector<TDataItem> ReadItems(const TDataTable& t, const std::string& part) const override {
    return ItemRows(Query(std::string("SELECT ") + kItemColumns +
                              " FROM items WHERE table_name = $1::text AND ($2::text = '' OR part "
                              "= $2::text) ORDER BY seq",
                          {t.Name, part}));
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
        "ORDER BY "
        "first_day",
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
  // Connects when there is no working connection; throws with the server's reason.
  void Connect() const;
  // Runs one statement with its values bound as text parameters.
  TResult Query(const std::string& sql, const std::vector<std::string>& params) const;

  std::string
      connInfo_;  // never shown: it may name users and hosts the user did not choose to show
  // Owned; null until the first query and after a lost connection. Handed to
  // the session cache when the store closes.
  mutable PGconn* conn_ = nullptr;
};

void TPgDataStore::Connect() const {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
  PQfinish(conn_);
  conn_ = Sessions().Take(connInfo_);
  if (conn_) return;
  // The text from the file first, then what the store insists on.
  const char* const keys[] = {"dbname", "client_encoding", "fallback_application_name", nullptr};
  const char* const values[] = {connInfo_.c_str(), "UTF8", "kestrin", nullptr};
  conn_ = PQconnectdbParams(keys, values, 1);
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    const std::string reason = conn_ ? OneLine(PQerrorMessage(conn_)) : "out of memory";
    PQfinish(conn_);
    conn_ = nullptr;
    throw EDataStoreError("Cannot open database \"" + FileName() + "\"", reason);
  }
  // Every transaction of the session reads only.
  PGresult* r = PQexec(conn_, "SET default_transaction_read_only = on");
  const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
  const std::string reason = ok ? std::string() : OneLine(PQerrorMessage(conn_));
  PQclear(r);
  if (!ok) {
    PQfinish(conn_);
    conn_ = nullptr;
    throw EDataStoreError("Cannot open database \"" + FileName() + "\"", reason);
  }
}

TResult TPgDataStore::Query(const std::string& sql, const std::vector<std::string>& params) const {
  Connect();
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p.c_str());
  PGresult* r = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0);
  const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return TResult(r);
  std::string reason;
  if (r && PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY))
    reason = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
  else
    reason = PQerrorMessage(conn_);
  PQclear(r);
  // A lost connection is let go; the next query connects again.
  if (PQstatus(conn_) != CONNECTION_OK) {
    PQfinish(conn_);
    conn_ = nullptr;
  }
  throw EDataStoreError("Cannot read database \"" + FileName() + "\"", OneLine(reason));
}

void TPgDataStore::LoadCatalogue() {
  // Tables the session sees by their plain names, the system's own left out.
  const std::set<std::string> held = [&] {
    const TResult r = Query(
        "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
        "c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND n.nspname NOT IN "
        "('pg_catalog', 'information_schema') AND pg_catalog.pg_table_is_visible(c.oid)",
        {});
    const auto names = FirstColumn(r);
    return std::set<std::string>(names.begin(), names.end());
  }();
  if (!held.count("data_tables"))
    throw EDataStoreError("Database \"" + FileName() + "\" has no catalogue of data tables");
  std::vector<TDataTable> tables;
  {
    const TResult r = Query(
        "SELECT name, module, freq, dated, desc_c, desc_e FROM data_tables ORDER BY name", {});
    for (int k = 0; k < r.Rows(); ++k)
      tables.push_back(
          {r.Text(k, 0), r.Text(k, 1), r.Text(k, 2), r.Int(k, 3) != 0, r.Text(k, 4), r.Text(k, 5)});
  }
  std::vector<std::string> memo;
  {
    const TResult r = Query(
        "SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = "
        "pg_catalog.to_regclass('announcements') AND attnum > 0 AND NOT attisdropped ORDER BY "
        "attnum",
        {});
    for (auto& c : FirstColumn(r))
      if (c != "table_name" && c != "recno" && c != "code" && c != "date") memo.push_back(c);
  }
  SetCatalogue(std::move(tables), held, std::move(memo));
}

void TPgDataStore::ReadSlice(const TDataTable& t, const std::vector<std::string>& codes,
                             const std::vector<std::string>& items,
                             const std::vector<std::string>& dates, const TCellSink& cell) const {
  // One statement for the whole slice: the codes and items as arrays, the
  // dates as the range they span. A short date list also goes along as an
  // array that keeps only the listed dates: a few month ends out of years of
  // days then cost no traffic for the days between. It is a filter, not an
  // index condition (IS TRUE), since the server would otherwise probe the key
  // once per code, item and date; a long list is left to the cursor, which
  // skips the dates not asked for. Rows come in no particular order: sorting
  // them would cost the server more than the cursor's searches cost here.
  std::string sql = "SELECT code, item, date, value FROM " + QuoteIdentifier(t.Name) +
                    " WHERE code = ANY ($1::text[]) AND item = ANY ($2::text[]) AND date >= "
                    "$3::text AND date <= $4::text";
  std::vector<std::string> params = {TextArrayLiteral(codes), TextArrayLiteral(items),
                                     dates.front(), dates.back()};
  if (dates.size() <= kFilteredDates) {
    sql += " AND (date = ANY ($5::text[])) IS TRUE";
    params.push_back(TextArrayLiteral(dates));
  }
  const TResult r = Query(sql, params);
  TSliceCursor cursor(codes, items, dates, cell);
  for (int k = 0, n = r.Rows(); k < n; ++k)
    cursor.Row(r.View(k, 0), r.View(k, 1), r.View(k, 2), r.View(k, 3));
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

std::unique_ptr<TDataStore> OpenServer(const std::string& connInfo, const std::string& source) {
  CheckConnectionText(connInfo, source);
  auto store = std::make_unique<TPgDataStore>(connInfo, source);
  store->LoadCatalogue();
  return store;
}

std::unique_ptr<TDataStore> OpenServerFile(const std::string& connFile) {
  return OpenServer(ReadConnectionFile(connFile), connFile);
}

}  // namespace kestrin
