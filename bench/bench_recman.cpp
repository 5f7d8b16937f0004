// RECMAN in the benchmark, through the engine API with a file layer that counts syncs.
#include <sys/stat.h>
#include <cstdio>

#include "bench/bench_engines.h"
#include "bench/catalogue_gen.h"
#include "recman/engine.h"
#include "recman/format.h"

namespace bench {
namespace {

// Passes every call through to the default file system and adds the Sync calls of all files it
// opened to one shared total, which Syncs reports.
class CountingFs : public rm::FileSystem {
 public:
  class CountingFile : public rm::File {
   public:
    // syncs_ points into the owning CountingFs, so a file must not outlive it.
    CountingFile(std::unique_ptr<rm::File> f, uint64_t* syncs) : f_(std::move(f)), syncs_(syncs) {}
    rm::Status ReadAt(uint64_t o, void* b, size_t n, size_t* g) override {
      return f_->ReadAt(o, b, n, g);
    }
    rm::Status WriteAt(uint64_t o, const void* b, size_t n) override {
      return f_->WriteAt(o, b, n);
    }
    rm::Status Sync() override {
      // Counted before forwarding, so a failed sync counts too.
      ++*syncs_;
      return f_->Sync();
    }
    rm::Status Size(uint64_t* s) override { return f_->Size(s); }
    rm::Status Truncate(uint64_t s) override { return f_->Truncate(s); }

   private:
    std::unique_ptr<rm::File> f_;
    uint64_t* syncs_;
  };
  rm::Status Open(const std::string& path, rm::OpenHow how,
                  std::unique_ptr<rm::File>* out) override {
    std::unique_ptr<rm::File> f;
    rm::Status s = rm::DefaultFileSystem()->Open(path, how, &f);
    // On failure out is left untouched and the status is passed on.
    if (s == rm::kOk) out->reset(new CountingFile(std::move(f), &syncs));
    return s;
  }
  std::string CanonicalName(const std::string& path) override {
    return rm::DefaultFileSystem()->CanonicalName(path);
  }
  uint64_t syncs = 0;
};

class RecmanEngine : public Engine {
 public:
  const char* Name() const override { return "RECMAN"; }
  void Create(const std::string& path) override {
    std::string def = SongDefinition();
    // Creates the file from the song definition, then opens it; a failure is printed and the run
    // goes on.
    Check(m_.Create(path.c_str(), def.data(), int32_t(def.size())), "create");
    Open(path);
  }
  void Open(const std::string& path) override {
    h_ = m_.Open(path.c_str(), rm::kModeReadWrite);
    // A handle of zero or less means failure; its negation is printed as the status.
    if (h_ <= 0) std::fprintf(stderr, "RECMAN: open failed %d\n", -h_);
  }
  void Close() override { m_.Close(h_); }
  void Remove(const std::string& path) override { std::remove(path.c_str()); }
  uint64_t Bytes(const std::string& path) override {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
  }
  void Insert(const uint8_t* rec) override {
    Check(m_.Op(rm::kInsert, h_, const_cast<uint8_t*>(rec), kSongSize, nullptr, 0, 0), "insert");
  }
  void BeginBatch() override { Check(m_.BeginBatch(h_), "begin"); }
  void CommitBatch() override { Check(m_.CommitBatch(h_), "commit"); }
  bool First(int key, uint8_t* out) override { return Read(rm::kGetFirst, key, nullptr, 0, out); }
  bool GetEqual(int key, const std::string& v, uint8_t* out) override {
    return Read(rm::kGetEqual, key, v.data(), int32_t(v.size()), out);
  }
  uint64_t Scan(int key, uint8_t* out) override {
    uint64_t n = 0;
    // kGetNext gets key number 0 and continues from the position First left on the handle, in that
    // key's order; the loop stops at the first status other than OK, and out holds the last
    // record.
    for (bool ok = First(key, out); ok; ok = Read(rm::kGetNext, 0, nullptr, 0, out)) ++n;
    return n;
  }
  bool Position(int key, const std::string& v, uint8_t* out) override {
    return Read(rm::kGetGreaterOrEqual, key, v.data(), int32_t(v.size()), out);
  }
  bool Step(bool next, uint8_t* out) override {
    return Read(next ? rm::kGetNext : rm::kGetPrev, 0, nullptr, 0, out);
  }
  bool AtOrdinal(int key, uint64_t k, uint8_t* out) override {
    uint8_t ordinal[4];
    // The ordinal travels as a 4-byte key value, truncated to 32 bits.
    rm::Put32(ordinal, uint32_t(k));
    return Read(rm::kGetByPosition, key, ordinal, 4, out);
  }
  bool UpdateByKey4(const std::string& isrc, const uint8_t* rec) override {
    uint8_t buf[kSongSize];
    // GetEqual leaves the handle on the matching record, which kUpdate then replaces; buf only
    // receives the read.
    if (!GetEqual(4, isrc, buf)) return false;
    return m_.Op(rm::kUpdate, h_, const_cast<uint8_t*>(rec), kSongSize, nullptr, 0, 0) == rm::kOk;
  }
  bool DeleteByKey4(const std::string& isrc) override {
    uint8_t buf[kSongSize];
    if (!GetEqual(4, isrc, buf)) return false;
    // kDelete takes no key and acts on the record GetEqual positioned on.
    return m_.Op(rm::kDelete, h_, nullptr, 0, nullptr, 0, 0) == rm::kOk;
  }
  uint64_t Syncs() override { return fs_.syncs; }
  // An empty batch applies the writes waiting in the log to the trees and checkpoints them.
  void Flush() override {
    BeginBatch();
    CommitBatch();
  }

 private:
  bool Read(int op, int key, const void* v, int32_t len, uint8_t* out) {
    rm::Status s = m_.Op(op, h_, out, kSongSize, v, len, key);
    // End of file and key not found are ordinary misses and return false silently; any other
    // status besides OK is also printed.
    if (s != rm::kOk && s != rm::kEndOfFile && s != rm::kKeyNotFound)
      std::fprintf(stderr, "RECMAN: op %d status %d\n", op, s);
    return s == rm::kOk;
  }
  static void Check(rm::Status s, const char* what) {
    if (s != rm::kOk) std::fprintf(stderr, "RECMAN: %s failed with status %d\n", what, s);
  }
  // Declared before m_ so it is constructed before m_ receives its address.
  CountingFs fs_;
  rm::RecordManager m_{&fs_};
  int32_t h_ = 0;
};

}  // namespace

std::unique_ptr<Engine> MakeRecman() { return std::make_unique<RecmanEngine>(); }

std::vector<std::unique_ptr<Engine>> MakeEngines(const std::string& names) {
  std::vector<std::unique_ptr<Engine>> out;
  // Substring match, so "recman,lmdb" picks RECMAN and LMDB; engines come out in the fixed order
  // RECMAN, SQLite, LMDB whatever the order in names.
  auto want = [&](const char* n) { return names.find(n) != std::string::npos; };
  if (want("recman")) out.push_back(MakeRecman());
  if (want("sqlite")) {
    // A factory returns null when its engine is not built in.
    if (auto e = MakeSqlite())
      out.push_back(std::move(e));
    else
      std::fprintf(stderr, "SQLite not built in: skipped\n");
  }
  if (want("lmdb")) {
    if (auto e = MakeLmdb())
      out.push_back(std::move(e));
    else
      std::fprintf(stderr, "LMDB not built in: skipped\n");
  }
  return out;
}

}  // namespace bench
