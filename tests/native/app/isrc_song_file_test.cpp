// The ISRC searches over a real song file: created with the program's definition by the record
// manager engine, filled with songs, read through a second, read-only handle as Assign does.
#include <gtest/gtest.h>

#include <random>

#include "app/core/isrc_duplicate.h"
#include "app/core/isrc_key_reader.h"
#include "app/core/song_record.h"
#include "recman/collation.h"
#include "recman/engine.h"
#include "tests/native/app/isrc_test_keys.h"
#include "tests/native/app/temp_song_file.h"

namespace app {
namespace {

// The song file with a second, read-only handle of its own, as Assign reads it.
class SongFile : public TempSongFile {
 public:
  using TempSongFile::TempSongFile;
  ~SongFile() { rm().Close(reader_); }

  void AddSongs(const std::vector<std::string>& codes) {
    ASSERT_EQ(rm().BeginBatch(handle()), rm::kOk);
    SongRecord r;
    MakeEmptyRecord(r, "06-15-2005");
    for (const std::string& code : codes) {
      StoreFixed(r, field::isrc, code);
      ASSERT_EQ(Insert(r), rm::kOk);
    }
    ASSERT_EQ(rm().CommitBatch(handle()), rm::kOk);
  }

  // One operation on the reading handle (opened by Reader).
  int32_t Op(int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen, int32_t keyNo) {
    return rm().Op(op, reader_, rec, len, key, keyLen, keyNo);
  }

  // The Assign reader: a read-only handle of its own.
  RecordManagerIsrcWalk Reader() {
    rm().Close(reader_);
    reader_ = rm().Open(path().c_str(), rm::kModeReadOnly);
    EXPECT_GE(reader_, 1);
    return RecordManagerIsrcWalk(
        [this](int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen, int32_t keyNo) {
          return rm().Op(op, reader_, rec, len, key, keyLen, keyNo);
        },
        rm::FoldByte);
  }

 private:
  int32_t reader_ = 0;
};

TEST(IsrcSongFileTest, EmptySongFileGivesTheFirstCode) {
  SongFile file("isrc_empty.dat");
  RecordManagerIsrcWalk reader = file.Reader();
  EXPECT_EQ(FindLatestCodeByWalk(reader, "ABC"), std::nullopt);
  EXPECT_EQ(NextIsrcCode(reader, "us", "abc", "06-15-2005").code, "US-ABC-05-00001");
}

// The key order, duplicates and seeks of the real file give both searches the same record, and
// the same one the in-memory key gives.
TEST(IsrcSongFileTest, BothSearchesAgreeWithTheInMemoryKey) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 12; ++round) {
    std::vector<std::string> codes(rng() % 400);
    for (std::string& c : codes) c = testing::RandomIsrc(rng);
    SongFile file("isrc_random.dat");
    file.AddSongs(codes);
    testing::MemoryIsrcKey memory;
    for (const std::string& c : codes) memory.Add(c);
    memory.Sort();
    RecordManagerIsrcWalk reader = file.Reader();
    for (const std::string& wanted : testing::kSoughtRegistrants) {
      const auto byWalk = FindLatestCodeByWalk(reader, wanted);
      ASSERT_EQ(byWalk, FindLatestCodeByWalk(memory, wanted)) << round << " " << wanted;
      ASSERT_EQ(FindLatestCode(reader, wanted), byWalk) << round << " " << wanted;
    }
  }
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// A walk that meets a damaged page must say so rather than look like the end of the key, or
// Assign would count on from a code below the true latest one.
TEST(IsrcSongFileTest, ReadFaultIsKeptApartFromTheEndOfTheKey) {
  SongFile file("isrc_fault.dat");
  file.AddSongs({"USABC0500001", "USABC0500002", "USXYZ0500007"});
  struct Case {
    int32_t failingOp;
    int32_t status;
    int32_t failure;  // what the walk reports afterwards
  } cases[] = {
      {rm::kGetLast, rm::kCorrupt, rm::kCorrupt},
      {rm::kGetLessThan, rm::kIOError, rm::kIOError},
      {rm::kGetLessThan, rm::kEndOfFile, 0},  // the ordinary end of the walk
  };
  for (const Case& c : cases) {
    file.Reader();  // opens the reading handle the faulty walk reads through
    RecordManagerIsrcWalk walk(
        [&](int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen, int32_t keyNo) {
          if (op == c.failingOp) return c.status;
          return file.Op(op, rec, len, key, keyLen, keyNo);
        },
        rm::FoldByte);
    FindLatestCode(walk, "ABC");
    EXPECT_EQ(walk.Failure(), c.failure) << c.failingOp;
  }
}

// Before the form stores a song, another song with the code as the key compares it (case and
// accents folded) is found in whatever order the songs were added; the song itself, stored
// under its code, is not another song, and a twin of it is.
TEST(IsrcSongFileTest, AnotherSongWithTheCodeIsFoundAsTheKeyComparesCodes) {
  SongFile file("isrc_duplicate.dat");
  file.AddSongs({"USABC2600001", "GBXYZ2600001"});
  file.Reader();
  const RecordOp op = [&](int32_t o, void* rec, int32_t len, const void* key, int32_t keyLen,
                          int32_t keyNo) { return file.Op(o, rec, len, key, keyLen, keyNo); };
  SongRecord stored;  // the first song as the song file holds it
  ASSERT_EQ(op(rm::kGetEqual, stored.bytes, kSongRecordSize, "USABC2600001", 12, 4), rm::kOk);
  const struct {
    const char* code;    // the code the form stores for the first song
    int32_t status;      // 0: another song has it
  } cases[] = {
      {"USABC2600001", rm::kKeyNotFound},  // its own code: no other song
      {"GBXYZ2600001", rm::kOk},           // the second song's
      {"gbxyz2600001", rm::kOk},           // as the key folds case
      {"GBX\xDDZ2600001", rm::kOk},         // and accents (Y acute)
      {"GBXYZ2600002", rm::kKeyNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SongRecord edited = stored, other;
    StoreFixed(edited, field::isrc, c.code);
    EXPECT_EQ(FindOtherSongWithCode(op, rm::FoldByte, edited, stored, other), c.status);
    if (c.status == rm::kOk) {
      EXPECT_EQ(ReadFixed(other, field::isrc), "GBXYZ2600001");
    }
  }
  // A second song with exactly the bytes of the first is another song all the same.
  ASSERT_EQ(file.Insert(stored), rm::kOk);
  SongRecord other;
  EXPECT_EQ(FindOtherSongWithCode(op, rm::FoldByte, stored, stored, other), rm::kOk);
  EXPECT_TRUE(HasBlankIsrc(SongRecord{}));
  EXPECT_FALSE(HasBlankIsrc(stored));
}

}  // namespace
}  // namespace app
