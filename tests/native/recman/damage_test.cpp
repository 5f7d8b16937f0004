// Damaged files: truncated, with flipped bytes, or not a record file at all. Opening and
// reading such a file gives a status, never a crash, and never a record that was not written.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include "recman/format.h"
#include "recman/pager.h"
#include "tests/native/recman/fault_fs.h"
#include "tests/native/recman/test_util.h"

namespace rmtest {
namespace {

const char kPath[] = "damaged.dat";

// The meta page of the newest generation in a file image.
const uint8_t* NewestMeta(const std::vector<uint8_t>& image) {
  bool second = rm::Get64(image.data() + rm::kPageSize + rm::kMetaGeneration) >
                rm::Get64(image.data() + rm::kMetaGeneration);
  return image.data() + (second ? rm::kPageSize : 0);
}

// Offsets of the live log's records in image_ (newest meta page's log extent).
std::vector<size_t> LogRecordOffsets(const std::vector<uint8_t>& image) {
  const uint8_t* meta = NewestMeta(image);
  size_t at = size_t(rm::Get32(meta + rm::kMetaLogStart)) * rm::kPageSize;
  uint64_t gen = rm::Get64(meta + rm::kMetaGeneration);
  std::vector<size_t> out;
  while (at + rm::kLogHeader <= image.size() && rm::Get64(image.data() + at + 8) == gen &&
         rm::Get64(image.data() + at + 16) == out.size()) {
    out.push_back(at);
    at += (rm::kLogHeader + rm::Get32(image.data() + at + 4) + rm::kLogAlign - 1) / rm::kLogAlign *
          rm::kLogAlign;
  }
  return out;
}

// The byte where log record i of image ends (the next one starts).
size_t LogRecordEnd(const std::vector<uint8_t>& image, size_t at) {
  return at + (rm::kLogHeader + rm::Get32(image.data() + at + 4) + rm::kLogAlign - 1) /
                  rm::kLogAlign * rm::kLogAlign;
}

class RecmanDamageTest : public ::testing::Test {
 protected:
  // A closed song file of 400 records (a few with overflow pages), plus one open log with
  // records not yet checkpointed, so damage can hit every kind of page.
  void SetUp() override {
    Layout song = SongLayout();
    rm::RecordManager m(&fs_);
    ASSERT_EQ(m.Create(kPath, song.definition.data(), int32_t(song.definition.size())), rm::kOk);
    int32_t h = m.Open(kPath, rm::kModeReadWrite);
    ASSERT_EQ(m.BeginBatch(h), rm::kOk);
    std::mt19937 rng(5);
    for (int i = 0; i < 400; ++i) Insert(&m, h, &rng, i);
    ASSERT_EQ(m.CommitBatch(h), rm::kOk);
    for (int i = 400; i < 420; ++i) Insert(&m, h, &rng, i);
    image_ = fs_.Bytes(kPath);  // log still live: the process "stops" without closing
    m.Close(h);
  }

  void Insert(rm::RecordManager* m, int32_t h, std::mt19937* rng, int i) {
    std::string rec(3072, '\0');
    PutFixed(&rec, 0, 40, "Artist " + std::to_string((*rng)() % 50));
    PutFixed(&rec, 40, 40, "Title " + std::to_string(i));
    PutFixed(&rec, 80, 40, "Album " + std::to_string(i % 7));
    PutFixed(&rec, 120, 12, "DEABC" + std::to_string(1000000 + i));
    for (int j = 0, n = i % 37 == 0 ? 2000 : 60; j < n; ++j)
      rec[size_t(652 + j)] = char(' ' + (*rng)() % 90);
    ASSERT_EQ(m->Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
    written_.insert(rec);
    if (i >= 400) logOrder_.push_back(rec);
  }

  // Opens the damaged bytes and walks every key both ways. Each walk either reports the damage
  // (status kCorrupt) or returns every record of the file in key order, where the file may
  // have lost its last `mayLose` log records (damage there looks like a write torn by a crash).
  // Returns true when the damage was reported, at open or on any read.
  bool ReadEverything(std::vector<uint8_t> bytes, const std::string& what, size_t mayLose = 0) {
    FaultFs fs;
    fs.SetBytes(kPath, std::move(bytes));
    rm::RecordManager m(&fs);
    int32_t h = m.Open(kPath, rm::kModeReadWrite);
    if (h <= 0) {
      EXPECT_TRUE(-h == rm::kNotRecordFile || -h == rm::kCorrupt || -h == rm::kUnsupportedFormat)
          << what << ": " << -h;
      return true;
    }
    bool reported = false;
    std::string buf(3072, '\0');
    for (int k = 1; k <= 4; ++k) {
      const KeyField key = SongLayout().keys[size_t(k - 1)];
      for (int op : {rm::kGetFirst, rm::kGetLast}) {
        std::vector<std::string> seen;
        rm::Status s = m.Op(op, h, buf.data(), 3072, nullptr, 0, k);
        while (s == rm::kOk && seen.size() <= written_.size()) {
          if (!written_.count(buf)) {
            ADD_FAILURE() << what << ": a record that was never written";
            return true;
          }
          seen.push_back(buf);
          s = m.Op(op == rm::kGetFirst ? rm::kGetNext : rm::kGetPrev, h, buf.data(), 3072, nullptr,
                   0, 0);
        }
        std::string walk =
            what + ", key " + std::to_string(k) + (op == rm::kGetFirst ? " up" : " down");
        EXPECT_TRUE(s == rm::kEndOfFile || s == rm::kCorrupt) << walk << ": status " << s;
        // The bulk read meets the damage where the steps met it, having handed out the same
        // records before it.
        std::vector<std::string> bulk;
        std::vector<char> many(50 * 3072);
        rm::Status b = rm::kOk;
        for (int start = op; b == rm::kOk && bulk.size() <= written_.size();
             start = op == rm::kGetFirst ? rm::kGetNext : rm::kGetPrev) {
          int32_t n = 50;
          b = m.GetMany(start, h, many.data(), 3072, nullptr, &n, k);
          for (int32_t i = 0; i < n; ++i) bulk.emplace_back(many.data() + size_t(i) * 3072, 3072);
        }
        EXPECT_EQ(b, s) << walk << ": bulk read";
        EXPECT_TRUE(bulk == seen) << walk << ": bulk read gave other records";
        if (s == rm::kCorrupt) {
          reported = true;
          continue;
        }
        // A walk that ends normally has every record, each once, in key order.
        std::set<std::string> distinct(seen.begin(), seen.end());
        EXPECT_EQ(distinct.size(), seen.size()) << walk << ": a record twice";
        size_t lost = written_.size() - distinct.size();
        EXPECT_LE(lost, mayLose) << walk << ": records missing";
        for (size_t i = 0; i < lost && i < logOrder_.size(); ++i)
          EXPECT_FALSE(distinct.count(logOrder_[logOrder_.size() - 1 - i]))
              << walk << ": a lost record that is not among the last written";
        for (size_t i = 1; i < seen.size(); ++i) {
          std::string a = ReferenceFold(seen[i - 1].substr(size_t(key.offset), size_t(key.length)));
          std::string b = ReferenceFold(seen[i].substr(size_t(key.offset), size_t(key.length)));
          EXPECT_TRUE(op == rm::kGetFirst ? a <= b : a >= b) << walk << ": out of order at " << i;
        }
      }
      rm::Status s = m.Op(rm::kGetEqual, h, buf.data(), 3072, "Artist 7", 8, k);
      EXPECT_TRUE(s == rm::kOk || s == rm::kKeyNotFound || s == rm::kCorrupt) << what;
      reported |= s == rm::kCorrupt;
    }
    // Writes either work or report the damage.
    std::string rec(3072, 'x');
    rm::Status s = m.Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0);
    EXPECT_TRUE(s == rm::kOk || s == rm::kCorrupt) << what << ": insert status " << s;
    m.Close(h);
    return reported || s == rm::kCorrupt;
  }

  FaultFs fs_;
  std::vector<uint8_t> image_;
  std::set<std::string> written_;
  std::vector<std::string> logOrder_;  // records written as log records, oldest first
};

TEST_F(RecmanDamageTest, IntactFileReadsBack) {
  EXPECT_FALSE(ReadEverything(image_, "intact")) << "an intact file reported as damaged";
}

TEST_F(RecmanDamageTest, TruncatedFileGivesStatus) {
  std::vector<size_t> records = LogRecordOffsets(image_);
  for (size_t len :
       {size_t(0), size_t(7), size_t(20), size_t(4096), size_t(8191), size_t(8192), size_t(12288),
        image_.size() / 3, image_.size() / 2, image_.size() - 4096, image_.size() - 1}) {
    std::vector<uint8_t> cut(image_.begin(),
                             image_.begin() + std::ptrdiff_t(std::min(len, image_.size())));
    // Log records cut short look like writes a crash tore; they go, and nothing else may.
    size_t lost = 0;
    for (size_t at : records) lost += LogRecordEnd(image_, at) > len;
    ReadEverything(cut, "truncated to " + std::to_string(len), lost);
  }
}

TEST_F(RecmanDamageTest, FlippedBytesGiveStatus) {
  std::vector<size_t> records = LogRecordOffsets(image_);
  std::mt19937 rng(77);
  for (int i = 0; i < 250; ++i) {
    std::vector<uint8_t> bad = image_;
    size_t at = i < 64 ? size_t(i) * 131 % 8192 : rng() % bad.size();  // meta pages get extra hits
    bad[at] ^= uint8_t(1 + rng() % 255);
    // A damaged last log record looks like a write a crash tore.
    bool inLast = at >= records.back() && at < LogRecordEnd(image_, records.back());
    ReadEverything(bad, "byte " + std::to_string(at) + " flipped", inLast ? 1 : 0);
  }
}

// Damage that keeps a valid checksum: pages re-sealed after a change, as a buggy writer or a
// misdirected write would leave them. Each change to the first leaf of key 1 or of the record
// tree must be reported by the walks that read it, while the other walks read back whole.
struct ResealCase {
  const char* name;
  bool recordTree;  // the record tree's first leaf instead of key 1's
  // Changes the leaf (pgno is its number); returns the number to seal it with.
  std::function<uint32_t(uint8_t* page, uint32_t pgno)> change;
};

uint32_t SetCount(uint8_t* page, uint32_t pgno, uint16_t n) {
  rm::Put16(page + rm::kNodeCount, n);
  return pgno;
}

// Sets the record id at the end of key-tree entry i.
void SetEntryId(uint8_t* page, int i, uint64_t id) {
  const uint8_t* cell = page + rm::Get16(page + rm::kNodeSlots + 2 * i);
  uint8_t* key = page + (cell - page) + 4;
  rm::PutBigEndian64(key + rm::Get16(cell) - 8, id);
}

// The folded key text of key-tree entry i (without its id).
std::string KeyText(const uint8_t* page, int i) {
  const uint8_t* cell = page + rm::Get16(page + rm::kNodeSlots + 2 * i);
  return std::string(reinterpret_cast<const char*>(cell + 4), rm::Get16(cell) - 8);
}

uint64_t EntryId(const uint8_t* page, int i) {
  const uint8_t* cell = page + rm::Get16(page + rm::kNodeSlots + 2 * i);
  return rm::GetBigEndian64(cell + 4 + rm::Get16(cell) - 8);
}

const ResealCase kResealCases[] = {
    {"WrongPageNumber", false, [](uint8_t*, uint32_t pgno) { return pgno + 1; }},
    {"LeafTypedBranch", false,
     [](uint8_t* p, uint32_t pgno) {
       p[rm::kOffType] = rm::kPageBranch;
       return pgno;
     }},
    {"LeafTypedOverflow", false,
     [](uint8_t* p, uint32_t pgno) {
       p[rm::kOffType] = rm::kPageOverflow;
       return pgno;
     }},
    {"LeafTypedFreeList", false,
     [](uint8_t* p, uint32_t pgno) {
       p[rm::kOffType] = rm::kPageFreeList;
       return pgno;
     }},
    {"NoSlots", false, [](uint8_t* p, uint32_t pgno) { return SetCount(p, pgno, 0); }},
    {"OneSlotTooMany", false,
     [](uint8_t* p, uint32_t pgno) {
       return SetCount(p, pgno, rm::Get16(p + rm::kNodeCount) + 1);
     }},
    {"SlotsOverCells", false, [](uint8_t* p, uint32_t pgno) { return SetCount(p, pgno, 2000); }},
    // Id 0 is never given, and keeps the entry first in the leaf.
    {"EntryForMissingRecord", false,
     [](uint8_t* p, uint32_t pgno) {
       SetEntryId(p, 0, 0);
       return pgno;
     }},
    {"EntryForAnotherRecord", false,
     [](uint8_t* p, uint32_t pgno) {
       // A record of a key that sorts after the first entry's, with an id that keeps the first
       // entry below the second.
       int n = rm::Get16(p + rm::kNodeCount);
       uint64_t below = EntryId(p, 1);
       for (int i = n - 1; i > 0; --i) {
         if (KeyText(p, i) != KeyText(p, 0) &&
             (KeyText(p, 1) != KeyText(p, 0) || EntryId(p, i) < below)) {
           SetEntryId(p, 0, EntryId(p, i));
           break;
         }
       }
       return pgno;
     }},
    {"EntryShorterThanAnId", false,
     [](uint8_t* p, uint32_t pgno) {
       rm::Put16(p + rm::Get16(p + rm::kNodeSlots), 4);
       return pgno;
     }},
    {"RecordLeafWrongPageNumber", true, [](uint8_t*, uint32_t pgno) { return pgno + 1; }},
    {"RecordLeafTypedBranch", true,
     [](uint8_t* p, uint32_t pgno) {
       p[rm::kOffType] = rm::kPageBranch;
       return pgno;
     }},
    {"RecordLeafNoSlots", true, [](uint8_t* p, uint32_t pgno) { return SetCount(p, pgno, 0); }},
};

TEST_F(RecmanDamageTest, ResealedPagesGiveStatus) {
  const uint8_t* meta = NewestMeta(image_);
  for (const ResealCase& c : kResealCases) {
    std::vector<uint8_t> bad = image_;
    uint32_t pgno = rm::Get32(meta + (c.recordTree ? rm::kMetaRecordRoot : rm::kMetaKeyRoots));
    while (bad[size_t(pgno) * rm::kPageSize + rm::kOffType] == rm::kPageCountedBranch)
      pgno = rm::Get32(bad.data() + size_t(pgno) * rm::kPageSize + rm::kNodeLeftChild);
    uint8_t* page = bad.data() + size_t(pgno) * rm::kPageSize;
    ASSERT_EQ(page[rm::kOffType], rm::kPageLeaf) << c.name;
    rm::Pager::Seal(c.change(page, pgno), page);
    EXPECT_TRUE(ReadEverything(bad, c.name)) << c.name << ": the damage was not reported";
  }
}

TEST_F(RecmanDamageTest, DamageInsideTheLogIsCorruptATornLastRecordIsNot) {
  std::vector<size_t> records = LogRecordOffsets(image_);
  ASSERT_EQ(records.size(), 20u);
  std::string buf(3072, '\0');
  for (size_t victim : {size_t(0), size_t(9), size_t(19)}) {
    for (size_t within : {size_t(2), size_t(17), size_t(60)}) {  // crc, sequence number, payload
      std::vector<uint8_t> bad = image_;
      bad[records[victim] + within] ^= 0x40;
      FaultFs fs;
      fs.SetBytes(kPath, bad);
      rm::RecordManager m(&fs);
      int32_t h = m.Open(kPath, rm::kModeReadWrite);
      if (victim < 19) {
        EXPECT_EQ(h, -rm::kCorrupt) << "record " << victim << " byte " << within;
        continue;
      }
      // The last record may be a write torn by a crash: the file opens without it.
      ASSERT_GT(h, 0);
      EXPECT_EQ(m.Count(h), 419);
      m.Close(h);
    }
  }
}

TEST_F(RecmanDamageTest, BothMetaPagesDamagedIsCorrupt) {
  std::vector<uint8_t> bad = image_;
  bad[100] ^= 1;
  bad[4096 + 100] ^= 1;
  FaultFs fs;
  fs.SetBytes(kPath, bad);
  rm::RecordManager m(&fs);
  EXPECT_EQ(m.Open(kPath, rm::kModeReadWrite), -rm::kCorrupt);
}

TEST_F(RecmanDamageTest, ForeignFilesAreNotRecordFiles) {
  std::vector<uint8_t> text(20000, 'a');
  std::mt19937 rng(3);
  std::vector<uint8_t> noise(20000);
  for (auto& b : noise) b = uint8_t(rng());
  for (const auto& bytes : {std::vector<uint8_t>{}, text, noise}) {
    FaultFs fs;
    fs.SetBytes(kPath, bytes);
    rm::RecordManager m(&fs);
    EXPECT_EQ(m.Open(kPath, rm::kModeReadWrite), -rm::kNotRecordFile);
  }
}

}  // namespace
}  // namespace rmtest
