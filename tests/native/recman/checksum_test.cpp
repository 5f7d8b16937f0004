// The page and log checksum against a plain bit-by-bit CRC-32C, across the lengths where the
// fast path switches between its three-stream blocks and its tail loops.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "recman/crc32c.h"

namespace {

uint32_t BitwiseCrc32c(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0x82F63B78u & (0u - (crc & 1)));
  }
  return crc ^ 0xFFFFFFFFu;
}

TEST(Checksum, KnownValue) {
  const char text[] = "123456789";
  EXPECT_EQ(rm::Crc32c(text, 9), 0xE3069283u);
  EXPECT_EQ(rm::Crc32c(text, 0), 0u);
}

TEST(Checksum, MatchesBitwiseAtEveryBlockBoundary) {
  std::mt19937 rng(5);
  std::vector<uint8_t> data(3 * 4096 + 32);
  for (auto& b : data) b = uint8_t(rng());
  for (size_t n : {1u, 7u, 8u, 9u, 4079u, 4080u, 4081u, 4092u, 4096u, 8160u, 8167u, 12305u})
    for (size_t offset : {0u, 1u, 3u})
      EXPECT_EQ(rm::Crc32c(data.data() + offset, n), BitwiseCrc32c(data.data() + offset, n))
          << n << " at +" << offset;
}

}  // namespace
