// CRC-32C: the processor's crc32 instruction where the running CPU has it (checked once),
// otherwise a slicing-by-8 table walk. Both give the same value.
#include "recman/crc32c.h"

#include <cstring>

namespace rm {
namespace {

struct Tables {
  uint32_t t[8][256];
  Tables() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1)));
      t[0][i] = c;
    }
    for (int s = 1; s < 8; ++s)
      for (uint32_t i = 0; i < 256; ++i) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  }
};

uint32_t SoftwareCrc(uint32_t crc, const uint8_t* p, size_t n) {
  static const Tables tab;
  while (n >= 8) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= crc;  // little-endian hosts only, which is every target we build
    crc = tab.t[7][lo & 0xFF] ^ tab.t[6][(lo >> 8) & 0xFF] ^ tab.t[5][(lo >> 16) & 0xFF] ^
          tab.t[4][lo >> 24] ^ tab.t[3][hi & 0xFF] ^ tab.t[2][(hi >> 8) & 0xFF] ^
          tab.t[1][(hi >> 16) & 0xFF] ^ tab.t[0][hi >> 24];
    p += 8;
    n -= 8;
  }
  while (n--) crc = (crc >> 8) ^ tab.t[0][(crc ^ *p++) & 0xFF];
  return crc;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The crc32 instruction takes three cycles but can start one every cycle, so long inputs run
// as three independent streams over equal blocks, joined afterwards: the register after block
// A then B equals Shift(register after A, |B|) xor (register after B started from zero).
constexpr size_t kStreamBlock = 1360;  // three blocks fit a page's checked bytes

// Shift(x) as four byte tables: what x becomes after kStreamBlock zero bytes.
struct ShiftTables {
  uint32_t t[4][256];
  ShiftTables() {
    static const uint8_t zeros[kStreamBlock] = {};
    for (int k = 0; k < 4; ++k)
      for (uint32_t b = 0; b < 256; ++b) t[k][b] = SoftwareCrc(b << (8 * k), zeros, kStreamBlock);
  }
  uint32_t Shift(uint32_t x) const {
    return t[0][x & 0xFF] ^ t[1][(x >> 8) & 0xFF] ^ t[2][(x >> 16) & 0xFF] ^ t[3][x >> 24];
  }
};

__attribute__((target("sse4.2"))) uint32_t HardwareCrc(uint32_t crc, const uint8_t* p, size_t n) {
#if defined(__x86_64__)
  if (n >= 3 * kStreamBlock) {
    static const ShiftTables shift;
    while (n >= 3 * kStreamBlock) {
      uint64_t a = crc, b = 0, c = 0;
      for (size_t i = 0; i < kStreamBlock; i += 8) {
        uint64_t va, vb, vc;
        std::memcpy(&va, p + i, 8);
        std::memcpy(&vb, p + kStreamBlock + i, 8);
        std::memcpy(&vc, p + 2 * kStreamBlock + i, 8);
        a = __builtin_ia32_crc32di(a, va);
        b = __builtin_ia32_crc32di(b, vb);
        c = __builtin_ia32_crc32di(c, vc);
      }
      crc = shift.Shift(shift.Shift(uint32_t(a)) ^ uint32_t(b)) ^ uint32_t(c);
      p += 3 * kStreamBlock;
      n -= 3 * kStreamBlock;
    }
  }
  uint64_t c = crc;
  while (n >= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    c = __builtin_ia32_crc32di(c, v);
    p += 8;
    n -= 8;
  }
  crc = static_cast<uint32_t>(c);
#endif
  while (n >= 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    crc = __builtin_ia32_crc32si(crc, v);
    p += 4;
    n -= 4;
  }
  while (n--) crc = __builtin_ia32_crc32qi(crc, *p++);
  return crc;
}

bool HaveHardwareCrc() {
  static const bool have = __builtin_cpu_supports("sse4.2");
  return have;
}
#else
uint32_t HardwareCrc(uint32_t crc, const uint8_t* p, size_t n) { return SoftwareCrc(crc, p, n); }
bool HaveHardwareCrc() { return false; }
#endif

}  // namespace

uint32_t Crc32c(const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t crc = 0xFFFFFFFFu;
  crc = HaveHardwareCrc() ? HardwareCrc(crc, p, n) : SoftwareCrc(crc, p, n);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace rm
