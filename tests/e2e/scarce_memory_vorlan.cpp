// VORLAN_SCARCE.EXE: the main program's own objects linked with the allocator of
// tests/wine/scarce_memory.h, every allocation above 256 KiB failing from the start, so the
// end-to-end cases see what the real program does when memory runs out in the middle of work.
#include "tests/wine/scarce_memory.h"

namespace {

const bool limited = (failAbove = 256 * 1024, true);

}  // namespace
