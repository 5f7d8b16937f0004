// Key collation: code page 1252 text compared with letters folded to upper case and accented
// letters folded to their base letter; every other byte, the space included, keeps its value.
// Keys are stored folded, so comparing two folded keys is a plain byte comparison.
#ifndef RECMAN_COLLATION_H
#define RECMAN_COLLATION_H

#include <cstddef>
#include <cstdint>

namespace rm {

// Returns the collation weight of one code page 1252 byte ('a' -> 'A', 0xC9 'E acute' -> 'E').
uint8_t FoldByte(uint8_t c);

// Writes the folded form of n bytes of src to dst (may be the same buffer).
void FoldKey(const uint8_t* src, size_t n, uint8_t* dst);

}  // namespace rm

#endif
