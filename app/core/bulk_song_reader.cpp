// Songs one at a time from the store's bulk read.
#include "app/core/bulk_song_reader.h"

#include <utility>

#include "recman/recman_ops.h"
#include "recman/recman_status.h"

namespace app {

BulkSongReader::BulkSongReader(ReadManyCall readMany, int32_t op, int32_t keyNumber,
                               int32_t songsPerRead)
    : readMany_(std::move(readMany)),
      op_(op),
      keyNumber_(keyNumber),
      songsPerRead_(songsPerRead > 0 ? songsPerRead : kSongsPerRead),
      held_(size_t(songsPerRead_)) {}

int32_t BulkSongReader::Next(SongRecord& song) {
  if (next_ == count_) {
    if (end_ != rm::kOk) return end_;
    int32_t count = songsPerRead_;
    const int32_t status = readMany_(op_, keyNumber_, held_.data(),
                                     static_cast<int32_t>(kSongRecordSize), nullptr, &count);
    op_ = rm::kGetNext;
    count_ = count > 0 ? static_cast<size_t>(count) : 0;
    next_ = 0;
    // A call that read nothing without saying why is the end of the order too.
    if (status != rm::kOk || count_ == 0) end_ = status != rm::kOk ? status : rm::kEndOfFile;
    if (count_ == 0) return end_;
  }
  song = held_[next_++];
  return rm::kOk;
}

}  // namespace app
