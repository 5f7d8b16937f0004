// libFuzzer entry point: a restore from the fuzzer's bytes must end cleanly inside its folders.
#include <cstdio>
#include <cstdlib>

#include "tests/native/safe/restore_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = safe::RestoreFromBytes(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
