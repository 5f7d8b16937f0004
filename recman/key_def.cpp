// Reading the file definition. Key blocks may come in any order; they are kept sorted by their
// key number so the meta page stores block i for key i + 1.
#include "recman/key_def.h"

#include <algorithm>

#include "recman/format.h"

namespace rm {

Status ParseDefinition(const uint8_t* def, size_t len, FileDef* out) {
  if (!def || len < kDefHeaderSize) return kBadDefinition;
  size_t nkeys = def[0];
  if (nkeys == 0 || nkeys > static_cast<size_t>(kMaxKeys)) return kBadDefinition;
  if (len < kDefHeaderSize + nkeys * kKeyBlockSize) return kBadDefinition;
  FileDef d;
  std::copy(def, def + 3, d.header);
  d.keys.assign(nkeys, KeySpec{});
  std::vector<const uint8_t*> byNumber(nkeys, nullptr);
  for (size_t i = 0; i < nkeys; ++i) {
    const uint8_t* b = def + kDefHeaderSize + i * kKeyBlockSize;
    size_t number = b[25];
    uint32_t pos = Get16(b + 26);
    uint32_t klen = b[28];
    if (number < 1 || number > nkeys || byNumber[number - 1] || pos == 0 || klen == 0)
      return kBadDefinition;
    if (pos - 1 + klen > static_cast<uint32_t>(kMaxRecordLength)) return kBadDefinition;
    byNumber[number - 1] = b;
    d.keys[number - 1] = KeySpec{pos - 1, klen};
    d.minRecordLength = std::max(d.minRecordLength, pos - 1 + klen);
  }
  for (const uint8_t* b : byNumber)
    d.blocks.append(reinterpret_cast<const char*>(b), kKeyBlockSize);
  *out = std::move(d);
  return kOk;
}

}  // namespace rm
