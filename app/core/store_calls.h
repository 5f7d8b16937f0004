// The core's record-operation seams (RecordOp, SongFileCalls) bound to one handle of the song
// store, and a read-only handle held for the length of one task. Portable: the store is the
// abstract one, whichever home it stands for.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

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

 private:
  store::SongStore& songs_;
  int handle_;
};

// The songs of one order front to back, read `batch` at a time through the store's ReadMany
// and handed out one by one: a walk over a whole catalogue (the export) costs a server one
// round trip per slice rather than per song, and the song file one call.
class OrderWalk {
 public:
  OrderWalk(store::SongStore& songs, int handle, int32_t key, int32_t batch = 512)
      : songs_(songs), handle_(handle), key_(key), batch_(batch),
        buffer_(size_t(batch) * kSongRecordSize) {}

  // The first song of the order (first == true) or the next one: 0, the end-of-file status
  // after the last, or the failure the read met (after the songs read before it).
  int32_t Read(bool first, SongRecord& song) {
    if (first) {
      Fill(rm::kGetFirst);
    } else if (next_ == got_ && status_ == rm::kOk) {
      Fill(rm::kGetNext);
    }
    if (next_ == got_) return status_;
    std::memcpy(song.bytes, &buffer_[size_t(next_++) * kSongRecordSize], kSongRecordSize);
    return rm::kOk;
  }

 private:
  void Fill(int32_t op) {
    got_ = batch_;
    next_ = 0;
    status_ = songs_.ReadMany(handle_, op, key_, buffer_.data(), int32_t(kSongRecordSize),
                              nullptr, &got_);
  }

  store::SongStore& songs_;
  int handle_;
  int32_t key_, batch_;
  std::vector<uint8_t> buffer_;
  int32_t got_ = 0, next_ = 0;
  int32_t status_ = rm::kOk;
};

}  // namespace app
