// LMDB in the benchmark: records by id in one database and, per key, a database of
// (folded key, id) entries, so order and duplicates match RECMAN. Every single operation is
// its own transaction (durable commits for writes); the scan walks one cursor.
#include "bench/bench_engines.h"

#ifdef BENCH_HAVE_LMDB
#include <lmdb.h>

#include <sys/stat.h>
#include <cstdio>
#include <cstring>

#include "bench/catalogue_gen.h"
#include "recman/collation.h"

namespace bench {
namespace {

// Offset and width in the song record of keys 1 to 4; index 0 is unused so a key number indexes
// the arrays directly.
const int kOffs[] = {0, 0, 40, 80, 120}, kLens[] = {0, 40, 40, 40, 12};

// Builds a key-database entry: the folded key, clipped to the key's width, in a space-filled
// string, then the id as 8 big-endian bytes. Big-endian makes LMDB's bytewise key order sort equal
// keys by ascending id, so duplicates stay distinct entries in insertion order.
std::string Entry(int key, const uint8_t* value, size_t n, uint64_t id) {
  std::string e(size_t(kLens[key]) + 8, ' ');
  rm::FoldKey(value, n < size_t(kLens[key]) ? n : size_t(kLens[key]),
              reinterpret_cast<uint8_t*>(e.data()));
  // Fills the 8 id bytes from the last one back; for id 258 the tail is 00 00 00 00 00 00 01 02.
  for (int i = 7; i >= 0; --i, id >>= 8) e[size_t(kLens[key]) + size_t(i)] = char(id & 0xFF);
  return e;
}

// Takes the last 8 bytes, so it reads both index entries and the 8-byte keys of the record
// database; the key must be at least 8 bytes long.
uint64_t IdOf(const MDB_val& v) {
  uint64_t id = 0;
  const uint8_t* p = static_cast<const uint8_t*>(v.mv_data) + v.mv_size - 8;
  for (int i = 0; i < 8; ++i) id = (id << 8) | p[i];
  return id;
}

// Points at the string's bytes without copying, so the string must outlive every use of the
// result.
MDB_val Val(const std::string& s) { return {s.size(), const_cast<char*>(s.data())}; }

class LmdbEngine : public Engine {
 public:
  ~LmdbEngine() override { Close(); }
  const char* Name() const override { return "LMDB"; }
  void Create(const std::string& path) override {
    Remove(path);
    Open(path);
  }
  void Open(const std::string& path) override {
    mdb_env_create(&env_);
    // Room for the five named databases: records plus the four keys.
    mdb_env_set_maxdbs(env_, 8);
    // 64 << 30 bytes, a 64 GiB map, the largest the data may grow to.
    mdb_env_set_mapsize(env_, size_t(64) << 30);
    // MDB_NOSUBDIR makes path the data file itself, with the lock file beside it, the two files
    // Remove deletes. A failed open is only printed.
    if (int rc = mdb_env_open(env_, path.c_str(), MDB_NOSUBDIR, 0644))
      std::fprintf(stderr, "LMDB: %s\n", mdb_strerror(rc));
    MDB_txn* t;
    mdb_txn_begin(env_, nullptr, 0, &t);
    // Database 0 holds records keyed by 8-byte big-endian id; databases 1 to 4 hold the key
    // entries with empty values.
    mdb_dbi_open(t, "recs", MDB_CREATE, &dbi_[0]);
    for (int k = 1; k <= 4; ++k)
      mdb_dbi_open(t, (std::string("key") + char('0' + k)).c_str(), MDB_CREATE, &dbi_[k]);
    mdb_txn_commit(t);
    MDB_stat st;
    mdb_txn_begin(env_, nullptr, MDB_RDONLY, &t);
    mdb_stat(t, dbi_[0], &st);
    MDB_cursor* c;
    MDB_val k, v;
    mdb_cursor_open(t, dbi_[0], &c);
    // Ids sort numerically, so the last record key is the highest id; an empty database starts at
    // 1.
    nextId_ = mdb_cursor_get(c, &k, &v, MDB_LAST) == 0 ? IdOf(k) + 1 : 1;
    mdb_cursor_close(c);
    mdb_txn_abort(t);
  }
  void Close() override {
    if (env_) mdb_env_close(env_);
    env_ = nullptr;
  }
  void Remove(const std::string& path) override {
    std::remove(path.c_str());
    std::remove((path + "-lock").c_str());
  }
  uint64_t Bytes(const std::string& path) override {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
  }
  void Insert(const uint8_t* rec) override {
    MDB_txn* t = Write();
    uint64_t id = nextId_++;
    // The key-4 entry with no value is 12 bytes plus the id; dropping the first 12 leaves the
    // 8-byte record key.
    std::string idk = Entry(4, nullptr, 0, id).substr(12);
    MDB_val k = Val(idk), v{size_t(kSongSize), const_cast<uint8_t*>(rec)}, none{0, nullptr};
    // MDB_APPEND needs each key above every existing one, which holds because nextId_ only grows.
    mdb_put(t, dbi_[0], &k, &v, MDB_APPEND);
    for (int key = 1; key <= 4; ++key) {
      std::string e = Entry(key, rec + kOffs[key], size_t(kLens[key]), id);
      MDB_val ek = Val(e);
      // The entry carries the id, so songs with equal keys get separate entries.
      mdb_put(t, dbi_[key], &ek, &none, 0);
    }
    Finish(t);
  }
  // Write and Finish use batch_ while it is set, so the writes up to CommitBatch share one
  // transaction and one commit.
  void BeginBatch() override { mdb_txn_begin(env_, nullptr, 0, &batch_); }
  void CommitBatch() override {
    mdb_txn_commit(batch_);
    batch_ = nullptr;
  }
  bool First(int key, uint8_t* out) override { return Seek(key, "", MDB_FIRST, out); }
  bool GetEqual(int key, const std::string& v, uint8_t* out) override {
    // Id 0 is the lowest entry for that folded key, so MDB_SET_RANGE lands on the first entry at
    // or after it; the prefix compare then rejects a following key, so a title with no match
    // returns false.
    std::string t = Entry(key, reinterpret_cast<const uint8_t*>(v.data()), v.size(), 0);
    return Seek(key, t, MDB_SET_RANGE, out) &&
           last_.compare(0, size_t(kLens[key]), t, 0, size_t(kLens[key])) == 0;
  }
  uint64_t Scan(int key, uint8_t* out) override {
    MDB_txn* t;
    mdb_txn_begin(env_, nullptr, MDB_RDONLY, &t);
    MDB_cursor* c;
    mdb_cursor_open(t, dbi_[key], &c);
    MDB_val k, v;
    uint64_t n = 0;
    for (int rc = mdb_cursor_get(c, &k, &v, MDB_FIRST); rc == 0;
         rc = mdb_cursor_get(c, &k, &v, MDB_NEXT)) {
      // Each entry's record is read from database 0 into out, which ends holding the last one; n
      // counts entries even when a lookup misses.
      std::string idk = Entry(4, nullptr, 0, IdOf(k)).substr(12);
      MDB_val rk = Val(idk), rv;
      if (mdb_get(t, dbi_[0], &rk, &rv) == 0) std::memcpy(out, rv.mv_data, kSongSize);
      ++n;
    }
    mdb_cursor_close(c);
    mdb_txn_abort(t);
    return n;
  }
  bool Position(int key, const std::string& v, uint8_t* out) override {
    return Seek(key, Entry(key, reinterpret_cast<const uint8_t*>(v.data()), v.size(), 0),
                MDB_SET_RANGE, out);
  }
  bool Step(bool next, uint8_t* out) override {
    return Seek(lastKey_, last_, next ? MDB_NEXT : MDB_PREV, out);
  }
  // LMDB keeps no counts: a cursor walks to the k-th entry.
  bool AtOrdinal(int key, uint64_t k, uint8_t* out) override {
    MDB_txn* t;
    mdb_txn_begin(env_, nullptr, MDB_RDONLY, &t);
    MDB_cursor* c;
    mdb_cursor_open(t, dbi_[key], &c);
    MDB_val ck, cv;
    int rc = mdb_cursor_get(c, &ck, &cv, MDB_FIRST);
    // k is zero-based: k = 0 reads the first entry, and a k at or past the entry count leaves rc
    // nonzero and returns false.
    for (uint64_t i = 0; i < k && rc == 0; ++i) rc = mdb_cursor_get(c, &ck, &cv, MDB_NEXT);
    bool ok = rc == 0 && Record(t, ck, out);
    mdb_cursor_close(c);
    mdb_txn_abort(t);
    return ok;
  }
  bool UpdateByKey4(const std::string& isrc, const uint8_t* rec) override {
    return Change(isrc, rec);
  }
  bool DeleteByKey4(const std::string& isrc) override { return Change(isrc, nullptr); }

 private:
  MDB_txn* Write() {
    // Every caller pairs this with Finish.
    if (batch_) return batch_;
    MDB_txn* t;
    mdb_txn_begin(env_, nullptr, 0, &t);
    return t;
  }
  void Finish(MDB_txn* t) {
    // Commits only a transaction that Write opened for this call; a batch waits for CommitBatch.
    if (t != batch_) mdb_txn_commit(t);
  }
  // Positions on key `key`: MDB_FIRST, MDB_SET_RANGE at target, or the entry after/before
  // target (MDB_NEXT/MDB_PREV from an entry that was read), then reads the record.
  bool Seek(int key, const std::string& target, MDB_cursor_op op, uint8_t* out) {
    MDB_txn* t;
    // A read transaction per call, so each positioning sees what is committed at that moment.
    mdb_txn_begin(env_, nullptr, MDB_RDONLY, &t);
    MDB_cursor* c;
    mdb_cursor_open(t, dbi_[key], &c);
    MDB_val k = Val(target), v;
    int rc;
    if (op == MDB_FIRST)
      rc = mdb_cursor_get(c, &k, &v, MDB_FIRST);
    else if (op == MDB_SET_RANGE)
      rc = mdb_cursor_get(c, &k, &v, MDB_SET_RANGE);
    else {
      // Step re-finds the last entry read: if it still exists MDB_NEXT moves past it; MDB_PREV
      // steps back from where SET_RANGE landed, or takes the last entry when nothing is at or
      // after it.
      rc = mdb_cursor_get(c, &k, &v, MDB_SET_RANGE);
      if (op == MDB_NEXT && rc == 0)
        rc = mdb_cursor_get(c, &k, &v, MDB_NEXT);
      else if (op == MDB_PREV)
        rc = mdb_cursor_get(c, &k, &v, rc == 0 ? MDB_PREV : MDB_LAST);
    }
    bool ok = rc == 0;
    if (ok) {
      // Copied before the transaction ends, since the key bytes point into the map only while it
      // is open; Step seeks from this copy.
      last_.assign(static_cast<const char*>(k.mv_data), k.mv_size);
      lastKey_ = key;
      ok = Record(t, k, out);
    }
    mdb_cursor_close(c);
    mdb_txn_abort(t);
    return ok;
  }
  // Reads the record a key entry names into out.
  bool Record(MDB_txn* t, const MDB_val& entry, uint8_t* out) {
    std::string idk = Entry(4, nullptr, 0, IdOf(entry)).substr(12);
    MDB_val rk = Val(idk), rv;
    // A key entry whose record is missing counts as not found.
    if (mdb_get(t, dbi_[0], &rk, &rv) != 0) return false;
    std::memcpy(out, rv.mv_data, kSongSize);
    return true;
  }
  bool Change(const std::string& isrc, const uint8_t* rec) {
    MDB_txn* t = Write();
    MDB_cursor* c;
    mdb_cursor_open(t, dbi_[4], &c);
    std::string target = Entry(4, reinterpret_cast<const uint8_t*>(isrc.data()), isrc.size(), 0);
    MDB_val k = Val(target), v;
    // The 12 bytes are key 4's width: the first entry with the same folded code is the one
    // changed.
    bool ok = mdb_cursor_get(c, &k, &v, MDB_SET_RANGE) == 0 &&
              std::memcmp(k.mv_data, target.data(), 12) == 0;
    mdb_cursor_close(c);
    if (ok) {
      uint64_t id = IdOf(k);
      std::string idk = Entry(4, nullptr, 0, id).substr(12);
      MDB_val rk = Val(idk), rv, none{0, nullptr};
      ok = mdb_get(t, dbi_[0], &rk, &rv) == 0;
      uint8_t old[kSongSize];
      // Copied out first because rv points into pages that the deletes and puts below may change.
      if (ok) std::memcpy(old, rv.mv_data, kSongSize);
      for (int key = 1; ok && key <= 4; ++key) {
        std::string oe = Entry(key, old + kOffs[key], size_t(kLens[key]), id);
        // For a delete the new entry is empty, never equal, so every old entry is removed.
        std::string ne = rec ? Entry(key, rec + kOffs[key], size_t(kLens[key]), id) : "";
        // Only keys whose folded value changed lose their entry and get the new one.
        if (oe == ne) continue;
        MDB_val ok1 = Val(oe);
        mdb_del(t, dbi_[key], &ok1, nullptr);
        if (rec) {
          MDB_val nk = Val(ne);
          mdb_put(t, dbi_[key], &nk, &none, 0);
        }
      }
      if (ok && rec) {
        MDB_val nv{size_t(kSongSize), const_cast<uint8_t*>(rec)};
        mdb_put(t, dbi_[0], &rk, &nv, 0);
      } else if (ok) {
        mdb_del(t, dbi_[0], &rk, nullptr);
      }
    }
    // Commits even when nothing matched, unless a batch is open.
    Finish(t);
    return ok;
  }
  MDB_env* env_ = nullptr;
  MDB_dbi dbi_[5] = {};
  // Non-null between BeginBatch and CommitBatch.
  MDB_txn* batch_ = nullptr;
  uint64_t nextId_ = 1;
  // Entry bytes and key number of the last read, the position Step moves from.
  std::string last_;
  int lastKey_ = 1;
};

}  // namespace

std::unique_ptr<Engine> MakeLmdb() { return std::make_unique<LmdbEngine>(); }

}  // namespace bench
#else
namespace bench {
// Null when LMDB is not built in; MakeEngines then skips the engine.
std::unique_ptr<Engine> MakeLmdb() { return nullptr; }
}  // namespace bench
#endif
