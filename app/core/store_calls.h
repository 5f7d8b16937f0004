// The core's record-operation seams (RecordOp, SongFileCalls) bound to one handle of the song
// store, and a read-only handle held for the length of one task. Portable: the store is the
// abstract one, whichever home it stands for.
#pragma once

#include <cstdint>

#include "app/core/bulk_song_reader.h"
#include "app/core/song_browser.h"
#include "recman/recman_ops.h"
#include "store/song_store.h"

namespace app {

// Operations on `handle` of `songs`.
inline RecordOp StoreOp(store::SongStore& songs, int handle) {
  return [&songs, handle](int32_t op, void* record, int32_t recordLength, const void* key,
                          int32_t keyLength, int32_t keyNumber) {
    return songs.Op(op, handle, record, recordLength, key, keyLength, keyNumber);
  };
}

// Operations and the song count on `handle` of `songs`.
inline SongFileCalls StoreCalls(store::SongStore& songs, int handle) {
  return {StoreOp(songs, handle), [&songs, handle] { return songs.Count(handle); },
          [&songs, handle](void* record) {
            return songs.ReadCurrent(handle, record, int32_t(kSongRecordSize));
          }};
}

// The bulk read on `handle` of `songs`.
inline ReadManyCall StoreReadMany(store::SongStore& songs, int handle) {
  return [&songs, handle](int32_t op, int32_t keyNumber, void* records, int32_t recordLength,
                          uint64_t* numbers, int32_t* count) {
    return songs.ReadMany(handle, op, keyNumber, records, recordLength, numbers, count);
  };
}

// A read-only handle of its own for one task (a lookup, a walk), so the form's handle keeps its
// place; closed when the object goes.
class ReadHandle {
 public:
  explicit ReadHandle(store::SongStore& songs)
      : songs_(songs), handle_(songs.Open(rm::kModeReadOnly)) {}
  ~ReadHandle() {
    if (handle_ > 0) songs_.Close(handle_);
  }
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;

  bool ok() const { return handle_ > 0; }
  // The status the open failed with (0 when it did not).
  int32_t failure() const { return handle_ > 0 ? 0 : -handle_; }
  int handle() const { return handle_; }
  RecordOp op() const { return StoreOp(songs_, handle_); }
  SongFileCalls calls() const { return StoreCalls(songs_, handle_); }
  ReadManyCall readMany() const { return StoreReadMany(songs_, handle_); }

 private:
  store::SongStore& songs_;
  int handle_;
};

}  // namespace app
