// The file definition handed to Create: three header bytes (the first is the number of keys)
// followed by one 30-byte block per key (name, number, 1-based position, length, flags).
#ifndef RECMAN_KEY_DEF_H
#define RECMAN_KEY_DEF_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recman/recman_status.h"

namespace rm {

inline constexpr size_t kKeyBlockSize = 30;
inline constexpr size_t kDefHeaderSize = 3;

struct KeySpec {
  uint32_t offset = 0;  // 0-based byte offset of the key field in the record
  uint32_t length = 0;  // key bytes, 1 to 255
};

struct FileDef {
  uint8_t header[3] = {0, 0, 0};  // the definition's header bytes, kept as given
  std::string blocks;             // the key blocks as given, key number order
  std::vector<KeySpec> keys;      // index 0 is key number 1
  uint32_t minRecordLength = 0;   // a record must reach the end of every key field
};

// Parses a definition of len bytes. Returns kBadDefinition when the key count is 0 or above
// kMaxKeys, the blocks are short, a key number is missing or repeated, or a key has length 0
// or position 0.
Status ParseDefinition(const uint8_t* def, size_t len, FileDef* out);

}  // namespace rm

#endif
