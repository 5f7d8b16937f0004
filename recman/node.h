// Layout of one tree node page (see FORMAT.md): header, sorted slot array of cell offsets
// growing up, cells growing down from the end of the page.
//   leaf cell:           u16 key length, u16 value length, key, value
//   counted branch cell: u16 key length, u32 child page (keys >= this key), u64 entries under
//                        that child, key
//   branch cell:         u16 key length, u32 child page, key (format 2 files, read only)
// A branch's first child (keys below its first key) sits in the header, and a counted
// branch's count of entries under it too.
#ifndef RECMAN_NODE_H
#define RECMAN_NODE_H

#include <cstdint>
#include <string_view>

#include "recman/format.h"
#include "recman/recman_status.h"

namespace rm::node {

inline bool IsLeaf(const uint8_t* d) { return d[kOffType] == kPageLeaf; }
inline bool IsCounted(const uint8_t* d) { return d[kOffType] == kPageCountedBranch; }
inline bool IsBranch(const uint8_t* d) {
  return d[kOffType] == kPageCountedBranch || d[kOffType] == kPageBranch;
}
inline size_t Slots(const uint8_t* d) { return IsCounted(d) ? kNodeCountedSlots : kNodeSlots; }
// Bytes in front of a cell's key.
inline size_t CellHead(const uint8_t* d) { return IsLeaf(d) ? 4u : IsCounted(d) ? 14u : 6u; }
inline int Count(const uint8_t* d) { return Get16(d + kNodeCount); }
inline size_t DataStart(const uint8_t* d) {
  size_t v = Get16(d + kNodeDataStart);
  return v == 0 ? kPageSize : v;  // 0 stands for 4096, which does not fit 16 bits
}
inline const uint8_t* Cell(const uint8_t* d, int i) { return d + Get16(d + Slots(d) + 2 * i); }
inline size_t CellSize(const uint8_t* d, const uint8_t* c) {
  return CellHead(d) + Get16(c) + (IsLeaf(d) ? Get16(c + 2) : 0u);
}
inline std::string_view Key(const uint8_t* d, int i) {
  const uint8_t* c = Cell(d, i);
  return {reinterpret_cast<const char*>(c + CellHead(d)), Get16(c)};
}
inline std::string_view Value(const uint8_t* d, int i) {
  const uint8_t* c = Cell(d, i);
  return {reinterpret_cast<const char*>(c + 4 + Get16(c)), Get16(c + 2)};
}
inline uint32_t Child(const uint8_t* d, int i) {
  return i == 0 ? Get32(d + kNodeLeftChild) : Get32(Cell(d, i - 1) + 2);
}
// Entries under child i of a counted branch.
inline uint64_t ChildCount(const uint8_t* d, int i) {
  return i == 0 ? Get64(d + kNodeLeftCount) : Get64(Cell(d, i - 1) + 6);
}

// Checks that every slot and cell of a node lies inside the page. kCorrupt otherwise.
Status Validate(const uint8_t* d);

}  // namespace rm::node

#endif
