// Compact record encoding: records are mostly zero bytes and space fill, so they are stored as
// alternating literal stretches and runs of one repeated byte.
#ifndef RECMAN_RECORD_CODEC_H
#define RECMAN_RECORD_CODEC_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "recman/recman_status.h"

namespace rm {

// Appends the encoding of n bytes at rec to out: varint length, then tokens.
void EncodeRecord(const uint8_t* rec, size_t n, std::string* out);

// Reads the decoded length from an encoding. Returns kCorrupt when the header is malformed.
Status DecodedLength(std::string_view enc, size_t* n);

// Decodes enc into dst, which has room for exactly the decoded length.
// Returns kCorrupt (and writes no more than that room) when enc is malformed.
Status DecodeRecord(std::string_view enc, uint8_t* dst, size_t room);

}  // namespace rm

#endif
