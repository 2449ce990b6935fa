// The database server's client library, loaded on the first connection: a
// data folder without a connection file (the common case) never loads it,
// nor the TLS, Kerberos and LDAP libraries it brings, so that a module loads
// as fast as its SQLite reading needs.
//
// Each client function this library calls is defined here, hidden inside
// it, and forwards to the library's own, found once. Where the library
// cannot be loaded, the first call throws an EDataStoreError that names it.
#pragma GCC visibility push(hidden)
#include <libpq-fe.h>
#pragma GCC visibility pop

#include <dlfcn.h>

#include <string>

#include "services/datastore/DataStore.h"

namespace kestrin {
namespace {

void* ClientLibrary() {
  static void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    throw EDataStoreError("The database server's client library cannot be loaded",
                          why ? why : "libpq.so.5");
  }
  return library;
}

template <class F>
F ClientFunction(const char* name) {
  void* f = dlsym(ClientLibrary(), name);
  if (!f)
    throw EDataStoreError("The database server's client library lacks " + std::string(name),
                          std::string());
  return reinterpret_cast<F>(f);
}

}  // namespace
}  // namespace kestrin

// One forwarding definition per client function: the real one is looked up
// on its first call.
#define KESTRIN_PQ(Result, Name, Params, Args)                                 \
  Result Name Params {                                                         \
    static const auto real = kestrin::ClientFunction<Result(*) Params>(#Name); \
    return real Args;                                                          \
  }

extern "C" {
KESTRIN_PQ(void, PQclear, (PGresult * res), (res))
KESTRIN_PQ(int, PQntuples, (const PGresult* res), (res))
KESTRIN_PQ(int, PQnfields, (const PGresult* res), (res))
KESTRIN_PQ(char*, PQfname, (const PGresult* res, int field), (res, field))
KESTRIN_PQ(char*, PQgetvalue, (const PGresult* res, int row, int field), (res, row, field))
KESTRIN_PQ(int, PQgetlength, (const PGresult* res, int row, int field), (res, row, field))
KESTRIN_PQ(ExecStatusType, PQresultStatus, (const PGresult* res), (res))
KESTRIN_PQ(char*, PQresultErrorField, (const PGresult* res, int code), (res, code))
KESTRIN_PQ(PQconninfoOption*, PQconninfoParse, (const char* conninfo, char** errmsg),
           (conninfo, errmsg))
KESTRIN_PQ(void, PQconninfoFree, (PQconninfoOption * options), (options))
KESTRIN_PQ(void, PQfreemem, (void* ptr), (ptr))
KESTRIN_PQ(PGconn*, PQconnectdbParams,
           (const char* const* keywords, const char* const* values, int expand),
           (keywords, values, expand))
KESTRIN_PQ(void, PQfinish, (PGconn * conn), (conn))
KESTRIN_PQ(ConnStatusType, PQstatus, (const PGconn* conn), (conn))
KESTRIN_PQ(PGTransactionStatusType, PQtransactionStatus, (const PGconn* conn), (conn))
KESTRIN_PQ(char*, PQerrorMessage, (const PGconn* conn), (conn))
KESTRIN_PQ(int, PQsocket, (const PGconn* conn), (conn))
KESTRIN_PQ(int, PQconsumeInput, (PGconn * conn), (conn))
KESTRIN_PQ(int, PQisBusy, (PGconn * conn), (conn))
KESTRIN_PQ(int, PQsendQuery, (PGconn * conn, const char* query), (conn, query))
KESTRIN_PQ(int, PQsendQueryParams,
           (PGconn * conn, const char* command, int n, const Oid* types, const char* const* values,
            const int* lengths, const int* formats, int resultFormat),
           (conn, command, n, types, values, lengths, formats, resultFormat))
KESTRIN_PQ(int, PQsetSingleRowMode, (PGconn * conn), (conn))
KESTRIN_PQ(PGresult*, PQgetResult, (PGconn * conn), (conn))
KESTRIN_PQ(PGcancel*, PQgetCancel, (PGconn * conn), (conn))
KESTRIN_PQ(void, PQfreeCancel, (PGcancel * cancel), (cancel))
KESTRIN_PQ(int, PQcancel, (PGcancel * cancel, char* errbuf, int size), (cancel, errbuf, size))
}
