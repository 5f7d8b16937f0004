// CRC-32C (Castagnoli) of a byte range: the checksum on every page and log record.
#ifndef RECMAN_CRC32C_H
#define RECMAN_CRC32C_H

#include <cstddef>
#include <cstdint>

namespace rm {

// Returns the CRC-32C of n bytes at data (initial value 0, standard final xor).
uint32_t Crc32c(const void* data, size_t n);

}  // namespace rm

#endif
