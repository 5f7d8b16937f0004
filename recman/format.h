// On-disk constants of the record file and little-endian field helpers. The layout these
// numbers describe is written out in FORMAT.md; change both together.
#ifndef RECMAN_FORMAT_H
#define RECMAN_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rm {

inline constexpr uint32_t kPageSize = 4096;
// 1: log records unaligned, payloads without old keys; 2: branches without entry counts.
inline constexpr uint32_t kFormatVersion = 3;
inline constexpr char kMagic[8] = {'R', 'E', 'C', 'M', 'A', 'N', '\r', '\x1a'};
inline constexpr char kCreatorVersion[] = "RECMAN 1.0";

inline constexpr int kMaxKeys = 16;                  // key blocks a definition may carry
inline constexpr int kMaxRecordLength = 65536;       // longest record Insert/Update accept
inline constexpr uint32_t kLogPages = 2048;          // largest commit log extent (8 MiB)
inline constexpr uint64_t kKeptLogBytes = 2u << 20;  // longest log a close leaves in the file

// Page types (byte 4 of every page).
enum PageType : uint8_t {
  kPageMeta = 1,
  kPageLeaf = 2,
  kPageBranch = 3,
  kPageOverflow = 4,
  kPageFreeList = 5,
  kPageCountedBranch = 6,  // a branch that knows the entries under each child (format 3 on)
};

// Common page header: every page but a log page starts with it.
inline constexpr size_t kOffCrc = 0;   // u32 CRC-32C of bytes 4..4095
inline constexpr size_t kOffType = 4;  // u8 page type
inline constexpr size_t kOffPgno = 8;  // u32 the page's own number
inline constexpr size_t kPageHeader = 12;

// Meta page (pages 0 and 1).
inline constexpr size_t kMetaMagic = 12;        // char[8]
inline constexpr size_t kMetaVersion = 20;      // u32 format version
inline constexpr size_t kMetaPageSize = 24;     // u32 page size
inline constexpr size_t kMetaGeneration = 28;   // u64 checkpoint generation
inline constexpr size_t kMetaCount = 36;        // u64 records
inline constexpr size_t kMetaNextId = 44;       // u64 next record id
inline constexpr size_t kMetaPages = 52;        // u32 pages in the file
inline constexpr size_t kMetaLogStart = 56;     // u32 first page of the log extent
inline constexpr size_t kMetaLogPages = 60;     // u32 pages in the log extent (0 = none)
inline constexpr size_t kMetaFreeCount = 64;    // u32 free extents in all
inline constexpr size_t kMetaFreePage = 68;     // u32 first free-list page (0 = all inline)
inline constexpr size_t kMetaRecordRoot = 72;   // u32 root of the record tree (0 = empty)
inline constexpr size_t kMetaKeyCount = 76;     // u8 keys
inline constexpr size_t kMetaDefHeader = 77;    // u8[3] the definition's three header bytes
inline constexpr size_t kMetaKeyBlocks = 80;    // kMaxKeys x 30 bytes: the definition's key blocks
inline constexpr size_t kMetaKeyRoots = 560;    // kMaxKeys x u32 roots of the key trees
inline constexpr size_t kMetaCreator = 624;     // char[16] creator version, zero-filled
inline constexpr size_t kMetaFreeInline = 640;  // free extents (u32 first, u32 count)
inline constexpr size_t kMetaFreeInlineMax = (kPageSize - kMetaFreeInline) / 8;

// Free-list overflow page: header, u32 next page, u32 extents here, extents.
inline constexpr size_t kFreeNext = 12;
inline constexpr size_t kFreeCount = 16;
inline constexpr size_t kFreeExtents = 20;
inline constexpr size_t kFreePerPage = (kPageSize - kFreeExtents) / 8;

// Tree node (leaf or branch).
inline constexpr size_t kNodeCount = 6;       // u16 cells
inline constexpr size_t kNodeDataStart = 12;  // u16 offset of the lowest cell byte
inline constexpr size_t kNodeLeftChild = 16;  // u32 branch: child left of the first key
inline constexpr size_t kNodeSlots = 20;      // u16 cell offsets, in key order (leaves, branches)
// A counted branch keeps its first child's entry count in the header; its slots follow.
inline constexpr size_t kNodeLeftCount = 20;     // u64 entries under the first child
inline constexpr size_t kNodeCountedSlots = 28;  // u16 cell offsets of a counted branch

// Overflow page: header, u32 next page, u16 bytes here, data.
inline constexpr size_t kOvflNext = 12;
inline constexpr size_t kOvflLen = 16;
inline constexpr size_t kOvflData = 18;
inline constexpr size_t kOvflCapacity = kPageSize - kOvflData;

// Records whose encoding exceeds this go to overflow pages, so a leaf always holds several.
inline constexpr size_t kInlineRecordMax = 900;

// Commit log record: header, then the payload. Records start at multiples of kLogAlign from
// the extent's start (format 2 on).
inline constexpr size_t kLogCrc = 0;         // u32 CRC-32C of the rest of the record
inline constexpr size_t kLogLength = 4;      // u32 payload bytes
inline constexpr size_t kLogGeneration = 8;  // u64 generation of the meta page it follows
inline constexpr size_t kLogSequence = 16;   // u64 0, 1, 2, ... within the generation
inline constexpr size_t kLogHeader = 24;
inline constexpr size_t kLogAlign = 8;

// Log payload: operation, record id, then the operation's parts (old key entries, encoding).
inline constexpr size_t kLogOp = 0;     // u8 LogOp
inline constexpr size_t kLogId = 1;     // u64 record id
inline constexpr size_t kLogParts = 9;  // the parts; also the shortest payload

// Log operations (first payload byte).
enum LogOp : uint8_t { kLogInsert = 1, kLogUpdate = 2, kLogDelete = 3 };

// Record-tree value: a kind byte, then the encoding itself (inline) or where it lies (overflow).
enum ValueKind : uint8_t { kValueInline = 0, kValueOverflow = 1 };
inline constexpr size_t kValueKind = 0;       // u8 ValueKind
inline constexpr size_t kValueInlineAt = 1;   // inline: the encoding, to the value's end
inline constexpr size_t kValueEncLength = 1;  // overflow: u32 encoding bytes
inline constexpr size_t kValueFirstPage = 5;  // overflow: u32 first page of the chain
inline constexpr size_t kValueOverflowSize = 9;

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t Get64(const uint8_t* p) {
  return uint64_t(Get32(p)) | (uint64_t(Get32(p + 4)) << 32);
}
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void Put64(uint8_t* p, uint64_t v) {
  Put32(p, uint32_t(v));
  Put32(p + 4, uint32_t(v >> 32));
}

// Record ids inside tree keys are big-endian so that byte order is numeric order.
inline void PutBigEndian64(uint8_t* p, uint64_t v) {
  for (int i = 7; i >= 0; --i) {
    p[i] = uint8_t(v);
    v >>= 8;
  }
}
inline uint64_t GetBigEndian64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace rm

#endif
