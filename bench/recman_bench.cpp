// recman_bench: one workload on RECMAN and, in the same run, on SQLite (WAL, synchronous
// FULL, four indexes with the row id as tie-break) and LMDB, each in its own child process so
// peak memory and bytes written are its own. Prints one line per figure and a table of ratios.
//
//   recman_bench [--n=100000] [--durable=1] [--updates=5000] [--dir=/tmp/recman_bench]
//                [--engines=recman,sqlite,lmdb]
//
// Workload: load N songs (one durable commit per insert when --durable=1, and batched), reopen,
// 10,000 random Get Equal on key 1 and on key 4, reads by ordinal near the middle of key 2's
// order (Get By Position; SQLite LIMIT 1 OFFSET k; an LMDB cursor walk to k), a full ordered
// scan on key 2, 1,000
// next/previous steps on key 2, 5,000 updates that change key 1 (more with --updates, to see
// the cost once several checkpoints have spread it), 2,000 deletes; open time, bytes per song,
// peak memory. Write figures end with each engine's flush and close.
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_engines.h"
#include "bench/catalogue_gen.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point since) {
  return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

// Two views of what a phase wrote. write_bytes is the kernel's count of page-cache bytes the
// process dirtied; it counts a whole folio each time one is dirtied again, so on files whose
// cache holds large folios a 4 KiB write can count many times that. wchar is the bytes handed
// to write calls. Both are printed; the first is what reaches the disk at worst.
struct Written {
  uint64_t pageCache = 0, calls = 0;
};

Written WriteBytes() {
  std::ifstream io("/proc/self/io");
  std::string k;
  uint64_t v;
  Written w;
  while (io >> k >> v) {
    if (k == "write_bytes:") w.pageCache = v;
    if (k == "wchar:") w.calls = v;
  }
  return w;
}

// Per operation: {page-cache bytes, bytes in write calls} since `before`.
void PerOp(const Written& before, double ops, double* pageCache, double* calls) {
  Written now = WriteBytes();
  *pageCache = double(now.pageCache - before.pageCache) / ops;
  *calls = double(now.calls - before.calls) / ops;
}

enum Figure {
  kLoadDurableUs,
  kLoadDurableBytes,
  kLoadDurableCalls,
  kLoadDurableSyncs,
  kLoadBatchUs,
  kOpenMs,
  kGetEq1Us,
  kGetEq4Us,
  kOrdinalUs,
  kScanStepUs,
  kStepUs,
  kUpdateUs,
  kUpdateBytes,
  kUpdateCalls,
  kUpdateSyncs,
  kDeleteUs,
  kDeleteBytes,
  kDeleteCalls,
  kBytesPerSong,
  kPeakMB,
  kFigures
};
const char* const kFigureNames[kFigures] = {
    "durable insert (us/op)",
    "durable insert (page-cache bytes written/op, with close)",
    "durable insert (bytes in write calls/op, with close)",
    "durable insert (syncs/op, with close)",
    "batched insert (us/op)",
    "open (ms)",
    "Get Equal key 1 (us/op)",
    "Get Equal key 4 (us/op)",
    "Get By Position key 2, near the middle (us/op)",
    "scan step key 2 (us/op)",
    "next/prev step (us/op)",
    "update key 1 (us/op)",
    "update (page-cache bytes written/op, with close)",
    "update (bytes in write calls/op, with close)",
    "update (syncs/op, with close)",
    "delete (us/op)",
    "delete (page-cache bytes written/op, with close)",
    "delete (bytes in write calls/op, with close)",
    "bytes per song",
    "peak memory (MB)"};

struct Options {
  uint64_t n = 100000;
  int updates = 5000;
  bool durable = true;
  std::string dir = "/tmp/recman_bench";
};

void RunWorkload(Engine* e, const Options& o, double* out) {
  CatalogueGen gen(7, o.n);
  std::vector<uint8_t> rec(kSongSize), buf(kSongSize);
  std::mt19937_64 rng(42);
  for (int i = 0; i < kFigures; ++i) out[i] = -1;

  if (o.durable) {  // one durable commit per insert, into a file of its own
    e->Create(o.dir + "/durable");
    Written before = WriteBytes();
    uint64_t syncs = e->Syncs();
    auto t = Clock::now();
    for (uint64_t i = 0; i < o.n; ++i) {
      gen.Song(i, rec.data());
      e->Insert(rec.data());
    }
    out[kLoadDurableUs] = Micros(t) / double(o.n);
    e->Flush();
    e->Close();
    PerOp(before, double(o.n), &out[kLoadDurableBytes], &out[kLoadDurableCalls]);
    if (e->Syncs() != uint64_t(-1))
      out[kLoadDurableSyncs] = double(e->Syncs() - syncs) / double(o.n);
    e->Remove(o.dir + "/durable");
  }

  e->Create(o.dir + "/batched");
  auto t = Clock::now();
  for (uint64_t i = 0; i < o.n; i += 100000) {
    e->BeginBatch();
    for (uint64_t j = i; j < o.n && j < i + 100000; ++j) {
      gen.Song(j, rec.data());
      e->Insert(rec.data());
    }
    e->CommitBatch();
  }
  e->Close();
  out[kLoadBatchUs] = Micros(t) / double(o.n);
  out[kBytesPerSong] = double(e->Bytes(o.dir + "/batched")) / double(o.n);

  t = Clock::now();
  e->Open(o.dir + "/batched");
  if (!e->First(1, buf.data())) std::fprintf(stderr, "%s: empty after load\n", e->Name());
  out[kOpenMs] = Micros(t) / 1000;

  const int kGets = 10000;
  for (int key : {1, 4}) {
    std::vector<std::string> keys;
    for (int i = 0; i < kGets; ++i) {
      gen.Song(rng() % o.n, rec.data());
      keys.emplace_back(reinterpret_cast<char*>(rec.data()) + (key == 1 ? 0 : 120),
                        key == 1 ? 40 : 12);
    }
    int misses = 0;
    t = Clock::now();
    for (const auto& k : keys) misses += !e->GetEqual(key, k, buf.data());
    out[key == 1 ? kGetEq1Us : kGetEq4Us] = Micros(t) / kGets;
    if (misses) std::fprintf(stderr, "%s: %d misses on key %d\n", e->Name(), misses, key);
  }

  // Ordinals near the middle, where an engine without counts walks furthest. As many reads as
  // fit two seconds (at least three, at most 10,000): the peers take milliseconds each.
  {
    std::vector<uint8_t> first(kSongSize);
    if (!e->First(2, first.data()) || !e->AtOrdinal(2, 0, buf.data()) || buf != first)
      std::fprintf(stderr, "%s: ordinal 0 is not the first record\n", e->Name());
    int reads = 0;
    uint64_t spread = std::min<uint64_t>(1000, o.n);
    t = Clock::now();
    while (reads < 10000 && (reads < 3 || Micros(t) < 2e6)) {
      if (!e->AtOrdinal(2, o.n / 2 - spread / 2 + rng() % spread, buf.data()))
        std::fprintf(stderr, "%s: no record at an ordinal\n", e->Name());
      ++reads;
    }
    out[kOrdinalUs] = Micros(t) / reads;
  }

  t = Clock::now();
  uint64_t scanned = e->Scan(2, buf.data());
  out[kScanStepUs] = Micros(t) / double(scanned);
  if (scanned != o.n)
    std::fprintf(stderr, "%s: scan saw %llu songs\n", e->Name(), (unsigned long long)scanned);

  const int kSteps = 1000;
  std::vector<std::string> starts;
  for (int i = 0; i < kSteps / 10; ++i) {
    gen.Song(rng() % o.n, rec.data());
    starts.emplace_back(reinterpret_cast<char*>(rec.data()) + 40, 40);
  }
  double stepUs = 0;
  for (int i = 0; i < kSteps / 10; ++i) {
    e->Position(2, starts[size_t(i)], buf.data());
    t = Clock::now();
    for (int j = 0; j < 10; ++j) e->Step(j < 5, buf.data());
    stepUs += Micros(t);
  }
  out[kStepUs] = stepUs / kSteps;

  const int kUpdates = o.updates, kDeletes = 2000;
  Written before = WriteBytes();
  uint64_t syncs = e->Syncs();
  t = Clock::now();
  for (int i = 0; i < kUpdates; ++i) {
    uint64_t idx = uint64_t(i) * 2 % o.n;  // even songs are updated, odd ones deleted
    gen.Song(idx, rec.data());
    std::string isrc(reinterpret_cast<char*>(rec.data()) + 120, 12);
    std::string artist = gen.ArtistKey(rng() % gen.Artists());
    std::memcpy(rec.data(), artist.data(), 40);
    if (!e->UpdateByKey4(isrc, rec.data())) std::fprintf(stderr, "%s: update missed\n", e->Name());
  }
  out[kUpdateUs] = Micros(t) / kUpdates;
  // Bytes and syncs include a flush and a close, which write out whatever each engine deferred.
  e->Flush();
  e->Close();
  PerOp(before, kUpdates, &out[kUpdateBytes], &out[kUpdateCalls]);
  if (e->Syncs() != uint64_t(-1)) out[kUpdateSyncs] = double(e->Syncs() - syncs) / kUpdates;
  e->Open(o.dir + "/batched");

  before = WriteBytes();
  t = Clock::now();
  for (int i = 0; i < kDeletes; ++i) {
    gen.Song((uint64_t(i) * 2 + 1) % o.n, rec.data());
    if (!e->DeleteByKey4(std::string(reinterpret_cast<char*>(rec.data()) + 120, 12)))
      std::fprintf(stderr, "%s: delete missed\n", e->Name());
  }
  out[kDeleteUs] = Micros(t) / kDeletes;
  e->Flush();
  e->Close();
  PerOp(before, kDeletes, &out[kDeleteBytes], &out[kDeleteCalls]);
  e->Remove(o.dir + "/batched");

  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  out[kPeakMB] = double(ru.ru_maxrss) / 1024;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  Options o;
  std::string engines = "recman,sqlite,lmdb";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto val = [&](const char* name) -> const char* {
      size_t n = std::strlen(name);
      return a.compare(0, n, name) == 0 ? argv[i] + n : nullptr;
    };
    if (const char* v = val("--n="))
      o.n = std::strtoull(v, nullptr, 10);
    else if (const char* v = val("--durable="))
      o.durable = std::atoi(v) != 0;
    else if (const char* v = val("--updates="))
      o.updates = std::max(1, std::atoi(v));
    else if (const char* v = val("--dir="))
      o.dir = v;
    else if (const char* v = val("--engines="))
      engines = v;
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
#ifndef NDEBUG
  std::fprintf(stderr, "warning: built without optimisation; figures mean little\n");
#endif
  std::system(("mkdir -p '" + o.dir + "'").c_str());
  std::vector<std::unique_ptr<Engine>> list = MakeEngines(engines);
  auto* shared =
      static_cast<double*>(mmap(nullptr, sizeof(double) * kFigures * list.size(),
                                PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  for (size_t i = 0; i < list.size(); ++i) {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
      RunWorkload(list[i].get(), o, shared + i * kFigures);
      std::fflush(stderr);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    for (int f = 0; f < kFigures; ++f)
      if (shared[i * kFigures + f] >= 0)
        std::printf("%s n=%llu %s: %.3f\n", list[i]->Name(), (unsigned long long)o.n,
                    kFigureNames[f], shared[i * kFigures + f]);
  }
  // The table: each figure per engine, then SQLite/RECMAN and RECMAN/LMDB.
  std::printf("\n| figure (n=%llu) |", (unsigned long long)o.n);
  for (auto& e : list) std::printf(" %s |", e->Name());
  std::printf(" SQLite/RECMAN | RECMAN/LMDB |\n|---|");
  for (size_t i = 0; i < list.size() + 2; ++i) std::printf("---|");
  std::printf("\n");
  auto col = [&](const char* name) -> int {
    for (size_t i = 0; i < list.size(); ++i)
      if (std::string(list[i]->Name()) == name) return int(i);
    return -1;
  };
  int r = col("RECMAN"), s = col("SQLite"), l = col("LMDB");
  for (int f = 0; f < kFigures; ++f) {
    std::printf("| %s |", kFigureNames[f]);
    for (size_t i = 0; i < list.size(); ++i) {
      double v = shared[i * kFigures + f];
      if (v < 0)
        std::printf(" - |");
      else
        std::printf(" %.3g |", v);
    }
    auto ratio = [&](int a, int b) {
      double x = a >= 0 ? shared[a * kFigures + f] : -1, y = b >= 0 ? shared[b * kFigures + f] : -1;
      if (x > 0 && y > 0)
        std::printf(" %.2f |", x / y);
      else
        std::printf(" - |");
    };
    ratio(s, r);
    ratio(r, l);
    std::printf("\n");
  }
  return 0;
}
