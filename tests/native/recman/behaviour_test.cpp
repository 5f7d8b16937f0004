// What callers rely on, case by case: collation and duplicates in insertion order, statuses
// for bad arguments, handle sharing and modes, Next/Previous following the key path, the
// second-process lock, the definition checks, and the tree at a size where every node kind
// splits and empties.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <random>

#include "recman/collation.h"
#include "recman/format.h"
#include "recman/pager.h"
#include "recman/record_codec.h"
#include "tests/native/recman/fault_fs.h"
#include "tests/native/recman/test_util.h"

namespace rmtest {
namespace {

// Every fixture test creates this one path on fs_, so Create, the fixture's Open and any further
// Open calls in a test all reach the same file.
const char kPath[] = "songs.dat";

// Each test starts with a new song file built from SongLayout's definition and one read-write
// handle h_. Helpers build 3072-byte song records and read into last_.
class RecmanTest : public ::testing::Test {
 protected:
  // Create must succeed before Open. Open hands back a positive handle or a negated status, as the
  // checks on -rm::kBadFileName further down show, so ASSERT_GT rejects both 0 and any failure.
  void SetUp() override {
    Layout song = SongLayout();
    ASSERT_EQ(m_.Create(kPath, song.definition.data(), int32_t(song.definition.size())), rm::kOk);
    h_ = m_.Open(kPath, rm::kModeReadWrite);
    ASSERT_GT(h_, 0);
  }

  // Places artist at bytes 0-39, title at 40-79, album at 80-119 and isrc at 120-131; the rest of
  // the 3072 bytes stay zero. Key 1 reads the artist, key 2 the title and key 4 the isrc, as the
  // reads below rely on.
  static std::string Song(const std::string& artist, const std::string& title = "T",
                          const std::string& album = "A", const std::string& isrc = "") {
    std::string rec(3072, '\0');
    PutFixed(&rec, 0, 40, artist);
    PutFixed(&rec, 40, 40, title);
    PutFixed(&rec, 80, 40, album);
    PutFixed(&rec, 120, 12, isrc);
    return rec;
  }
  // Copies the record because Op takes a writable buffer. An h of 0 selects the fixture's handle,
  // so this helper cannot send handle 0 itself.
  void Insert(const std::string& rec, int32_t h = 0) {
    std::string r = rec;
    ASSERT_EQ(m_.Op(rm::kInsert, h ? h : h_, r.data(), 3072, nullptr, 0, 0), rm::kOk);
  }
  // Runs a read and returns its status; the record read goes to last_.
  rm::Status Read(int op, int keyNo, const std::string& key = "", int32_t h = 0) {
    // Clearing first means a failed read leaves zeros, not the previous record. An empty key
    // becomes nullptr with length 0, the form the positional reads (First, Next, Previous) use.
    last_.assign(3072, '\0');
    return m_.Op(op, h ? h : h_, last_.data(), 3072, key.empty() ? nullptr : key.data(),
                 int32_t(key.size()), keyNo);
  }
  // Trims only trailing spaces, not zeros. For an all-space field, find_last_not_of gives npos,
  // npos + 1 wraps to 0, and the result is empty.
  std::string Artist() const {
    std::string a = last_.substr(0, 40);
    return a.erase(a.find_last_not_of(' ') + 1);
  }
  std::string Title() const {
    std::string a = last_.substr(40, 40);
    return a.erase(a.find_last_not_of(' ') + 1);
  }

  // fs_ is declared before m_, and members are built in declaration order, so m_ receives an
  // already constructed file system.
  FaultFs fs_;
  rm::RecordManager m_{&fs_};
  // Zero until SetUp's Open succeeds. Insert and Read treat 0 as "use this handle".
  int32_t h_ = 0;
  std::string last_;
};

TEST_F(RecmanTest, CollationFoldsCaseAndAccentsAndKeepsInsertionOrder) {
  Insert(Song("Beatles", "first"));
  Insert(Song("Zappa", "z"));
  Insert(Song("BEATLES", "second"));
  Insert(Song("\xC9mile", "accented"));  // E acute
  Insert(Song("Emile", "plain"));
  Insert(Song("beatles", "third"));
  Insert(Song("Abba"));

  // The three artists that differ only in case fold to one key, so an equal read with lower case
  // finds the earliest inserted of them. Next then walks the duplicates in insertion order.
  ASSERT_EQ(Read(rm::kGetEqual, 1, "beatles"), rm::kOk);
  EXPECT_EQ(Title(), "first");
  ASSERT_EQ(Read(rm::kGetNext, 0), rm::kOk);
  EXPECT_EQ(Title(), "second");
  ASSERT_EQ(Read(rm::kGetNext, 0), rm::kOk);
  EXPECT_EQ(Title(), "third");
  // The short search key compares as if space-padded, so "BEAT" sorts below "BEATLES". The
  // smallest key at or above it is the first Beatles record.
  ASSERT_EQ(Read(rm::kGetGreaterOrEqual, 1, "BEAT"), rm::kOk);
  EXPECT_EQ(Title(), "first");
  ASSERT_EQ(Read(rm::kGetEqual, 1, "emile"), rm::kOk);
  EXPECT_EQ(Title(), "accented");  // inserted before plain "Emile"

  std::vector<std::string> order;
  // Get First with key 1 sets the handle's key path. Get Next with key number 0 then follows that
  // path, so the loop reads the whole artist order until kEndOfFile.
  for (rm::Status s = Read(rm::kGetFirst, 1); s == rm::kOk; s = Read(rm::kGetNext, 0))
    order.push_back(Title());
  // Abba's record has the default title "T" and comes first. The two Emile spellings are equal
  // after folding and keep insertion order.
  EXPECT_EQ(order,
            (std::vector<std::string>{"T", "first", "second", "third", "accented", "plain", "z"}));

  EXPECT_EQ(Read(rm::kGetEqual, 1, "Beatle"),
            rm::kKeyNotFound);  // spaces count: "Beatle " < "Beatles"
  // Less Than from the first Beatles record goes to the record just below it. Below Abba nothing
  // is left, which gives kEndOfFile, not kKeyNotFound.
  EXPECT_EQ(Read(rm::kGetLessThan, 1, "Beatles"), rm::kOk);
  EXPECT_EQ(Artist(), "Abba");
  EXPECT_EQ(Read(rm::kGetLessThan, 1, "Abba"), rm::kEndOfFile);
  // "zz" folds above every stored artist, including Zappa, so nothing is greater or equal.
  EXPECT_EQ(Read(rm::kGetGreaterOrEqual, 1, "zz"), rm::kEndOfFile);
}

TEST(RecmanCollation, FoldingTable) {
  struct Case {
    uint8_t in, out;
  } cases[] = {{'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {' ', ' '},  {'0', '0'},
               {'_', '_'},   {0xE9, 'E'},  {0xC9, 'E'},  {0xF1, 'N'}, {0xDF, 'S'},
               {0xE6, 'A'},  {0x9C, 'O'},  {0x8A, 'S'},  {0xFF, 'Y'}, {0xF8, 'O'},
               {0xD7, 0xD7}, {0xF7, 0xF7}, {0xA9, 0xA9}, {0xFC, 'U'}, {0xE7, 'C'}};
  // Each input byte must fold to its paired output: ASCII lowercase to uppercase, other ASCII
  // unchanged, and each high byte to the value the table pairs with it, sometimes itself.
  for (const Case& c : cases) EXPECT_EQ(rm::FoldByte(c.in), c.out) << "byte " << int(c.in);
}

TEST(RecmanCodec, RoundTripsAndRejectsDamage) {
  // The fixed seed makes the 200 records, their lengths (1 to 4000) and the cut points repeat on
  // every run.
  std::mt19937 rng(9);
  for (int i = 0; i < 200; ++i) {
    std::string rec(size_t(1 + rng() % 4000), '\0');
    // A byte is zero when rng() % 3 is non-zero, about two times in three; otherwise it is a space
    // or a random byte. This gives long runs of both zeros and spaces.
    for (auto& c : rec) c = rng() % 3 ? char(0) : (rng() % 2 ? ' ' : char(rng()));
    std::string enc;
    rm::EncodeRecord(reinterpret_cast<const uint8_t*>(rec.data()), rec.size(), &enc);
    // Filling with \1 means any byte the decoder fails to write shows up as a mismatch.
    std::string back(rec.size(), '\1');
    ASSERT_EQ(rm::DecodeRecord(enc, reinterpret_cast<uint8_t*>(back.data()), back.size()), rm::kOk);
    ASSERT_EQ(back, rec);
    // Drops one byte plus up to half of the encoding. For a 10-byte encoding with rng() % 10 == 7:
    // 7 / 2 = 3, so 6 bytes are kept. Decoding any such prefix must give kCorrupt.
    std::string cut = enc.substr(0, enc.size() - 1 - rng() % enc.size() / 2);
    EXPECT_EQ(rm::DecodeRecord(cut, reinterpret_cast<uint8_t*>(back.data()), back.size()),
              rm::kCorrupt);
  }
  std::string song(3072, '\0');
  PutFixed(&song, 0, 40, "The Beatles");
  std::string enc;
  rm::EncodeRecord(reinterpret_cast<const uint8_t*>(song.data()), song.size(), &enc);
  // Eleven bytes of text and 3061 bytes of padding must encode to fewer than 40 bytes.
  EXPECT_LT(enc.size(), 40u);  // zero and space runs collapse
}

TEST_F(RecmanTest, BadArgumentsGiveTheirStatus) {
  Insert(Song("Someone"));
  char buf[3072];
  struct Case {
    const char* what;
    int op;
    int32_t h;
    void* rec;
    int32_t recLen;
    const char* key;
    int32_t keyLen;
    int32_t keyNo;
    rm::Status want;
  };
  // Entries that name h_ run on the fresh handle opened below. Handle 0 and 999 are used as
  // written. A key of 13 bytes is too long for key 4. Get Position writes a 4-byte ordinal, so 3
  // bytes are too few.
  const Case cases[] = {
      {"handle 0", rm::kGetFirst, 0, buf, 3072, nullptr, 0, 1, rm::kBadHandle},
      {"unknown handle", rm::kGetFirst, 999, buf, 3072, nullptr, 0, 1, rm::kBadHandle},
      {"unknown operation", 8, h_, buf, 3072, nullptr, 0, 1, rm::kBadOperation},
      {"key number 0 for Get First", rm::kGetFirst, h_, buf, 3072, nullptr, 0, 0,
       rm::kBadKeyNumber},
      {"key number 5", rm::kGetEqual, h_, buf, 3072, "x", 1, 5, rm::kBadKeyNumber},
      {"key number -1", rm::kGetNext, h_, buf, 3072, nullptr, 0, -1, rm::kBadKeyNumber},
      {"null record buffer", rm::kGetFirst, h_, nullptr, 3072, nullptr, 0, 1, rm::kBadRecordBuffer},
      {"short record buffer", rm::kGetFirst, h_, buf, 100, nullptr, 0, 1, rm::kBadRecordLength},
      {"negative record length", rm::kGetFirst, h_, buf, -1, nullptr, 0, 1, rm::kBadRecordLength},
      {"key longer than key", rm::kGetEqual, h_, buf, 3072, "0123456789012", 13, 4,
       rm::kBadKeyLength},
      {"negative key length", rm::kGetEqual, h_, buf, 3072, "x", -1, 1, rm::kBadKeyLength},
      {"null key with length", rm::kGetEqual, h_, buf, 3072, nullptr, 5, 1, rm::kBadKeyBuffer},
      {"insert too short", rm::kInsert, h_, buf, 131, nullptr, 0, 0, rm::kBadRecordLength},
      {"insert too long", rm::kInsert, h_, buf, 70000, nullptr, 0, 0, rm::kBadRecordLength},
      {"insert null buffer", rm::kInsert, h_, nullptr, 3072, nullptr, 0, 0, rm::kBadRecordBuffer},
      {"next without position", rm::kGetNext, h_, buf, 3072, nullptr, 0, 0, rm::kNoCurrentRecord},
      {"update without current", rm::kUpdate, h_, buf, 3072, nullptr, 0, 0, rm::kNoCurrentRecord},
      {"delete without current", rm::kDelete, h_, nullptr, 0, nullptr, 0, 0, rm::kNoCurrentRecord},
      {"ordinal past the end", rm::kGetByPosition, h_, buf, 3072, "\1\0\0\0", 4, 1, rm::kEndOfFile},
      {"ordinal in key 5", rm::kGetByPosition, h_, buf, 3072, "\0\0\0\0", 4, 5, rm::kBadKeyNumber},
      {"ordinal in key 0", rm::kGetByPosition, h_, buf, 3072, "\0\0\0\0", 4, 0, rm::kBadKeyNumber},
      {"ordinal of 2 bytes", rm::kGetByPosition, h_, buf, 3072, "\0\0", 2, 1, rm::kBadKeyLength},
      {"ordinal without buffer", rm::kGetByPosition, h_, buf, 3072, nullptr, 4, 1,
       rm::kBadKeyBuffer},
      {"position without current", rm::kGetPosition, h_, buf, 4, nullptr, 0, 0,
       rm::kNoCurrentRecord},
      {"position into 3 bytes", rm::kGetPosition, h_, buf, 3, nullptr, 0, 0, rm::kBadRecordLength},
      {"position in key 5", rm::kGetPosition, h_, buf, 4, nullptr, 0, 5, rm::kBadKeyNumber},
  };
  // Insert left a current record on h_. A fresh handle has none, which the cases about Next,
  // Update, Delete and Get Position without a current record need.
  int32_t fresh = m_.Open(kPath, rm::kModeReadWrite);
  for (const Case& c : cases) {
    int32_t h = c.h == h_ ? fresh : c.h;
    EXPECT_EQ(m_.Op(c.op, h, c.rec, c.recLen, c.key, c.keyLen, c.keyNo), c.want) << c.what;
  }
  // Count returns the record count, and a negated status on error, as the next line checks.
  EXPECT_EQ(m_.Count(fresh), 1);  // none of them changed the file
  EXPECT_EQ(m_.Count(0), -rm::kBadHandle);
  EXPECT_EQ(m_.SetKeyPath(fresh, 5), rm::kBadKeyNumber);
  // Closing handle 0 must do nothing. Closing fresh makes its number a bad handle afterwards.
  m_.Close(0);  // harmless
  m_.Close(fresh);
  EXPECT_EQ(m_.Op(rm::kGetFirst, fresh, buf, 3072, nullptr, 0, 1), rm::kBadHandle);
  EXPECT_EQ(m_.Open(nullptr, 1), -rm::kBadFileName);
  EXPECT_EQ(m_.Open(kPath, 3), -rm::kBadOpenMode);
  EXPECT_EQ(m_.Open("missing.dat", 1), -rm::kFileNotFound);
}

TEST_F(RecmanTest, HandlesShareTheFileEachWithItsOwnPosition) {
  int32_t reader = m_.Open(kPath, rm::kModeReadOnly);
  ASSERT_GT(reader, 0);
  Insert(Song("B", "b1"));
  Insert(Song("A", "a1"));
  ASSERT_EQ(Read(rm::kGetFirst, 1, "", reader), rm::kOk);  // sees the writes of the other handle
  EXPECT_EQ(Artist(), "A");
  std::string rec = Song("C");
  // A read-only handle is refused every write with kReadOnlyHandle, whatever its position.
  EXPECT_EQ(m_.Op(rm::kInsert, reader, rec.data(), 3072, nullptr, 0, 0), rm::kReadOnlyHandle);
  EXPECT_EQ(m_.Op(rm::kUpdate, reader, rec.data(), 3072, nullptr, 0, 0), rm::kReadOnlyHandle);
  EXPECT_EQ(m_.Op(rm::kDelete, reader, nullptr, 0, nullptr, 0, 0), rm::kReadOnlyHandle);
  // The writer's current record is still the last insert ("A"): update it.
  rec = Song("A", "a2");
  ASSERT_EQ(m_.Op(rm::kUpdate, h_, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  // The reader's current record is A and its path is key 1 from Get First, so Next gives B.
  // Previous returns to A and shows the title the writer's update set.
  ASSERT_EQ(Read(rm::kGetNext, 0, "", reader), rm::kOk);
  EXPECT_EQ(Artist(), "B");
  ASSERT_EQ(Read(rm::kGetPrev, 0, "", reader), rm::kOk);
  EXPECT_EQ(Title(), "a2");
  // A record deleted through one handle is no longer current for the other.
  ASSERT_EQ(m_.Op(rm::kDelete, h_, nullptr, 0, nullptr, 0, 0), rm::kOk);
  // Both handles land on B. When other deletes it, h_ has no current record, so its Update fails.
  int32_t other = m_.Open(kPath, rm::kModeReadWrite);
  ASSERT_EQ(Read(rm::kGetEqual, 1, "B", other), rm::kOk);
  ASSERT_EQ(Read(rm::kGetEqual, 1, "B"), rm::kOk);
  ASSERT_EQ(m_.Op(rm::kDelete, other, nullptr, 0, nullptr, 0, 0), rm::kOk);
  EXPECT_EQ(m_.Op(rm::kUpdate, h_, rec.data(), 3072, nullptr, 0, 0), rm::kNoCurrentRecord);
  // A and B are both deleted, so the file is empty and Get First on key 2 ends at once.
  EXPECT_EQ(m_.Count(h_), 0);
  EXPECT_EQ(Read(rm::kGetFirst, 2), rm::kEndOfFile);
  m_.Close(other);
  m_.Close(reader);
}

TEST_F(RecmanTest, NextAndPreviousFollowTheKeyPath) {
  Insert(Song("A", "3", "x", "C"));
  Insert(Song("B", "1", "y", "A"));
  Insert(Song("C", "2", "z", "B"));
  ASSERT_EQ(Read(rm::kGetFirst, 2), rm::kOk);  // title order: 1 (B), 2 (C), 3 (A)
  // Key number 0 follows key 2, set by Get First, so after title 1 (artist B) comes title 2
  // (artist C).
  ASSERT_EQ(Read(rm::kGetNext, 0), rm::kOk);
  EXPECT_EQ(Artist(), "C");
  ASSERT_EQ(Read(rm::kGetNext, 1), rm::kEndOfFile);  // explicit key 1 from C: nothing after
  ASSERT_EQ(m_.SetKeyPath(h_, 4), rm::kOk);          // isrc order: A (B), B (C), C (A)
  // Now on key 4 from C, whose isrc is B, Previous gives B's record, whose isrc is A. Nothing
  // comes before it.
  ASSERT_EQ(Read(rm::kGetPrev, 0), rm::kOk);
  EXPECT_EQ(Artist(), "B");
  ASSERT_EQ(Read(rm::kGetPrev, 0), rm::kEndOfFile);
  // After a delete the position stays, so Next goes on from where the record was.
  ASSERT_EQ(Read(rm::kGetEqual, 1, "B"), rm::kOk);
  ASSERT_EQ(m_.Op(rm::kDelete, h_, nullptr, 0, nullptr, 0, 0), rm::kOk);
  ASSERT_EQ(Read(rm::kGetNext, 0), rm::kOk);
  EXPECT_EQ(Artist(), "C");
  ASSERT_EQ(Read(rm::kGetPrev, 0), rm::kOk);
  EXPECT_EQ(Artist(), "A");
}

// Ordinals count equal keys in the order they were stored; a record read by its ordinal is
// the current one for Next/Previous, and Get Position follows a change made through another
// handle.
TEST_F(RecmanTest, OrdinalsFollowEachKeyOrder) {
  // got starts at 7, so a write of 0 can be told apart from no write.
  uint32_t ordinal = 0, got = 7;
  last_.assign(3072, '\0');
  // Get By Position takes a 4-byte ordinal as its key. On an empty file even ordinal 0 is
  // kEndOfFile.
  EXPECT_EQ(m_.Op(rm::kGetByPosition, h_, last_.data(), 3072, &ordinal, 4, 1), rm::kEndOfFile);
  EXPECT_EQ(m_.Op(rm::kGetPosition, h_, &got, 4, nullptr, 0, 0), rm::kNoCurrentRecord);
  Insert(Song("B", "1"));
  Insert(Song("A", "2"));
  Insert(Song("B", "3"));
  Insert(Song("A", "4"));  // artist order: A 2, A 4, B 1, B 3
  ordinal = 2;
  // Ordinals start at 0. In the artist order A 2, A 4, B 1, B 3, ordinal 2 is title "1".
  ASSERT_EQ(m_.Op(rm::kGetByPosition, h_, last_.data(), 3072, &ordinal, 4, 1), rm::kOk);
  EXPECT_EQ(Title(), "1");
  // The ordinal read made B 1 current on key 1, so Previous gives A 4.
  ASSERT_EQ(Read(rm::kGetPrev, 0), rm::kOk);
  EXPECT_EQ(Title(), "4");
  // Key number 0 uses the current path (key 1): A 4 sits at ordinal 1. In title order 1, 2, 3, 4
  // it sits at ordinal 3.
  ASSERT_EQ(m_.Op(rm::kGetPosition, h_, &got, 4, nullptr, 0, 0), rm::kOk);
  EXPECT_EQ(got, 1u);
  ASSERT_EQ(m_.Op(rm::kGetPosition, h_, &got, 4, nullptr, 0, 2), rm::kOk);  // title order
  EXPECT_EQ(got, 3u);
  int32_t other = m_.Open(kPath, rm::kModeReadWrite);
  // other finds the same record by title and changes its artist to C. h_ still points at it, and
  // in artist order A 2, B 1, B 3, C 4 its ordinal is 3.
  ASSERT_EQ(Read(rm::kGetEqual, 2, "4", other), rm::kOk);
  std::string rec = Song("C", "4");
  ASSERT_EQ(m_.Op(rm::kUpdate, other, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  ASSERT_EQ(m_.Op(rm::kGetPosition, h_, &got, 4, nullptr, 0, 1), rm::kOk);
  EXPECT_EQ(got, 3u);  // moved behind both Bs
  ASSERT_EQ(m_.Op(rm::kDelete, other, nullptr, 0, nullptr, 0, 0), rm::kOk);
  // Once other deletes the record, h_ has no current record, so Get Position fails.
  EXPECT_EQ(m_.Op(rm::kGetPosition, h_, &got, 4, nullptr, 0, 1), rm::kNoCurrentRecord);
  m_.Close(other);
}

TEST_F(RecmanTest, FileFactsAndDefinitionChecks) {
  EXPECT_EQ(m_.Count(h_), 0);
  // FileSize counts 1024-byte units, as the lock test checks against stat.
  EXPECT_GT(m_.FileSize(h_), 0);
  std::string v;
  ASSERT_EQ(m_.FileVersion(h_, &v), rm::kOk);
  EXPECT_EQ(v, "RECMAN 1.0");
  // A bad length of 123 on an open file still gives kFileInUse, so the in-use check comes before
  // the definition check.
  EXPECT_EQ(m_.Create(kPath, SongLayout().definition.data(), 123), rm::kFileInUse);

  std::string good = SongLayout().definition;
  // Returns a copy of the good definition with one byte replaced, so each case differs from a
  // valid definition in a single place.
  auto with = [&](size_t at, char c) {
    std::string d = good;
    d[at] = c;
    return d;
  };
  // Byte 0 set to 0 or 17 is rejected, while 2 is accepted. Each other case changes one byte at a
  // fixed offset.
  struct Case {
    const char* what;
    std::string def;
    rm::Status want;
  } cases[] = {
      {"song definition", good, rm::kOk},
      {"short", good.substr(0, 100), rm::kBadDefinition},
      {"no keys", with(0, 0), rm::kBadDefinition},
      {"17 keys", with(0, 17), rm::kBadDefinition},
      {"repeated key number", with(3 + 30 + 25, 1), rm::kBadDefinition},
      {"key length 0", with(3 + 28, 0), rm::kBadDefinition},
      {"position 0", with(3 + 26, 0), rm::kBadDefinition},
      {"two keys only", with(0, 2), rm::kOk},
  };
  // The same path is created by both accepted cases, so Create succeeds over an existing file that
  // nobody has open.
  for (const Case& c : cases)
    EXPECT_EQ(m_.Create("other.dat", c.def.data(), int32_t(c.def.size())), c.want) << c.what;
}

TEST(RecmanLock, SecondProcessIsRefusedAndFileStandsAlone) {
  std::string dir = ::testing::TempDir() + "recman_lock_test";
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  // The shell removes the folder and makes it again, so the file count below sees only what this
  // test creates.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string path = dir + "/VORLAN.DAT";
  Layout song = SongLayout();
  rm::RecordManager first, second;  // two managers stand for two processes
  ASSERT_EQ(first.Create(path.c_str(), song.definition.data(), int32_t(song.definition.size())),
            rm::kOk);
  int32_t h = first.Open(path.c_str(), rm::kModeReadWrite);
  ASSERT_GT(h, 0);
  std::string rec(3072, '\0');
  PutFixed(&rec, 0, 40, "Kept");
  ASSERT_EQ(first.Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  // While first holds the file open, the second manager is refused in both open modes and cannot
  // create the file again.
  EXPECT_EQ(second.Open(path.c_str(), rm::kModeReadWrite), -rm::kFileInUse);
  EXPECT_EQ(second.Open(path.c_str(), rm::kModeReadOnly), -rm::kFileInUse);
  EXPECT_EQ(second.Create(path.c_str(), song.definition.data(), int32_t(song.definition.size())),
            rm::kFileInUse);
  first.Close(h);
  // Closed: the other process may open it, and the folder holds only the one file.
  int32_t h2 = second.Open(path.c_str(), rm::kModeReadOnly);
  ASSERT_GT(h2, 0);
  EXPECT_EQ(second.Count(h2), 1);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // FileSize in 1024-byte units times 1024 must equal the size on disk.
  EXPECT_EQ(int64_t(second.FileSize(h2)) * 1024, int64_t(st.st_size));
  EXPECT_LE(st.st_size, 16 * 4096);  // no dead log extent (64 pages or more) at rest
  second.Close(h2);
  int files = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) files += e->d_name[0] != '.';
    closedir(d);
  }
  EXPECT_EQ(files, 1);
  // Cleanup; the exit status is not checked.
  std::system(("rm -rf '" + dir + "'").c_str());
}

// A file written before log records carried old key entries: once closed cleanly it opens,
// reads, takes writes (the first one checkpoints into the current form) and keeps them.
TEST(RecmanFormat, OlderCleanFileOpensAndMovesOn) {
  FaultFs fs;
  Layout song = SongLayout();
  rm::RecordManager m(&fs);
  ASSERT_EQ(m.Create("old.dat", song.definition.data(), int32_t(song.definition.size())), rm::kOk);
  int32_t h = m.Open("old.dat", rm::kModeReadWrite);
  std::vector<std::string> want;
  auto insert = [&](const std::string& artist) {
    std::string rec(3072, '\0');
    PutFixed(&rec, 0, 40, artist);
    ASSERT_EQ(m.Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
    want.push_back(rec);
  };
  // The three inserts go in one batch before the clean close.
  ASSERT_EQ(m.BeginBatch(h), rm::kOk);
  for (const char* a : {"Delta", "Alpha", "Charlie"}) insert(a);
  ASSERT_EQ(m.CommitBatch(h), rm::kOk);
  m.Close(h);
  // Bytes exposes the stored file, so the meta pages can be edited in place.
  std::vector<uint8_t>& bytes = fs.Bytes("old.dat");
  for (uint32_t slot = 0; slot < 2; ++slot) {
    // Both meta slots, pages 0 and 1, get version 1 and are passed to Pager::Seal. Whichever slot
    // Open takes then reports the older version.
    rm::Put32(bytes.data() + slot * rm::kPageSize + rm::kMetaVersion, 1);
    rm::Pager::Seal(slot, bytes.data() + slot * rm::kPageSize);
  }

  h = m.Open("old.dat", rm::kModeReadWrite);
  ASSERT_GT(h, 0);
  // All three batch inserts survive the version change.
  EXPECT_EQ(m.Count(h), 3);
  insert("Echo");
  std::string rec(3072, '\0');
  ASSERT_EQ(m.Op(rm::kGetEqual, h, rec.data(), 3072, "Echo", 4, 1), rm::kOk);
  PutFixed(&rec, 0, 40, "Bravo");
  ASSERT_EQ(m.Op(rm::kUpdate, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  want.back() = rec;
  m.Close(h);  // leaves the update in the log, now of the current form, in a file upgraded
  // The meta slot with the larger generation (slot 1 at offset kPageSize, otherwise slot 0) is the
  // newer one. It must now carry kFormatVersion.
  const uint8_t* newest =
      bytes.data() + (rm::Get64(bytes.data() + rm::kPageSize + rm::kMetaGeneration) >
                              rm::Get64(bytes.data() + rm::kMetaGeneration)
                          ? rm::kPageSize
                          : 0);
  EXPECT_EQ(rm::Get32(newest + rm::kMetaVersion), rm::kFormatVersion);
  std::vector<std::vector<std::string>> dump;
  ASSERT_TRUE(DumpByKeys(&m, "old.dat", song, &dump));
  // The artists Alpha, Bravo, Charlie and Delta differ in byte 0, so a plain byte sort matches key
  // 1's order.
  std::sort(want.begin(), want.end());
  EXPECT_TRUE(dump[0] == want);
}

// Enough records that key trees and the record tree grow branch levels, then most of them go,
// so nodes empty and roots give way; order and counts checked against a sorted reference.
TEST(RecmanScale, GrowsAndShrinksThroughEveryNodeKind) {
  FaultFs fs;
  // OddLayout records are 64 bytes. DumpByKeys and check read four keys from it.
  Layout odd = OddLayout();
  rm::RecordManager m(&fs);
  ASSERT_EQ(m.Create("big.dat", odd.definition.data(), int32_t(odd.definition.size())), rm::kOk);
  int32_t h = m.Open("big.dat", rm::kModeReadWrite);
  std::mt19937 rng(4);
  std::vector<std::string> recs;
  ASSERT_EQ(m.BeginBatch(h), rm::kOk);
  for (int i = 0; i < 40000; ++i) {
    std::string rec(64, '\0');
    for (int j = 0; j < 14; ++j)
      rec[size_t(j)] = char('a' + rng() % 3);  // keys 1-3: many duplicates
    std::snprintf(&rec[60], 5, "%04d", int(rng() % 10000));
    // An 8-digit serial at bytes 20-27 makes every record distinct, so equality below picks out
    // one record.
    std::snprintf(&rec[20], 10, "%08d", i);
    ASSERT_EQ(m.Op(rm::kInsert, h, rec.data(), 64, nullptr, 0, 0), rm::kOk);
    recs.push_back(rec);
  }
  ASSERT_EQ(m.CommitBatch(h), rm::kOk);
  // stable_sort over the folded key bytes keeps equal keys in insertion order, the order the
  // engine promises for duplicates.
  auto check = [&](const char* when) {
    std::vector<std::vector<std::string>> dump;
    ASSERT_TRUE(DumpByKeys(&m, "big.dat", odd, &dump));
    for (size_t k = 0; k < 4; ++k) {
      std::vector<std::string> want = recs;
      std::stable_sort(want.begin(), want.end(), [&](const std::string& a, const std::string& b) {
        return ReferenceFold(a.substr(size_t(odd.keys[k].offset), size_t(odd.keys[k].length))) <
               ReferenceFold(b.substr(size_t(odd.keys[k].offset), size_t(odd.keys[k].length)));
      });
      ASSERT_TRUE(dump[k] == want) << when << ", key " << k + 1;
    }
  };
  check("after the bulk load");
  // Delete nine in ten, alternating durable single deletes and a batch.
  std::vector<std::string> kept;
  std::string buf(64, '\0');
  // Every tenth record (i % 10 == 0) stays: 4000 are kept and 36000 deleted.
  for (size_t i = 0; i < recs.size(); ++i) {
    if (i % 10 == 0) {
      kept.push_back(recs[i]);
      continue;
    }
    // Index 20000 is a kept record, so 20001 is the first delete of the second half. That half
    // runs inside a batch committed at the end; the first half runs after the commit, one delete
    // at a time.
    if (i == 20001) {
      ASSERT_EQ(m.BeginBatch(h), rm::kOk);
    }
    // Get Equal on key 3 with 9 bytes from offset 5 finds the first record with that key. Next
    // then steps through the duplicates until the exact record is current for Delete.
    ASSERT_EQ(m.Op(rm::kGetEqual, h, buf.data(), 64, recs[i].data() + 5, 9, 3), rm::kOk);
    while (buf != recs[i]) ASSERT_EQ(m.Op(rm::kGetNext, h, buf.data(), 64, nullptr, 0, 0), rm::kOk);
    ASSERT_EQ(m.Op(rm::kDelete, h, nullptr, 0, nullptr, 0, 0), rm::kOk);
  }
  ASSERT_EQ(m.CommitBatch(h), rm::kOk);
  recs = kept;
  EXPECT_EQ(m.Count(h), int32_t(recs.size()));
  check("after deleting most");
  m.Close(h);
  // Reopening read-only shows the deletes lasted beyond the handle that made them.
  h = m.Open("big.dat", rm::kModeReadOnly);
  check("after reopening");
  m.Close(h);
}

// The cache gives way to memory held outside it: crowded down to a sixteenth of its capacity
// it must write the changed pages it drops (to the places they were given) and read them back
// whole, before and after the room is returned.
TEST(RecmanCache, GivesWayToReservedMemoryWithoutLosingChangedPages) {
  FaultFs fs;
  std::unique_ptr<rm::File> file;
  ASSERT_EQ(fs.Open("cache.dat", rm::OpenHow::kCreate, &file), rm::kOk);
  // The pager gets 1024 for its cache capacity, as the message on the write count says.
  rm::Pager pager(file.get(), 1024);
  pager.Reset(2, {});
  // Each byte past the header is derived from the page number and offset, e.g. page 3 at offset i
  // holds (21 + i) mod 256, so each page's content differs from its neighbours'.
  auto fill = [](uint32_t pgno, uint8_t* data) {
    for (size_t i = rm::kPageHeader; i < rm::kPageSize; ++i) data[i] = uint8_t(pgno * 7 + i);
  };
  std::vector<uint32_t> pages;
  for (int i = 0; i < 600; ++i) {
    rm::Page* p;
    ASSERT_EQ(pager.Allocate(rm::kPageOverflow, &p), rm::kOk);
    fill(p->pgno, p->data);
    pages.push_back(p->pgno);
  }
  // 600 changed pages fit under the capacity, so trimming writes none of them.
  ASSERT_EQ(pager.Trim(), rm::kOk);
  EXPECT_EQ(fs.writes, 0) << "600 pages fit a cache of 1024";
  EXPECT_EQ(pager.DirtyCount(), 600u);

  // Reserving 64 MiB outside the cache forces Trim to drop pages. At most 32 changed pages may
  // remain, so at least 600 - 32 = 568 page writes must have happened.
  pager.Reserve(size_t(64) << 20);
  ASSERT_EQ(pager.Trim(), rm::kOk);
  EXPECT_LE(pager.DirtyCount(), 32u);
  EXPECT_GE(fs.writes, 568);
  std::vector<uint8_t> want(rm::kPageSize);
  // Trimming after every Get keeps the cache crowded, so pages keep being dropped and read back
  // from the file while each is compared.
  auto readAll = [&](const char* when) {
    for (uint32_t pgno : pages) {
      rm::Page* p;
      ASSERT_EQ(pager.Get(pgno, &p), rm::kOk) << when << ", page " << pgno;
      fill(pgno, want.data());
      ASSERT_TRUE(std::equal(want.begin() + rm::kPageHeader, want.end(),
                             p->data + rm::kPageHeader))
          << when << ", page " << pgno;
      ASSERT_EQ(pager.Trim(), rm::kOk);
    }
  };
  readAll("crowded");
  // Reserve(0) gives the room back. Every page must still read whole afterwards.
  pager.Reserve(0);
  readAll("room given back");
}

}  // namespace
}  // namespace rmtest
