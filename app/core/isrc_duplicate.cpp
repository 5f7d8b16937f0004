// Finding another song with the same code (see isrc_duplicate.h).
#include "app/core/isrc_duplicate.h"

#include <cstring>

#include "recman/recman_ops.h"
#include "recman/recman_status.h"

namespace app {

namespace {

const uint8_t* IsrcBytes(const SongRecord& song) { return song.bytes + field::isrc.offset; }

// Compares the codes byte by byte after `weight`, so codes that differ only in case or accent
// count as one, as on the key.
bool SameCode(const SongRecord& a, const SongRecord& b, uint8_t (*weight)(uint8_t)) {
  for (size_t i = 0; i < field::isrc.size; ++i) {
    if (weight(IsrcBytes(a)[i]) != weight(IsrcBytes(b)[i])) return false;
  }
  return true;
}

}  // namespace

bool HasBlankIsrc(const SongRecord& song) {
  for (size_t i = 0; i < field::isrc.size; ++i) {
    // Spaces and zero bytes both count as blank.
    if (IsrcBytes(song)[i] != ' ' && IsrcBytes(song)[i] != '\0') return false;
  }
  return true;
}

int32_t FindOtherSongWithCode(const RecordOp& op, uint8_t (*weight)(uint8_t),
                              const SongRecord& edited, const SongRecord& stored,
                              SongRecord& other) {
  bool selfSkipped = false;
  // Get Equal on key 4 lands on the first record with this code; the loop then walks the run until
  // a code differs.
  int32_t status = op(rm::kGetEqual, other.bytes, kSongRecordSize, IsrcBytes(edited),
                      static_cast<int32_t>(field::isrc.size), 4);
  while (status == rm::kOk && SameCode(other, edited, weight)) {
    // The song file's own copy is passed over once only, so a second record identical to it still
    // counts as another song.
    if (!selfSkipped && std::memcmp(other.bytes, stored.bytes, kSongRecordSize) == 0) {
      selfSkipped = true;
    } else {
      return rm::kOk;
    }
    status = op(rm::kGetNext, other.bytes, kSongRecordSize, nullptr, 0, 4);
  }
  // The end of the run and the end of the file both mean no other song.
  return status == rm::kOk || status == rm::kEndOfFile ? rm::kKeyNotFound : status;
}

}  // namespace app
