// SQLite in the benchmark: WAL, synchronous FULL, a 16 MB cache, the record as a blob and the
// four keys as indexed columns with the row id as tie-break. Next/previous steps use row-value
// comparisons from the last row read, as a record-manager layer over SQLite would.
#include "bench/bench_engines.h"

#ifdef BENCH_HAVE_SQLITE
#include <sqlite3.h>

#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <map>

#include "bench/catalogue_gen.h"

namespace bench {
namespace {

// Column for each key number; index 0 is unused so key numbers index directly.
const char* const kCols[] = {"", "artist", "title", "album", "isrc"};
// Offset and width of each key field in the record, bound as that column's text.
const int kOffs[] = {0, 0, 40, 80, 120}, kLens[] = {0, 40, 40, 40, 12};

class SqliteEngine : public Engine {
 public:
  ~SqliteEngine() override { Close(); }
  const char* Name() const override { return "SQLite"; }
  void Create(const std::string& path) override {
    Remove(path);
    Open(path);
    // Every key column compares with NOCASE, and id, as INTEGER PRIMARY KEY, is the rowid.
    Exec(
        "CREATE TABLE songs(id INTEGER PRIMARY KEY, artist TEXT COLLATE NOCASE, title TEXT COLLATE "
        "NOCASE, "
        "album TEXT COLLATE NOCASE, isrc TEXT COLLATE NOCASE, rec BLOB)");
    for (int k = 1; k <= 4; ++k)
      Exec(std::string("CREATE INDEX k") + char('0' + k) + " ON songs(" + kCols[k] + ", id)");
  }
  void Open(const std::string& path) override {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // WAL keeps -wal and -shm files beside the database, which Remove and Bytes account for.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    // A negative size is in KiB: 16384 KiB, 16 MiB.
    Exec("PRAGMA cache_size=-16384");
  }
  void Close() override {
    // Statements are finalized first, since sqlite3_close will not close a connection that still
    // has them.
    for (auto& kv : stmts_) sqlite3_finalize(kv.second);
    stmts_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }
  void Remove(const std::string& path) override {
    for (const char* ext : {"", "-wal", "-shm"}) std::remove((path + ext).c_str());
  }
  uint64_t Bytes(const std::string& path) override {
    uint64_t sum = 0;
    // Database plus write-ahead log; the shared-memory file is not counted.
    for (const char* ext : {"", "-wal"}) {
      struct stat st;
      if (stat((path + ext).c_str(), &st) == 0) sum += uint64_t(st.st_size);
    }
    return sum;
  }
  void Insert(const uint8_t* rec) override {
    sqlite3_stmt* s = Stmt("INSERT INTO songs(artist,title,album,isrc,rec) VALUES(?,?,?,?,?)");
    for (int k = 1; k <= 4; ++k)
      sqlite3_bind_text(s, k, reinterpret_cast<const char*>(rec) + kOffs[k], kLens[k],
                        SQLITE_STATIC);
    sqlite3_bind_blob(s, 5, rec, kSongSize, SQLITE_STATIC);
    Done(s);
  }
  void BeginBatch() override { Exec("BEGIN"); }
  void CommitBatch() override { Exec("COMMIT"); }
  bool First(int key, uint8_t* out) override {
    // The key value and id come back too, so Row can record the position Step moves from.
    return Row(Stmt(std::string("SELECT rec, ") + kCols[key] + ", id FROM songs ORDER BY " +
                    kCols[key] + ", id LIMIT 1"),
               key, out);
  }
  bool GetEqual(int key, const std::string& v, uint8_t* out) override {
    sqlite3_stmt* s = Stmt(std::string("SELECT rec, ") + kCols[key] + ", id FROM songs WHERE " +
                           kCols[key] + "=? ORDER BY " + kCols[key] + ", id LIMIT 1");
    // SQLITE_TRANSIENT copies v, which belongs to the caller.
    sqlite3_bind_text(s, 1, v.data(), int(v.size()), SQLITE_TRANSIENT);
    return Row(s, key, out);
  }
  uint64_t Scan(int key, uint8_t* out) override {
    // Only the record column is read, so the position for Step is not updated; out ends holding
    // the last row.
    sqlite3_stmt* s = Stmt(std::string("SELECT rec FROM songs ORDER BY ") + kCols[key] + ", id");
    uint64_t n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::memcpy(out, sqlite3_column_blob(s, 0), kSongSize);
      ++n;
    }
    sqlite3_reset(s);
    return n;
  }
  bool Position(int key, const std::string& v, uint8_t* out) override {
    sqlite3_stmt* s = Stmt(std::string("SELECT rec, ") + kCols[key] + ", id FROM songs WHERE " +
                           kCols[key] + ">=? ORDER BY " + kCols[key] + ", id LIMIT 1");
    sqlite3_bind_text(s, 1, v.data(), int(v.size()), SQLITE_TRANSIENT);
    return Row(s, key, out);
  }
  bool Step(bool next, uint8_t* out) override {
    const char* c = kCols[lastKey_];
    // Row-value comparison: (c, id) > (last value, last id) keeps rows strictly after the last one
    // in (c, id) order, and < with DESC the rows before it. After row (Kim, 7), next gives another
    // Kim with id above 7, else the following key.
    sqlite3_stmt* s = Stmt(std::string("SELECT rec, ") + c + ", id FROM songs WHERE (" + c +
                           ", id) " + (next ? ">" : "<") + " (?, ?) ORDER BY " + c +
                           (next ? "" : " DESC") + ", id" + (next ? "" : " DESC") + " LIMIT 1");
    sqlite3_bind_text(s, 1, lastValue_.data(), int(lastValue_.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, lastId_);
    return Row(s, lastKey_, out);
  }
  bool AtOrdinal(int key, uint64_t k, uint8_t* out) override {
    // OFFSET is zero-based: k = 0 gives the first row; past the end Row returns false.
    sqlite3_stmt* s = Stmt(std::string("SELECT rec, ") + kCols[key] + ", id FROM songs ORDER BY " +
                           kCols[key] + ", id LIMIT 1 OFFSET ?");
    sqlite3_bind_int64(s, 1, int64_t(k));
    return Row(s, key, out);
  }
  bool UpdateByKey4(const std::string& isrc, const uint8_t* rec) override {
    uint8_t buf[kSongSize];
    // GetEqual sets lastId_ to the matching row, which the UPDATE then targets.
    if (!GetEqual(4, isrc, buf)) return false;
    sqlite3_stmt* s = Stmt("UPDATE songs SET artist=?, rec=? WHERE id=?");
    // The artist column takes the record's first 40 bytes.
    sqlite3_bind_text(s, 1, reinterpret_cast<const char*>(rec), 40, SQLITE_STATIC);
    sqlite3_bind_blob(s, 2, rec, kSongSize, SQLITE_STATIC);
    sqlite3_bind_int64(s, 3, lastId_);
    return Done(s);
  }
  bool DeleteByKey4(const std::string& isrc) override {
    uint8_t buf[kSongSize];
    if (!GetEqual(4, isrc, buf)) return false;
    sqlite3_stmt* s = Stmt("DELETE FROM songs WHERE id=?");
    // The row GetEqual found, by its id.
    sqlite3_bind_int64(s, 1, lastId_);
    return Done(s);
  }

 private:
  void Exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "SQLite: %s: %s\n", sql.c_str(), err ? err : "?");
      // err may stay null; sqlite3_free accepts null.
      sqlite3_free(err);
    }
  }
  sqlite3_stmt* Stmt(const std::string& sql) {
    // Cached by SQL text: operator[] adds a null entry on first use, which prepare fills through
    // the reference. A failed prepare leaves it null, so the next call tries again.
    sqlite3_stmt*& s = stmts_[sql];
    if (!s) sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
    return s;
  }
  bool Done(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    // Reset so the cached statement can run again; its bindings stay until rebound.
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) std::fprintf(stderr, "SQLite: step %d\n", rc);
    return rc == SQLITE_DONE;
  }
  bool Row(sqlite3_stmt* s, int key, uint8_t* out) {
    bool ok = sqlite3_step(s) == SQLITE_ROW;
    if (ok) {
      // Column data is valid only until the reset below, so record, key value and id are copied
      // first.
      std::memcpy(out, sqlite3_column_blob(s, 0), kSongSize);
      lastValue_.assign(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                        size_t(sqlite3_column_bytes(s, 1)));
      lastId_ = sqlite3_column_int64(s, 2);
      lastKey_ = key;
    }
    sqlite3_reset(s);
    return ok;
  }
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> stmts_;
  int lastKey_ = 1;
  std::string lastValue_;
  int64_t lastId_ = 0;
};

}  // namespace

std::unique_ptr<Engine> MakeSqlite() { return std::make_unique<SqliteEngine>(); }

}  // namespace bench
#else
namespace bench {
std::unique_ptr<Engine> MakeSqlite() { return nullptr; }
}  // namespace bench
#endif
