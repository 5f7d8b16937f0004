// The allocator of scarce_memory.h.
#include "tests/wine/scarce_memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

std::atomic<size_t> failAbove{SIZE_MAX};

void* operator new(size_t n) {
  if (n > failAbove) throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Not inlined: the compiler would otherwise see free() meet a pointer from operator new.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
