// What the benchmark programs share: the elapsed time of a stretch and "--name=value" flags.
#ifndef BENCH_BENCH_FLAGS_H
#define BENCH_BENCH_FLAGS_H

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The text after "--name=" on the command line, or nothing.
inline const char* FlagText(int argc, char** argv, const char* name) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
  return nullptr;
}

// The whole number after "--name=", or `fallback`.
inline long Flag(int argc, char** argv, const char* name, long fallback) {
  const char* text = FlagText(argc, argv, name);
  return text ? std::atol(text) : fallback;
}

}  // namespace bench

#endif
