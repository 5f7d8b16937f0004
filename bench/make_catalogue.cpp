// make_catalogue PATH N [SEED]: writes a song file of N generated songs through the batch form
// (one durable checkpoint per 100,000 songs). Used to prepare large catalogues for start-up and
// paging measurements.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/catalogue_gen.h"
#include "recman/engine.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_catalogue PATH N [SEED]\n");
    return 2;
  }
  const char* path = argv[1];
  uint64_t n = std::strtoull(argv[2], nullptr, 10);
  uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  auto start = std::chrono::steady_clock::now();
  rm::RecordManager m;
  std::string def = bench::SongDefinition();
  rm::Status s = m.Create(path, def.data(), int32_t(def.size()));
  int32_t h = s == rm::kOk ? m.Open(path, rm::kModeReadWrite) : -s;
  if (h <= 0) {
    std::fprintf(stderr, "cannot create %s: status %d\n", path, -h);
    return 1;
  }
  bench::CatalogueGen gen(seed, n);
  uint8_t rec[bench::kSongSize];
  for (uint64_t i = 0; i < n && s == rm::kOk; ++i) {
    if (i % 100000 == 0 && (s = m.BeginBatch(h)) != rm::kOk) break;
    gen.Song(i, rec);
    s = m.Op(rm::kInsert, h, rec, bench::kSongSize, nullptr, 0, 0);
    if (s == rm::kOk && (i % 100000 == 99999 || i + 1 == n)) s = m.CommitBatch(h);
  }
  int32_t kb = m.FileSize(h);
  m.Close(h);
  if (s != rm::kOk) {
    std::fprintf(stderr, "writing %s failed: status %d\n", path, s);
    return 1;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %llu songs, %d KB, %.1f s\n", path, (unsigned long long)n, kb, secs);
  return 0;
}
