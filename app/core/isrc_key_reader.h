// The ISRC key walk over the record manager: Get Last, Get Previous and Get Less Than on key 4 of
// an open song file, each into a record buffer of its own, handing back the record's isrc. The
// record manager is reached through one operation function, so the same reader serves the
// program (rm_Op of RECMAN.DLL on a read-only handle) and the native tests (the engine itself).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/core/isrc_next.h"
#include "app/core/song_record.h"

namespace app {

// One record-manager operation on an open handle: operation code, record buffer and its length,
// search value and its length, key number (1-based). Returns the record manager's status, 0 for
// success.
using RecordOp = std::function<int32_t(int32_t op, void* record, int32_t recordLength,
                                       const void* key, int32_t keyLength, int32_t keyNumber)>;

class RecordManagerIsrcWalk : public IsrcKeyWalk {
 public:
  // `weight` is the record manager's key folding of one byte (rm::FoldByte).
  RecordManagerIsrcWalk(RecordOp op, uint8_t (*weight)(uint8_t))
      : op_(std::move(op)), weight_(weight) {}

  // Each returns true with the isrc when the record manager's status is 0.
  bool Last(std::string& isrc) override;
  bool Previous(std::string& isrc) override;
  bool LessThan(const std::string& key, std::string& isrc) override;
  uint8_t Weight(uint8_t byte) const override { return weight_(byte); }

  // The status of the first read that failed for another reason than finding no record (no
  // such key, end of file), or 0. A walk cut short so must not be taken for the end of the key:
  // a code counted on from it could already be issued.
  int32_t Failure() const { return failure_; }

 private:
  bool Read(int32_t op, const std::string* key, std::string& isrc);

  RecordOp op_;
  uint8_t (*weight_)(uint8_t);
  SongRecord buffer_{};
  int32_t failure_ = 0;
};

}  // namespace app
