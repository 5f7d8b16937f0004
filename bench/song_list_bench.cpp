// Benchmark of the Song List's model on a large song file, through a read-only handle as the
// window uses it: opening and reading the first rows, jumps of the scroll thumb to random
// positions (a screenful of rows read there), type-ahead, and the filter's full walk in each
// order with the longest stretch between two of its questions whether to go on (what a key
// pressed meanwhile would wait at most), from the keystroke to the whole result; the first filter
// on the freshly opened file, with the building of what the filter keeps in memory, on a line of
// its own; the bytes the filter keeps per song.
//
//   song_list_bench SONGFILE [--jumps=N] [--filter=TEXT]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include "app/core/song_list_model.h"
#include "bench/bench_flags.h"
#include "recman/collation.h"
#include "recman/engine.h"

namespace {

using bench::Clock;
using bench::FlagText;
using bench::MillisSince;

constexpr uint32_t kScreenRows = 30;  // rows a maximised list shows

// Reads a screenful of rows from `first`; false when one failed.
bool ReadScreen(app::SongListModel& m, uint32_t first) {
  for (uint32_t i = first; i < first + kScreenRows && i < m.RowCount(); ++i) {
    if (!m.Row(i)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef NDEBUG
  std::printf("warning: built without optimisation\n");
#endif
  if (argc < 2) {
    std::fprintf(stderr, "usage: song_list_bench SONGFILE [--jumps=N] [--filter=TEXT]\n");
    return 2;
  }
  const char* jumpsText = FlagText(argc, argv, "--jumps");
  const long jumps = jumpsText ? std::atol(jumpsText) : 1000;
  const char* filterText = FlagText(argc, argv, "--filter");
  const std::string filter = filterText ? filterText : "beyonce";

  rm::RecordManager rm;
  Clock::time_point start = Clock::now();
  const int32_t handle = rm.Open(argv[1], rm::kModeReadOnly);
  if (handle < 1) {
    std::fprintf(stderr, "cannot open %s: status %d\n", argv[1], -handle);
    return 1;
  }
  app::SongListModel model(
      {[&](int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen, int32_t keyNo) {
         return rm.Op(op, handle, rec, len, key, keyLen, keyNo);
       },
       [&] { return rm.Count(handle); }},
      rm::FoldByte,
      [&](int32_t op, int32_t key, void* records, int32_t length, uint64_t* numbers,
          int32_t* count) { return rm.GetMany(op, handle, records, length, numbers, count, key); });
  if (!ReadScreen(model, 0)) {
    std::fprintf(stderr, "reading the first rows failed: status %d\n", model.TakeFailure());
    return 1;
  }
  std::printf("songs %u\nopen and first %u rows  %.2f ms\n", model.SongCount(), kScreenRows,
              MillisSince(start));

  std::mt19937 rng(7);
  for (int order = 1; order <= 4; ++order) {
    model.SetOrder(order);
    double total = 0, longest = 0;
    for (long j = 0; j < jumps; ++j) {
      const uint32_t at = rng() % model.SongCount();
      start = Clock::now();
      if (!ReadScreen(model, at)) return 1;
      const double ms = MillisSince(start);
      total += ms;
      longest = std::max(longest, ms);
    }
    std::printf("order %d: thumb jump (%u rows)  mean %.3f ms, longest %.3f ms over %ld\n", order,
                kScreenRows, total / double(jumps), longest, jumps);
  }

  model.SetOrder(1);
  const char* typed[] = {"b", "beat", "m", "zz", "the "};
  start = Clock::now();
  for (const char* t : typed) model.FindFrom(t);
  std::printf("type-ahead  mean %.3f ms\n", MillisSince(start) / double(std::size(typed)));

  // The filter from the keystroke to its whole result: the first one on the freshly opened file
  // builds what the filter keeps, the others find it ready.
  auto runFilter = [&](double* longestGap) {
    Clock::time_point last = Clock::now();
    model.SetFilter(filter);
    while (model.Searching()) {
      model.ScanSlice([&] {
        const Clock::time_point now = Clock::now();
        *longestGap =
            std::max(*longestGap, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        return true;
      });
    }
    const Clock::time_point now = Clock::now();
    *longestGap =
        std::max(*longestGap, std::chrono::duration<double, std::milli>(now - last).count());
  };
  // The processor time besides the wall time: on a machine shared with other work the wall time
  // is mostly waiting for a processor.
  auto processorMs = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  };
  model.SetOrder(1);
  model.SetFilter("");
  double firstGap = 0;
  start = Clock::now();
  double cpu = processorMs();
  runFilter(&firstGap);
  std::printf("first filter %.0f ms, longest between questions %.3f ms, processor %.0f ms\n",
              MillisSince(start), firstGap, processorMs() - cpu);
  for (int order = 1; order <= 4; ++order) {
    model.SetOrder(order);
    model.SetFilter("");
    double longestGap = 0;
    start = Clock::now();
    cpu = processorMs();
    runFilter(&longestGap);
    std::printf(
        "order %d: filter \"%s\" full walk  %.0f ms, %u matches, longest between questions "
        "%.3f ms, failure %d, processor %.0f ms\n",
        order, filter.c_str(), MillisSince(start), model.RowCount(), longestGap,
        model.TakeFailure(), processorMs() - cpu);
  }
  std::printf("filter memory %.1f bytes per song\n",
              double(model.FilterBytes()) / double(std::max(1u, model.SongCount())));
  rm.Close(handle);
  return 0;
}
