// Record encoding. Grammar (all counts are LEB128 varints):
//   record  := length token*            length = decoded bytes
//   token   := lit-count byte{lit-count} run-count [run-byte if run-count > 0]
// Tokens repeat until length bytes are produced. Runs shorter than kMinRun stay literal.
#include "recman/record_codec.h"

#include <cstring>

namespace rm {
namespace {

constexpr size_t kMinRun = 4;

void PutVarint(std::string* out, uint64_t v) {
  while (v >= 0x80) {
    out->push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out->push_back(static_cast<char>(v));
}

bool GetVarint(std::string_view s, size_t* pos, uint64_t* v) {
  uint64_t r = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (*pos >= s.size()) return false;
    uint8_t b = static_cast<uint8_t>(s[(*pos)++]);
    r |= uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) {
      *v = r;
      return true;
    }
  }
  return false;
}

}  // namespace

void EncodeRecord(const uint8_t* rec, size_t n, std::string* out) {
  PutVarint(out, n);
  size_t i = 0;
  while (i < n) {
    // Find the next run of at least kMinRun equal bytes starting at or after i.
    size_t lit = i;
    size_t runStart = n, runLen = 0;
    while (lit < n) {
      size_t j = lit + 1;
      while (j < n && rec[j] == rec[lit]) ++j;
      if (j - lit >= kMinRun) {
        runStart = lit;
        runLen = j - lit;
        break;
      }
      lit = j;
    }
    size_t litLen = (runLen ? runStart : n) - i;
    PutVarint(out, litLen);
    out->append(reinterpret_cast<const char*>(rec + i), litLen);
    PutVarint(out, runLen);
    if (runLen) out->push_back(static_cast<char>(rec[runStart]));
    i += litLen + runLen;
  }
}

Status DecodedLength(std::string_view enc, size_t* n) {
  size_t pos = 0;
  uint64_t len;
  if (!GetVarint(enc, &pos, &len) || len > (1u << 24)) return kCorrupt;
  *n = static_cast<size_t>(len);
  return kOk;
}

Status DecodeRecord(std::string_view enc, uint8_t* dst, size_t room) {
  size_t pos = 0;
  uint64_t len;
  if (!GetVarint(enc, &pos, &len) || len != room) return kCorrupt;
  size_t out = 0;
  while (out < room) {
    uint64_t lit, run;
    if (!GetVarint(enc, &pos, &lit) || lit > room - out || lit > enc.size() - pos) return kCorrupt;
    std::memcpy(dst + out, enc.data() + pos, lit);
    pos += lit;
    out += lit;
    if (!GetVarint(enc, &pos, &run) || run > room - out) return kCorrupt;
    if (run) {
      if (pos >= enc.size()) return kCorrupt;
      std::memset(dst + out, static_cast<uint8_t>(enc[pos++]), run);
      out += run;
    } else if (lit == 0) {
      return kCorrupt;  // a token that produces nothing would loop forever
    }
  }
  return pos == enc.size() ? kOk : kCorrupt;
}

}  // namespace rm
