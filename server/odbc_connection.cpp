// ODBC calls of the server catalogue. Wide-character calls throughout: the program converts
// code page 1252 itself (text_1252.h), since the Unicode driver refuses 1252 bytes as
// SQL_C_CHAR text.
#include "server/odbc_connection.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "store/song_store.h"

namespace srv {

// Private state of a connection: each prepared statement keyed by its SQL text (a block read's key
// starts with a \x01 byte), and the bound arrays of the one block read in use.
struct OdbcConnection::Impl {
  std::map<std::string, SQLHSTMT> prepared;
  // The arrays a block read's columns are bound to, column by column.
  struct Block {
    std::vector<BlockColumn> columns;
    std::vector<size_t> width;                     // bytes of one row's value, per column
    std::vector<std::vector<unsigned char>> data;  // rows * width, per column
    std::vector<std::vector<SQLLEN>> lengths;      // per column and row
    size_t rows = 0;
    // The number of rows the last SQLFetch put in the arrays, written by the driver through
    // SQL_ATTR_ROWS_FETCHED_PTR.
    SQLULEN fetched = 0;
  } block;
};

namespace {

// Hands a WideText's characters to the wide ODBC calls as SQLWCHAR units, without converting them.
const SQLWCHAR* W(const WideText& w) { return reinterpret_cast<const SQLWCHAR*>(w.c_str()); }

}  // namespace

// Parameters are bound in the order they are added, to the statement's markers in turn; type 0
// keeps text as UTF-16 made from code page 1252, bound by Execute as SQL_WVARCHAR.
void Params::Text(std::string_view text1252) {
  Value v;
  v.type = 0;
  v.wide = WideFrom1252(text1252);
  list_.push_back(std::move(v));
}

// Type 1 keeps raw bytes, bound as binary, so no character conversion touches them.
void Params::Bytes(std::string_view bytes) {
  Value v;
  v.type = 1;
  v.bytes.assign(bytes);
  list_.push_back(std::move(v));
}

// Type 2 keeps a 64-bit integer, bound as SQL_BIGINT.
void Params::Int(int64_t value) {
  Value v;
  v.type = 2;
  v.number = value;
  list_.push_back(std::move(v));
}

// Maps a SQLSTATE to a store status: class 28 is a refused login; serialization failure, deadlock,
// lock not available and cancelled query are a busy server; class 08, the shutdown and start-up
// states and timeouts are an unreachable server while connecting, else a lost connection; anything
// else is kServerError.
int32_t StatusOfSqlState(const std::string& s, bool connecting) {
  // The driver manager answers a driver it cannot load with IM002/IM003 (Windows) or with an
  // error of state 01000 (unixODBC, and so Wine).
  if (s == "IM002" || s == "IM003" || (connecting && s == "01000")) return store::kNoDriver;
  // rfind(prefix, 0) == 0 tests whether the state starts with that class.
  if (s.rfind("28", 0) == 0) return store::kLoginRefused;
  if (s == "42501") return store::kNoRights;
  if (s == "40001" || s == "40P01" || s == "55P03" || s == "57014") return store::kServerBusy;
  if (s.rfind("08", 0) == 0 || s == "57P01" || s == "57P02" || s == "57P03" || s == "HYT00" ||
      s == "HYT01")
    return connecting ? store::kServerUnreachable : store::kConnectionLost;
  return store::kServerError;
}

OdbcConnection::OdbcConnection() : impl_(std::make_unique<Impl>()) {}

// Destruction frees every statement and handle through Disconnect.
OdbcConnection::~OdbcConnection() { Disconnect(); }

// Reads up to three diagnostic records of the handle, trims each message and joins them with
// spaces, and takes the status from the first record's SQLSTATE; the reason is stored with the
// password masked.
int32_t OdbcConnection::Fail(int handleType, void* handle, bool connecting) {
  SQLWCHAR state[6] = {0};
  SQLINTEGER native = 0;
  SQLWCHAR text[1024];
  SQLSMALLINT len = 0;
  std::string reason, first;
  for (SQLSMALLINT i = 1; i <= 3; ++i) {
    if (!SQL_SUCCEEDED(SQLGetDiagRecW(SQLSMALLINT(handleType), handle, i, state, &native, text,
                                      SQLSMALLINT(sizeof text / sizeof text[0]), &len)))
      break;
    // The state buffer holds five characters and a terminator.
    std::string st = Text1252From(reinterpret_cast<const char16_t*>(state), 5);
    if (i == 1) first = st;
    // len counts the whole message, which can be longer than the buffer, so n is capped at the
    // 1023 characters that fit beside the terminator.
    size_t n = std::min<size_t>(size_t(len < 0 ? 0 : len), sizeof text / sizeof text[0] - 1);
    std::string msg = Text1252From(reinterpret_cast<const char16_t*>(text), n);
    // The driver follows the server's words for a failed statement with its own, which say
    // nothing more: "...;\nError while executing the query".
    const std::string driverTail = "Error while executing the query";
    if (msg.size() > driverTail.size() &&
        msg.compare(msg.size() - driverTail.size(), driverTail.size(), driverTail) == 0)
      msg.erase(msg.size() - driverTail.size());
    // Strips what the removed tail leaves behind: "x;\nError while executing the query" ends as
    // "x".
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ' || msg.back() == ';'))
      msg.pop_back();
    if (!reason.empty()) reason += " ";
    reason += msg;
  }
  sqlstate_ = first;
  // A failure without any message still names its SQLSTATE.
  reason_ = WithoutSecret(reason.empty() ? "no reason given (SQLSTATE " + first + ")" : reason,
                          password_);
  return StatusOfSqlState(first, connecting);
}

// Closes any earlier connection first and refuses settings that fail SettingsProblem before the
// driver manager is touched. Returns 0 once connected, else a store status with reason_ set.
int32_t OdbcConnection::Connect(const ConnectionSettings& settings) {
  Disconnect();
  // Kept so that Fail masks the password in every later reason of this connection.
  password_ = settings.password;
  reason_ = SettingsProblem(settings);
  sqlstate_.clear();
  if (!reason_.empty()) return store::kServerError;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    reason_ = "The ODBC driver manager could not be started.";
    return store::kNoDriver;
  }
  // ODBC 3 behaviour is declared on the environment before any connection handle is allocated from
  // it.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  // Stored at once so that Disconnect frees it on every failure path below.
  env_ = env;
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    reason_ = "The ODBC driver manager could not make a connection.";
    Disconnect();
    return store::kServerError;
  }
  // A 15-second login timeout bounds how long a server that does not answer holds up the call.
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
  WideText text = WideFrom1252(ConnectionString(settings));
  SQLWCHAR out[1024];
  SQLSMALLINT outLen = 0;
  // With SQL_DRIVER_NOPROMPT the driver opens no dialog of its own; a connection it cannot make
  // from the string fails the call.
  SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(W(text)), SQL_NTS, out,
                                   SQLSMALLINT(sizeof out / sizeof out[0]), &outLen,
                                   SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    int32_t status = Fail(SQL_HANDLE_DBC, dbc, true);
    // The PostgreSQL driver gives 08001 both when no server answered and when the server
    // refused the login; only the latter carries the server's own severity word. A server that
    // is shutting down, starting up or full refuses with that word too, without judging the
    // login: it cannot be reached just now, and the user's password is not at fault.
    if (status == store::kServerUnreachable && reason_.find("FATAL:") != std::string::npos &&
        reason_.find("the database system is") == std::string::npos &&
        reason_.find("too many clients") == std::string::npos)
      status = store::kLoginRefused;
    // A server that demands encryption of a plain connection refuses it by its access rules,
    // naming the encryption the login came without; one without TLS answers an encrypted
    // request with the client library's own words.
    if (status == store::kLoginRefused && !settings.requireTls &&
        (reason_.find(", no encryption") != std::string::npos ||
         reason_.find(", SSL off") != std::string::npos))
      status = store::kTlsRequired;
    // Checked last, so it overrides the statuses chosen above when an encrypted request met a
    // server without TLS.
    if (settings.requireTls && reason_.find("server does not support SSL") != std::string::npos)
      status = store::kTlsUnavailable;
    // dbc_ is not set yet, so this handle is freed here; Disconnect then frees the environment.
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    Disconnect();
    // The message names the program's bitness, 32 or 64 from sizeof(void*) * 8, since 32- and
    // 64-bit programs see separately installed drivers.
    if (status == store::kNoDriver)
      reason_ = "The ODBC driver \"" + settings.driver + "\" is not installed for " +
                std::to_string(sizeof(void*) * 8) + "-bit programs. (" + reason_ + ")";
    return status;
  }
  dbc_ = dbc;
  return 0;
}

// Frees the statements before the connection and the connection before the environment; it can be
// called again at any time, as each handle is nulled once freed.
void OdbcConnection::Disconnect() {
  for (auto& [sql, h] : impl_->prepared) SQLFreeHandle(SQL_HANDLE_STMT, h);
  impl_->prepared.clear();
  // current_ is only ever one of the prepared statements freed above, so it is just forgotten.
  current_ = nullptr;
  if (dbc_) {
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = nullptr;
  }
  if (env_) {
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
    env_ = nullptr;
  }
}

// Runs a prepared statement; a lost connection is closed at once, so later calls report it without
// reaching the driver.
int32_t OdbcConnection::Run(const std::string& sql, Params& params) {
  return Settle(Execute(sql, params));
}

// Only kConnectionLost drops the connection; other failures keep it and its prepared statements.
int32_t OdbcConnection::Settle(int32_t status) {
  if (status == store::kConnectionLost) Disconnect();
  return status;
}

// Prepares the statement on its first use and reuses the handle after that, closes any open
// result, binds every parameter from params and, for a block read, the arrays, then executes; on
// success the handle becomes current_ for the fetch and read calls.
int32_t OdbcConnection::Execute(const std::string& sql, Params& params, bool block) {
  if (!dbc_) {
    reason_ = "Not connected to the server.";
    return store::kConnectionLost;
  }
  SQLHSTMT h;
  // A block read's statement is kept apart from the same text read value by value: its
  // columns stay bound and its row array set.
  auto it = impl_->prepared.find(block ? "\x01" + sql : sql);
  if (it == impl_->prepared.end()) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &h))) return Fail(SQL_HANDLE_DBC, dbc_);
    WideText w = WideFrom1252(sql);
    if (!SQL_SUCCEEDED(SQLPrepareW(h, const_cast<SQLWCHAR*>(W(w)), SQL_NTS))) {
      // A statement that fails to prepare is freed and not cached, so the next call prepares it
      // again.
      int32_t s = Fail(SQL_HANDLE_STMT, h);
      SQLFreeHandle(SQL_HANDLE_STMT, h);
      return s;
    }
    impl_->prepared[block ? "\x01" + sql : sql] = h;
  } else {
    h = it->second;
  }
  // One result is open at a time: the previous one is closed before this statement runs.
  if (current_) SQLFreeStmt(current_, SQL_CLOSE);
  current_ = nullptr;
  // Closing and resetting the reused handle drops its earlier cursor and parameter bindings.
  SQLFreeStmt(h, SQL_CLOSE);
  SQLFreeStmt(h, SQL_RESET_PARAMS);
  SQLUSMALLINT i = 1;
  for (Params::Value& v : params.list_) {
    SQLRETURN rc;
    // Each Value's length field is the indicator the driver reads when the statement executes, so
    // params must stay unchanged until Execute returns.
    SQLLEN* ind = reinterpret_cast<SQLLEN*>(&v.length);
    static_assert(sizeof(SQLLEN) <= sizeof(long long));
    if (v.type == 0) {
      *ind = SQLLEN(v.wide.size() * sizeof(char16_t));
      // A column size of zero is not accepted, so an empty text is declared one character long
      // while its indicator stays 0 bytes.
      rc = SQLBindParameter(h, i, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                            v.wide.empty() ? 1 : v.wide.size(), 0,
                            const_cast<char16_t*>(v.wide.c_str()), *ind, ind);
    } else if (v.type == 1) {
      *ind = SQLLEN(v.bytes.size());
      rc = SQLBindParameter(h, i, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY,
                            v.bytes.empty() ? 1 : v.bytes.size(), 0, v.bytes.data(), *ind, ind);
    } else {
      *ind = 0;
      // A fixed-size C type: no column size or buffer length is given.
      rc = SQLBindParameter(h, i, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &v.number, 0,
                            ind);
    }
    if (!SQL_SUCCEEDED(rc)) return Fail(SQL_HANDLE_STMT, h);
    ++i;
  }
  if (block) {
    Impl::Block& b = impl_->block;
    // Binds by column with an array of b.rows rows, so one SQLFetch fills up to b.rows rows and
    // writes how many into b.fetched.
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE,
                                      reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE,
                                      reinterpret_cast<SQLPOINTER>(SQLULEN(b.rows)), 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &b.fetched, 0)))
      return Fail(SQL_HANDLE_STMT, h);
    for (size_t c = 0; c < b.columns.size(); ++c) {
      const SQLSMALLINT type = b.columns[c].kind == BlockColumn::kInt    ? SQL_C_SBIGINT
                               : b.columns[c].kind == BlockColumn::kText ? SQL_C_WCHAR
                                                                         : SQL_C_BINARY;
      // Each column's buffer holds b.rows values of width[c] bytes one after another; the driver
      // writes each row's length into lengths[c]. The columns are bound again on every run, so
      // buffers moved by RunBlock's resizing reach the driver.
      if (!SQL_SUCCEEDED(SQLBindCol(h, SQLUSMALLINT(c + 1), type, b.data[c].data(),
                                    SQLLEN(b.width[c]), b.lengths[c].data())))
        return Fail(SQL_HANDLE_STMT, h);
    }
  }
  SQLRETURN rc = SQLExecute(h);
  // SQL_NO_DATA counts as success: an update or delete that touched no row.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) return Fail(SQL_HANDLE_STMT, h);
  current_ = h;
  return 0;
}

// Runs text once, unprepared and uncached; its handle is freed at once, so it leaves no result to
// fetch and RowsTouched cannot see it.
int32_t OdbcConnection::RunText(const std::string& sql) {
  if (!dbc_) {
    reason_ = "Not connected to the server.";
    return store::kConnectionLost;
  }
  if (current_) SQLFreeStmt(current_, SQL_CLOSE);
  current_ = nullptr;
  SQLHSTMT h;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &h))) return Settle(Fail(SQL_HANDLE_DBC, dbc_));
  WideText w = WideFrom1252(sql);
  SQLRETURN rc = SQLExecDirectW(h, const_cast<SQLWCHAR*>(W(w)), SQL_NTS);
  int32_t s = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA ? 0 : Fail(SQL_HANDLE_STMT, h);
  SQLFreeHandle(SQL_HANDLE_STMT, h);
  return Settle(s);
}

// Moves to the next row of current_'s result; false at the end or on a failure, with *status
// nonzero only for a failure.
bool OdbcConnection::Fetch(int32_t* status) {
  *status = 0;
  if (!current_) return false;
  SQLRETURN rc = SQLFetch(current_);
  if (rc == SQL_NO_DATA) {  // the end: later calls answer false without asking again
    SQLFreeStmt(current_, SQL_CLOSE);
    current_ = nullptr;
    return false;
  }
  if (!SQL_SUCCEEDED(rc)) {
    *status = Settle(Fail(SQL_HANDLE_STMT, current_));
    return false;
  }
  return true;
}

// Sizes the per-column arrays for rows rows (at least one) and runs the statement with them bound;
// FetchBlock then fills them a block at a time and TextIn, BytesIn and IntIn read single cells.
int32_t OdbcConnection::RunBlock(const std::string& sql, Params& params,
                                 const std::vector<BlockColumn>& columns, size_t rows) {
  Impl::Block& b = impl_->block;
  b.columns = columns;
  b.rows = rows < 1 ? 1 : rows;
  b.fetched = 0;
  b.width.resize(columns.size());
  b.data.resize(columns.size());
  b.lengths.resize(columns.size());
  // Width per kind: 8 bytes for an integer, size characters plus the terminator for text (size 100
  // gives 202 bytes), size bytes for binary, at least one.
  for (size_t c = 0; c < columns.size(); ++c) {
    // Text is bound as wide characters with room for the terminator the driver adds.
    b.width[c] = columns[c].kind == BlockColumn::kInt    ? sizeof(SQLBIGINT)
                 : columns[c].kind == BlockColumn::kText ? (columns[c].size + 1) * sizeof(char16_t)
                                                         : std::max<size_t>(columns[c].size, 1);
    b.data[c].resize(b.rows * b.width[c]);
    b.lengths[c].resize(b.rows);
  }
  return Settle(Execute(sql, params, true));
}

// Fills the arrays with the next block; *rows is how many of its rows are valid, 0 at the end,
// where the statement is closed.
int32_t OdbcConnection::FetchBlock(size_t* rows) {
  *rows = 0;
  impl_->block.fetched = 0;
  if (!current_) return 0;
  SQLRETURN rc = SQLFetch(current_);
  if (rc == SQL_NO_DATA) {
    SQLFreeStmt(current_, SQL_CLOSE);
    current_ = nullptr;
    return 0;
  }
  if (!SQL_SUCCEEDED(rc)) return Settle(Fail(SQL_HANDLE_STMT, current_));
  *rows = std::min<size_t>(impl_->block.fetched, impl_->block.rows);
  return 0;
}

// column counts from 1 as in ODBC and row lies within the last block; a NULL reads as empty text.
std::string OdbcConnection::TextIn(size_t row, int column) const {
  const Impl::Block& b = impl_->block;
  const size_t c = size_t(column - 1);
  const SQLLEN got = b.lengths[c][row];
  if (got == SQL_NULL_DATA) return std::string();
  const char16_t* text = reinterpret_cast<const char16_t*>(b.data[c].data() + row * b.width[c]);
  const size_t room = b.columns[c].size;  // a longer value was cut to this
  size_t n = 0;
  // Without a total length, the text ends at the driver's terminator or at the bound room.
  if (got == SQL_NO_TOTAL) {
    while (n < room && text[n] != 0) ++n;
  } else {
    // The length is in bytes and, for a value that was cut, is the full value's length, so it is
    // capped: 300 characters bound with room 100 give 100.
    n = std::min(size_t(got) / sizeof(char16_t), room);
  }
  return Text1252From(text, n);
}

std::string OdbcConnection::BytesIn(size_t row, int column) const {
  const Impl::Block& b = impl_->block;
  const size_t c = size_t(column - 1);
  const SQLLEN got = b.lengths[c][row];
  if (got == SQL_NULL_DATA) return std::string();
  // An unknown total takes the whole width; a told length beyond the width means the value was cut
  // to it.
  const size_t n = got == SQL_NO_TOTAL ? b.width[c] : std::min(size_t(got), b.width[c]);
  return std::string(reinterpret_cast<const char*>(b.data[c].data() + row * b.width[c]), n);
}

int64_t OdbcConnection::IntIn(size_t row, int column) const {
  const Impl::Block& b = impl_->block;
  const size_t c = size_t(column - 1);
  // A NULL integer reads as 0.
  if (b.lengths[c][row] == SQL_NULL_DATA) return 0;
  SQLBIGINT v;
  // Integer columns are bound sizeof(SQLBIGINT) wide, so row * sizeof v is the row's offset.
  std::memcpy(&v, b.data[c].data() + row * sizeof v, sizeof v);
  return int64_t(v);
}

// Reads a text column of the current row in pieces through buffer_ (at least 4096 units),
// converting each; a NULL or a failed read returns what was read so far.
std::string OdbcConnection::TextAt(int column) {
  std::string out;
  if (buffer_.size() < 4096) buffer_.resize(4096);
  for (;;) {
    SQLLEN got = 0;
    SQLRETURN rc = SQLGetData(current_, SQLUSMALLINT(column), SQL_C_WCHAR, buffer_.data(),
                              SQLLEN(buffer_.size() * sizeof(char16_t)), &got);
    if (!SQL_SUCCEEDED(rc) || got == SQL_NULL_DATA) break;
    // Each piece ends in a terminator, so one unit of the buffer never holds text.
    size_t room = buffer_.size() - 1;
    // got is the remaining length in bytes, halved to characters; more than the room means the
    // piece filled the buffer.
    size_t n = got == SQL_NO_TOTAL || size_t(got) / 2 > room ? room : size_t(got) / 2;
    out += Text1252From(buffer_.data(), n);
    // SQL_SUCCESS_WITH_INFO means the text was cut and the next call returns the rest.
    if (rc == SQL_SUCCESS) break;  // with info: more of the text follows
  }
  return out;
}

// Reads a binary column of the current row in 4096-byte chunks; binary data gets no terminator, so
// a full chunk holds 4096 bytes.
std::string OdbcConnection::BytesAt(int column) {
  std::string out;
  char chunk[4096];
  for (;;) {
    SQLLEN got = 0;
    SQLRETURN rc = SQLGetData(current_, SQLUSMALLINT(column), SQL_C_BINARY, chunk, sizeof chunk,
                              &got);
    if (!SQL_SUCCEEDED(rc) || got == SQL_NULL_DATA) break;
    size_t n = got == SQL_NO_TOTAL || size_t(got) > sizeof chunk ? sizeof chunk : size_t(got);
    out.append(chunk, n);
    if (rc == SQL_SUCCESS) break;
    // got tells the whole value's length, so the rest is read straight into out with a spare byte:
    // a 10000-byte value gives a first chunk of 4096, then room for 5905 of which 5904 are kept.
    if (got != SQL_NO_TOTAL && size_t(got) > sizeof chunk) {
      // A long value whose length is told (a filter's numbers): the rest in one call.
      const size_t had = out.size();
      out.resize(had + size_t(got) - n + 1);
      SQLLEN rest = 0;
      rc = SQLGetData(current_, SQLUSMALLINT(column), SQL_C_BINARY, out.data() + had,
                      SQLLEN(out.size() - had), &rest);
      // Keeps only the bytes the second call reported; on a failure just the first chunk stays.
      out.resize(SQL_SUCCEEDED(rc) && rest != SQL_NULL_DATA && rest != SQL_NO_TOTAL
                     ? had + std::min(size_t(rest), out.size() - had)
                     : had);
      if (rc == SQL_SUCCESS) break;
    }
  }
  return out;
}

int64_t OdbcConnection::IntAt(int column) {
  SQLBIGINT v = 0;
  SQLLEN got = 0;
  // A fixed-size C type, so the buffer length is not used; a NULL or failed read gives 0.
  SQLRETURN rc = SQLGetData(current_, SQLUSMALLINT(column), SQL_C_SBIGINT, &v, 0, &got);
  return SQL_SUCCEEDED(rc) && got != SQL_NULL_DATA ? int64_t(v) : 0;
}

// Rows the last executed statement changed, from current_; 0 once its result has been read to the
// end or when no statement is open.
int64_t OdbcConnection::RowsTouched() {
  SQLLEN n = 0;
  if (current_) SQLRowCount(current_, &n);
  return int64_t(n);
}

// Changing autocommit closes any open result first; a failure goes through Settle like a
// statement's.
int32_t OdbcConnection::SetAutoCommit(bool on) {
  if (!dbc_) return store::kConnectionLost;
  if (current_) SQLFreeStmt(current_, SQL_CLOSE);
  current_ = nullptr;
  SQLRETURN rc = SQLSetConnectAttr(
      dbc_, SQL_ATTR_AUTOCOMMIT,
      reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
  return SQL_SUCCEEDED(rc) ? 0 : Settle(Fail(SQL_HANDLE_DBC, dbc_));
}

// Commits or rolls back the connection's open work after closing any open result.
int32_t OdbcConnection::EndTransaction(bool commit) {
  if (!dbc_) return store::kConnectionLost;
  if (current_) SQLFreeStmt(current_, SQL_CLOSE);
  current_ = nullptr;
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK);
  return SQL_SUCCEEDED(rc) ? 0 : Settle(Fail(SQL_HANDLE_DBC, dbc_));
}

}  // namespace srv
