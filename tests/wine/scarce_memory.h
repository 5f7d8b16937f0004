// Memory running out on demand, for tests of what a program does then. A program linked with
// scarce_memory.cpp allocates through its operator new, which throws std::bad_alloc for every
// allocation larger than failAbove (no limit until it is set). It replaces the allocator of
// that binary only: each of our DLLs links its own.
#pragma once
#include <atomic>
#include <cstddef>

extern std::atomic<size_t> failAbove;
