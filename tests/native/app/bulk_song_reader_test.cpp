// The songs of an order one at a time from the engine's bulk read, on a real song file: the same
// songs in the same order as Get Next hands them over, across the reads' boundaries, going on
// after a first song found by key as the reports do, and a failure told after the songs read
// before it.
#include "app/core/bulk_song_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/song_record.h"
#include "recman/recman_ops.h"
#include "recman/recman_status.h"
#include "tests/native/app/temp_song_file.h"

namespace app {
namespace {

void Fill(TempSongFile& file, int songs) {
  for (int i = 0; i < songs; ++i) {
    SongRecord r;
    MakeEmptyRecord(r, "06-15-2005");
    // Artists run backwards to the codes, so each order is its own.
    StoreFixed(r, field::artist, "Artist " + std::to_string(100000 - i));
    StoreFixed(r, field::isrc, "GBAAA05" + std::to_string(10000 + i));
    ASSERT_EQ(file.Insert(r), rm::kOk);
  }
}

// The engine's bulk read on the file's handle; the call numbered `failAfter` (from 0) delivers
// one song and fails.
ReadManyCall Bulk(TempSongFile& file, int failAfter = -1) {
  return [&file, failAfter, calls = 0](int32_t op, int32_t key, void* records, int32_t length,
                                       uint64_t* numbers, int32_t* count) mutable {
    if (calls++ == failAfter) {
      *count = 1;
      file.rm().GetMany(op, file.handle(), records, length, numbers, count, key);
      return int32_t(rm::kCorrupt);
    }
    return file.rm().GetMany(op, file.handle(), records, length, numbers, count, key);
  };
}

std::string KeyField(const SongRecord& r, int key) {
  return ReadFixed(r, key == 1 ? field::artist : field::isrc);
}

// The key field of every song of the order from `op` on, one Get Next at a time.
std::vector<std::string> Walk(TempSongFile& file, int32_t op, int key,
                              const std::string& from = "") {
  std::vector<std::string> out;
  SongRecord r;
  for (int32_t s = file.rm().Op(op, file.handle(), r.bytes, kSongRecordSize, from.data(),
                                int32_t(from.size()), key);
       s == rm::kOk;
       s = file.rm().Op(rm::kGetNext, file.handle(), r.bytes, kSongRecordSize, nullptr, 0, key)) {
    out.push_back(KeyField(r, key));
  }
  return out;
}

TEST(BulkSongReader, HandsOverTheSongsGetNextWouldInEachOrder) {
  const int per = BulkSongReader::kSongsPerRead;
  for (const int songs : {0, 1, per, per + 1, 3 * per - 1}) {
    TempSongFile file("bulk_reader.dat");
    Fill(file, songs);
    for (const int key : {1, 4}) {
      SCOPED_TRACE(std::to_string(songs) + " songs, key " + std::to_string(key));
      const std::vector<std::string> expected = Walk(file, rm::kGetFirst, key);
      ASSERT_EQ(expected.size(), size_t(songs));
      BulkSongReader reader(Bulk(file), rm::kGetFirst, key);
      std::vector<std::string> got;
      SongRecord r;
      int32_t status;
      while ((status = reader.Next(r)) == rm::kOk) got.push_back(KeyField(r, key));
      EXPECT_EQ(status, rm::kEndOfFile);
      EXPECT_EQ(reader.Next(r), rm::kEndOfFile);  // and stays there
      EXPECT_EQ(got, expected);
    }
  }
}

TEST(BulkSongReader, GoesOnAfterASongFoundByKeyAndTellsAFailureAfterTheSongsBefore) {
  TempSongFile file("bulk_reader.dat");
  Fill(file, 150);
  // As a report: the first song found by key, the rest from the bulk read.
  const std::string from = KeyValue("Artist 99900", 1);
  const std::vector<std::string> expected = Walk(file, rm::kGetGreaterOrEqual, 1, from);
  SongRecord r;
  ASSERT_EQ(file.rm().Op(rm::kGetGreaterOrEqual, file.handle(), r.bytes, kSongRecordSize,
                         from.data(), int32_t(from.size()), 1),
            rm::kOk);
  std::vector<std::string> got = {ReadFixed(r, field::artist)};
  BulkSongReader rest(Bulk(file), rm::kGetNext, 1);
  while (rest.Next(r) == rm::kOk) got.push_back(ReadFixed(r, field::artist));
  EXPECT_EQ(got, expected);

  // The second read fails after one song: every song before it, then the failure, for good.
  BulkSongReader failing(Bulk(file, 1), rm::kGetFirst, 4);
  int read = 0;
  int32_t status;
  while ((status = failing.Next(r)) == rm::kOk) ++read;
  EXPECT_EQ(status, rm::kCorrupt);
  EXPECT_EQ(read, BulkSongReader::kSongsPerRead + 1);
  EXPECT_EQ(failing.Next(r), rm::kCorrupt);
}

}  // namespace
}  // namespace app
