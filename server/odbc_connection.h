// The ODBC edge of the server catalogue: one driver connection, statements prepared once and
// run again with every value a bound parameter (wide text, bytes, numbers), rows read column by
// column or a block of rows at a time into bound arrays, transactions, and every failure turned into one status by its SQLSTATE with the
// server's own words kept (without the password). The only file that includes the ODBC headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/connection_settings.h"
#include "server/text_1252.h"

namespace srv {

// The values of one statement, in the order of its "?" marks.
class Params {
 public:
  void Text(std::string_view text1252);
  void Bytes(std::string_view bytes);
  void Int(int64_t value);
  void Clear() { list_.clear(); }
  size_t size() const { return list_.size(); }

 private:
  friend class OdbcConnection;
  struct Value {
    int type = 0;  // 0 text, 1 bytes, 2 number
    WideText wide;
    std::string bytes;
    int64_t number = 0;
    long long length = 0;  // the driver's length/indicator word
  };
  std::vector<Value> list_;
};

// One column of a block read (OdbcConnection::RunBlock), in the statement's order: a number, or
// text or bytes of which at most `size` characters or bytes are kept (a longer value is cut).
struct BlockColumn {
  enum Kind { kInt, kText, kBytes } kind = kInt;
  size_t size = 0;
};

class OdbcConnection {
 public:
  OdbcConnection();
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  // Connects; returns 0 or a store status (kNoDriver, kServerUnreachable, kLoginRefused, ...),
  // with the reason in reason().
  int32_t Connect(const ConnectionSettings& settings);
  void Disconnect();
  bool connected() const { return dbc_ != nullptr; }

  // Runs `sql` (prepared on first use and kept) with `params`. The statement's rows, if any,
  // are then read with Fetch and the column getters until Fetch answers false. Returns 0 or a
  // status. A lost connection is closed, so the next Connect starts afresh.
  int32_t Run(const std::string& sql, Params& params);
  // Runs text without values and without keeping it prepared (schema statements, SET ...).
  int32_t RunText(const std::string& sql);

  // Rows of the last Run: true with a row; false at the end or on a failure (then *status).
  bool Fetch(int32_t* status);
  // Columns of the current row, 1-based. A NULL gives "" / 0.
  std::string TextAt(int column);
  std::string BytesAt(int column);
  int64_t IntAt(int column);

  // Runs a query like Run, its rows then read up to `rows` at a time by FetchBlock into arrays
  // bound to the columns described: one driver call a block instead of one per value, which
  // is most of a bulk read's cost (under Wine every call crosses into the host's driver).
  // A statement is kept prepared for one of the two ways of reading only.
  int32_t RunBlock(const std::string& sql, Params& params, const std::vector<BlockColumn>& columns,
                   size_t rows);
  // The next block of the last RunBlock: *rows rows (0 at the end). Returns 0 or a status.
  int32_t FetchBlock(size_t* rows);
  // Values of the last block: row 0-based, column 1-based. A NULL gives "" / 0. Text arrives
  // as wide characters and is given in code page 1252 ("?" for what it cannot show).
  std::string TextIn(size_t row, int column) const;
  std::string BytesIn(size_t row, int column) const;
  int64_t IntIn(size_t row, int column) const;

  // Rows the last Run's INSERT/UPDATE/DELETE touched.
  int64_t RowsTouched();

  // Transactions: off = every statement commits alone.
  int32_t SetAutoCommit(bool on);
  int32_t EndTransaction(bool commit);

  // The server's or driver's reason for the last failure, never holding the password.
  const std::string& reason() const { return reason_; }
  const std::string& sqlstate() const { return sqlstate_; }

 private:
  struct Impl;
  int32_t Fail(int handleType, void* handle, bool connecting = false);
  int32_t Execute(const std::string& sql, Params& params, bool block = false);
  // A lost connection is closed here, after its handles are no longer in use.
  int32_t Settle(int32_t status);
  std::unique_ptr<Impl> impl_;
  void* env_ = nullptr;
  void* dbc_ = nullptr;
  void* current_ = nullptr;  // statement whose rows are being read
  std::string password_;
  std::string reason_, sqlstate_;
  std::vector<char16_t> buffer_;
};

// The status a SQLSTATE stands for (connecting: while the connection is being made).
int32_t StatusOfSqlState(const std::string& sqlstate, bool connecting);

}  // namespace srv
