// Reads of the ISRC key through record-manager operations.
#include "app/core/isrc_key_reader.h"

#include "recman/recman_ops.h"
#include "recman/recman_status.h"

namespace app {
namespace {
constexpr int32_t kIsrcKey = 4;
}  // namespace

// Every read reuses buffer_ and copies the isrc out of it.
bool RecordManagerIsrcWalk::Read(int32_t op, const std::string* key, std::string& isrc) {
  // Reads without a search value pass a null key of length 0.
  const int32_t status =
      op_(op, buffer_.bytes, static_cast<int32_t>(kSongRecordSize), key ? key->data() : nullptr,
          key ? static_cast<int32_t>(key->size()) : 0, kIsrcKey);
  // No such key and end of file are normal ends of a walk; any other status is kept, only the
  // first one, and every failed read returns false.
  if (status != rm::kOk) {
    if (status != rm::kKeyNotFound && status != rm::kEndOfFile && failure_ == 0) {
      failure_ = status;
    }
    return false;
  }
  isrc = ReadFixed(buffer_, field::isrc);
  return true;
}

bool RecordManagerIsrcWalk::Last(std::string& isrc) { return Read(rm::kGetLast, nullptr, isrc); }

bool RecordManagerIsrcWalk::Previous(std::string& isrc) {
  return Read(rm::kGetPrev, nullptr, isrc);
}

bool RecordManagerIsrcWalk::LessThan(const std::string& key, std::string& isrc) {
  return Read(rm::kGetLessThan, &key, isrc);
}

}  // namespace app
