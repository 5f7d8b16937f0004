// Benchmark of code assignment on a large song file: the time Assign needs to find the latest
// code of the label's registrant and compose the next one, by the seeking search and by the plain
// downward walk, on a catalogue where half the codes belong to registrants that sort above the
// label's own. Prints one line per figure.
//
//   assign_bench [--songs=N] [--runs=N] [--file=PATH]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "app/core/isrc_key_reader.h"
#include "app/core/isrc_next.h"
#include "app/core/song_record.h"
#include "bench/bench_flags.h"
#include "recman/collation.h"
#include "recman/engine.h"

namespace {

using bench::Clock;
using bench::Flag;
using bench::FlagText;
using bench::MillisSince;

constexpr const char* kCountries[] = {"US", "GB", "DE", "FR", "SE", "JP", "NL", "IT", "ES", "CA"};
constexpr const char* kLabel = "MMM";
constexpr const char* kToday = "06-15-2005";

// Half the songs carry codes of registrants above the label's (N.. to Z..), the other half codes
// below it (A.. to L..) and, one in fifty, the label's own, of this year and earlier ones.
std::string CatalogueCode(std::mt19937& rng, long i) {
  const std::string country = kCountries[rng() % 10];
  std::string registrant;
  if (i % 2 == 0) {
    registrant = {static_cast<char>('N' + rng() % 13), static_cast<char>('A' + rng() % 26),
                  static_cast<char>('0' + rng() % 10)};
  } else if (i % 50 == 1) {
    registrant = rng() % 2 ? kLabel : "mmm";
  } else {
    registrant = {static_cast<char>('A' + rng() % 12), static_cast<char>('A' + rng() % 26),
                  static_cast<char>('0' + rng() % 10)};
  }
  char rest[8];
  std::snprintf(rest, sizeof rest, "%02u%05u", 1u + static_cast<unsigned>(rng() % 5),
                static_cast<unsigned>(rng() % 90000));
  return country + registrant + rest;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef NDEBUG
  std::printf("warning: built without optimisation\n");
#endif
  const long songs = Flag(argc, argv, "--songs", 1000000);
  const long runs = Flag(argc, argv, "--runs", 200);
  const char* file = FlagText(argc, argv, "--file");
  const std::string path =
      file ? file : (std::filesystem::temp_directory_path() / "assign_bench.dat").string();

  rm::RecordManager rm;
  const std::string def = app::SongFileDefinition();
  if (rm.Create(path.c_str(), def.data(), static_cast<int32_t>(def.size())) != rm::kOk) {
    std::printf("cannot create %s\n", path.c_str());
    return 1;
  }
  const int32_t writer = rm.Open(path.c_str(), rm::kModeReadWrite);
  std::mt19937 rng(1);
  app::SongRecord record;
  app::MakeEmptyRecord(record, kToday);
  Clock::time_point start = Clock::now();
  rm.BeginBatch(writer);
  for (long i = 0; i < songs; ++i) {
    app::StoreFixed(record, app::field::isrc, CatalogueCode(rng, i));
    rm.Op(rm::kInsert, writer, record.bytes, app::kSongRecordSize, nullptr, 0, 0);
  }
  rm.CommitBatch(writer);
  std::printf("fill %ld songs: %.0f ms\n", songs, MillisSince(start));

  // Assign: a read-only handle of its own, the search, the close.
  auto assign = [&](bool seeking, std::string* code) {
    const int32_t reader = rm.Open(path.c_str(), rm::kModeReadOnly);
    app::RecordManagerIsrcWalk walk(
        [&](int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen, int32_t keyNo) {
          return rm.Op(op, reader, rec, len, key, keyLen, keyNo);
        },
        rm::FoldByte);
    const auto latest =
        seeking ? app::FindLatestCode(walk, kLabel) : app::FindLatestCodeByWalk(walk, kLabel);
    *code = app::ComposeNextIsrc("us United States", kLabel, kToday, latest).code;
    rm.Close(reader);
  };

  std::string fast, plain;
  assign(true, &fast);  // warm the cache as a running program would have it
  start = Clock::now();
  for (long i = 0; i < runs; ++i) assign(true, &fast);
  std::printf("assign seeking search at %ld songs: %.3f ms per assign (%s)\n", songs,
              MillisSince(start) / runs, fast.c_str());
  start = Clock::now();
  assign(false, &plain);
  std::printf("assign plain walk at %ld songs: %.3f ms per assign (%s)\n", songs,
              MillisSince(start), plain.c_str());
  rm.Close(writer);
  std::filesystem::remove(path);
  return fast == plain ? 0 : 2;
}
