// The folding table behind key order. Letters become upper case; accented Latin letters become
// their base letter; ligatures and special letters become one base letter so every key keeps
// its length: AE and OE ligatures -> A and O, sharp s -> S, eth -> D, thorn -> T, o-slash -> O,
// f-hook -> F. Symbols, digits, punctuation and the space keep their byte value.
#include "recman/collation.h"

#include <array>

namespace rm {
namespace {

constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 'A');
  struct Map {
    int from;
    char to;
  };
  constexpr Map maps[] = {
      {0x83, 'F'}, {0x8A, 'S'}, {0x8C, 'O'}, {0x8E, 'Z'}, {0x9A, 'S'}, {0x9C, 'O'},
      {0x9E, 'Z'}, {0x9F, 'Y'}, {0xC7, 'C'}, {0xD0, 'D'}, {0xD1, 'N'}, {0xD8, 'O'},
      {0xDD, 'Y'}, {0xDE, 'T'}, {0xDF, 'S'}, {0xE7, 'C'}, {0xF0, 'D'}, {0xF1, 'N'},
      {0xF8, 'O'}, {0xFD, 'Y'}, {0xFE, 'T'}, {0xFF, 'Y'},
  };
  for (const Map& m : maps) t[m.from] = static_cast<uint8_t>(m.to);
  // Runs of accented vowels in both cases: 0xC0-0xC6 / 0xE0-0xE6 A (with AE), 0xC8-0xCB E,
  // 0xCC-0xCF I, 0xD2-0xD6 O, 0xD9-0xDC U.
  struct Run {
    int first, last;
    char to;
  };
  constexpr Run runs[] = {{0xC0, 0xC6, 'A'},
                          {0xC8, 0xCB, 'E'},
                          {0xCC, 0xCF, 'I'},
                          {0xD2, 0xD6, 'O'},
                          {0xD9, 0xDC, 'U'}};
  for (const Run& r : runs)
    for (int c = r.first; c <= r.last; ++c) {
      t[c] = static_cast<uint8_t>(r.to);
      t[c + 0x20] = static_cast<uint8_t>(r.to);
    }
  return t;
}

constexpr std::array<uint8_t, 256> kFold = MakeTable();

}  // namespace

uint8_t FoldByte(uint8_t c) { return kFold[c]; }

void FoldKey(const uint8_t* src, size_t n, uint8_t* dst) {
  for (size_t i = 0; i < n; ++i) dst[i] = kFold[src[i]];
}

}  // namespace rm
