// Operation codes of rm_Op and the open modes of rm_Open, shared by the engine, the DLL and
// every caller (portable: no Windows headers).
#ifndef RECMAN_RECMAN_OPS_H
#define RECMAN_RECMAN_OPS_H

#include <cstdint>

namespace rm {

inline constexpr int32_t kInsert = 2;             // new record from the buffer, made current
inline constexpr int32_t kUpdate = 3;             // current record replaced by the buffer
inline constexpr int32_t kDelete = 4;             // current record removed
inline constexpr int32_t kGetEqual = 5;           // first record whose key equals the value
inline constexpr int32_t kGetNext = 6;            // next record in key order
inline constexpr int32_t kGetPrev = 7;            // previous record in key order
inline constexpr int32_t kGetGreaterOrEqual = 9;  // first record whose key is at or above the value
inline constexpr int32_t kGetLessThan = 10;       // last record whose key is below the value
inline constexpr int32_t kGetFirst = 12;          // first record in key order
inline constexpr int32_t kGetLast = 13;           // last record in key order
// Ordinals: 0 for the first record of a key's order, as a 4-byte little-endian number.
inline constexpr int32_t kGetPosition = 14;    // ordinal of the current record, into the buffer
inline constexpr int32_t kGetByPosition = 15;  // record at the ordinal given as the key value

inline constexpr int32_t kModeReadWrite = 1;  // open mode of the main handle
inline constexpr int32_t kModeReadOnly = 2;   // open mode of a second, reading handle

}  // namespace rm

#endif
