// The data store on a database server: a data folder whose connection file
// (kestrin.conn) holds a connection string or URI is read from that server
// instead of kestrin.db, with the same answers.
//
// The connection file holds one connection text; blank lines and lines that
// start with "#" are skipped. It may name several hosts (libpq's multi-host
// form, with target_session_attrs such as prefer-standby), and TLS settings
// (sslmode=verify-full with sslrootcert). It never holds a password: a text
// that carries one is refused, and the password comes from the user's
// password file (~/.pgpass) or the PGPASSWORD variable. Neither the
// connection text nor the password nor the server's address is ever shown or
// logged; messages name the connection file.
//
// Every session is read-only (default_transaction_read_only), texts travel as
// UTF-8, and each slice of a table is one statement with the lists of codes,
// items and dates bound as array parameters. Time limits, the stop check and
// the sessions kept between stores are PgSession.h's. A failure gives the
// store's message with the server's own reason in EDataStoreError::Reason();
// a lost connection is dropped, and the next query connects again.
#pragma once

#include <memory>
#include <string>

#include "services/datastore/DataStore.h"

namespace kestrin {

// The connection text of a connection file. Throws EDataStoreError when the
// file cannot be read, holds no connection text, cannot be parsed or names a
// password.
std::string ReadConnectionFile(const std::string& connFile);

// Opens the server a connection file names (FileName() is the file); `stop`
// is the store's stop check from the start.
std::unique_ptr<TDataStore> OpenServerFile(const std::string& connFile, TStopCheck stop = {});

// Opens the server a connection text names; `source` stands for it in
// messages and as FileName(). The text is checked like a connection file's.
std::unique_ptr<TDataStore> OpenServer(const std::string& connInfo, const std::string& source,
                                       TStopCheck stop = {});

// An array parameter in the server's text form: {"a","b"} with quotes and
// backslashes escaped.
std::string TextArrayLiteral(const std::vector<std::string>& values);

}  // namespace kestrin
