// The store's bulk read as the program's walks use it: ReadManyCall (many songs of an order in one
// call) and BulkSongReader, which hands the songs of an order over one at a time from it.
// Portable: no window and no file here.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/core/song_record.h"

namespace app {

// The store's bulk read on a handle: up to *count songs of key keyNumber's order (op Get First
// or Get Next), recordLength bytes each, each song's number into `numbers` when given; returns
// the status and sets *count to the songs read.
using ReadManyCall =
    std::function<int32_t(int32_t op, int32_t keyNumber, void* records, int32_t recordLength,
                          uint64_t* numbers, int32_t* count)>;

// The songs of one order one at a time, read kSongsPerRead to a call: a walk over every song
// (the export, the reports) pays the cost of a call into the store once for many songs.
class BulkSongReader {
 public:
  static constexpr int32_t kSongsPerRead = 64;

  // Starts with `op`: Get First, or Get Next to go on after the handle's current song; reads
  // `songsPerRead` songs a call.
  BulkSongReader(ReadManyCall readMany, int32_t op, int32_t keyNumber,
                 int32_t songsPerRead = kSongsPerRead);

  // The next song: 0, the end of the file (9), or the failure the read met, each after the
  // songs read before it.
  int32_t Next(SongRecord& song);

 private:
  ReadManyCall readMany_;
  int32_t op_;
  int32_t keyNumber_;
  int32_t songsPerRead_;
  std::vector<SongRecord> held_;
  size_t count_ = 0;  // songs in held_
  size_t next_ = 0;   // the next one handed over
  int32_t end_ = 0;   // the status that ended the reads, once one has
};

}  // namespace app
