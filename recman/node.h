// Layout of one tree node page (see FORMAT.md): header, sorted slot array of cell offsets
// growing up, cells growing down from the end of the page.
//   leaf cell:   u16 key length, u16 value length, key, value
//   branch cell: u16 key length, u32 child page (keys >= this key), key
// A branch's first child (keys below its first key) sits in the header.
#ifndef RECMAN_NODE_H
#define RECMAN_NODE_H

#include <cstdint>
#include <string_view>

#include "recman/format.h"
#include "recman/recman_status.h"

namespace rm::node {

inline bool IsLeaf(const uint8_t* d) { return d[kOffType] == kPageLeaf; }
inline int Count(const uint8_t* d) { return Get16(d + kNodeCount); }
inline size_t DataStart(const uint8_t* d) {
  size_t v = Get16(d + kNodeDataStart);
  return v == 0 ? kPageSize : v;  // 0 stands for 4096, which does not fit 16 bits
}
inline const uint8_t* Cell(const uint8_t* d, int i) { return d + Get16(d + kNodeSlots + 2 * i); }
inline size_t CellSize(const uint8_t* d, const uint8_t* c) {
  return IsLeaf(d) ? 4u + Get16(c) + Get16(c + 2) : 6u + Get16(c);
}
inline std::string_view Key(const uint8_t* d, int i) {
  const uint8_t* c = Cell(d, i);
  return {reinterpret_cast<const char*>(c + (IsLeaf(d) ? 4 : 6)), Get16(c)};
}
inline std::string_view Value(const uint8_t* d, int i) {
  const uint8_t* c = Cell(d, i);
  return {reinterpret_cast<const char*>(c + 4 + Get16(c)), Get16(c + 2)};
}
inline uint32_t Child(const uint8_t* d, int i) {
  return i == 0 ? Get32(d + kNodeLeftChild) : Get32(Cell(d, i - 1) + 2);
}

// Checks that every slot and cell of a node lies inside the page. kCorrupt otherwise.
Status Validate(const uint8_t* d);

}  // namespace rm::node

#endif
