// Power cuts inside the checkpoints a short script of writes never reaches: the close that
// drops an empty log and cuts the free pages off the file's end, the checkpoint a full log
// forces on the write that no longer fits, and the close that checkpoints a log over 2 MiB.
// Each case starts from a file image a process left behind (its log replayed on open), cuts
// the power at every write of the action, and checks that recovery gives the old state or,
// for a write, the new one, in every key order, and that the file then takes writes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <vector>

#include "recman/format.h"
#include "tests/native/recman/fault_fs.h"
#include "tests/native/recman/test_util.h"

namespace rmtest {
namespace {

const char kPath[] = "checkpoint.dat";
// Artist -> digest of the whole record (artists are unique here). Records are long, and every
// case reads its file hundreds of times.
using State = std::map<std::string, size_t>;

size_t Digest(const std::string& rec) { return std::hash<std::string>()(rec); }

std::string Artist(const std::string& rec) {
  std::string artist = rec.substr(0, 40);
  return artist.erase(artist.find_last_not_of(' ') + 1);
}

// Song keys on records long enough that a few hundred of them make a file of thousands of
// pages (each record's random tail fills overflow pages).
Layout BigLayout() {
  Layout l = SongLayout();
  l.recordLength = 20000;
  return l;
}

std::string Record(int i, size_t randomBytes) {
  std::string rec(size_t(BigLayout().recordLength), '\0');
  PutFixed(&rec, 0, 40, "Artist " + std::to_string(i));
  PutFixed(&rec, 40, 40, "Title " + std::to_string(i * 7919 % 1000));
  PutFixed(&rec, 80, 40, "Album " + std::to_string(i % 13));
  PutFixed(&rec, 120, 12, "DEABC" + std::to_string(2600000 + i));
  std::mt19937 rng(static_cast<uint32_t>(i));
  for (size_t j = 0; j < randomBytes; ++j) rec[200 + j] = char(rng());
  return rec;
}

// The file's records, read in the order of every key through a fresh read-only handle; fails
// the test when a read fails or the orders disagree, or when records read by ordinal (a score
// spread over each order, and the last) are not the walk's at that place: the branches' entry
// counts must match their leaves after any cut.
State ReadState(rm::RecordManager* m, const char* what) {
  const int32_t len = BigLayout().recordLength;
  State out;
  int32_t h = m->Open(kPath, rm::kModeReadOnly);
  EXPECT_GT(h, 0) << what;
  std::string buf(size_t(len), '\0');
  for (int k = 1; k <= 4 && h > 0; ++k) {
    State seen;
    std::vector<size_t> walk;
    rm::Status s = m->Op(rm::kGetFirst, h, buf.data(), len, nullptr, 0, k);
    for (; s == rm::kOk; s = m->Op(rm::kGetNext, h, buf.data(), len, nullptr, 0, 0)) {
      seen[Artist(buf)] = Digest(buf);
      walk.push_back(Digest(buf));
    }
    EXPECT_EQ(s, rm::kEndOfFile) << what << ", key " << k;
    EXPECT_EQ(seen.size(), walk.size()) << what << ", key " << k << ": a record twice";
    for (uint32_t ordinal : SpreadOrdinals(walk.size(), 20)) {
      uint32_t back = 0;
      EXPECT_EQ(m->Op(rm::kGetByPosition, h, buf.data(), len, &ordinal, 4, k), rm::kOk)
          << what << ", key " << k << ", ordinal " << ordinal;
      EXPECT_EQ(Digest(buf), walk[ordinal]) << what << ", key " << k << ", ordinal " << ordinal;
      EXPECT_EQ(m->Op(rm::kGetPosition, h, &back, 4, nullptr, 0, 0), rm::kOk);
      EXPECT_EQ(back, ordinal) << what << ", key " << k;
    }
    if (k == 1)
      out = std::move(seen);
    else
      EXPECT_TRUE(seen == out) << what << ": key " << k << " disagrees with key 1";
  }
  m->Close(h);
  return out;
}

// The page count the newest meta page of a file image records.
uint32_t MetaPages(const std::vector<uint8_t>& image) {
  const uint8_t* m0 = image.data();
  const uint8_t* m1 = m0 + rm::kPageSize;
  bool second = rm::Get64(m1 + rm::kMetaGeneration) > rm::Get64(m0 + rm::kMetaGeneration);
  return rm::Get32((second ? m1 : m0) + rm::kMetaPages);
}

// A file made by one process that then died: what the disk holds, the records in it, and
// the number of the next record to insert.
struct Image {
  std::vector<uint8_t> bytes;
  State state;
  int next = 0;
};

// How the writing process fills the file.
struct Plan {
  int batch;          // records loaded in one batch (whose checkpoint starts a log) ...
  size_t batchBytes;  // ... each with this many random bytes
  int dropped;        // the last ones deleted again in a second batch: their pages turn free
  int single;         // records then inserted one by one, each a log record ...
  size_t singleBytes;
};

// Runs the plan and lets the process die without closing. The single inserts stop before one
// that would checkpoint (a full log), so the image always ends with a live log.
Image Make(const Plan& plan) {
  FaultFs fs;
  rm::RecordManager m(&fs);
  Layout l = BigLayout();
  Image image;
  EXPECT_EQ(m.Create(kPath, l.definition.data(), int32_t(l.definition.size())), rm::kOk);
  int32_t h = m.Open(kPath, rm::kModeReadWrite);
  EXPECT_EQ(m.BeginBatch(h), rm::kOk);
  std::string buf(size_t(l.recordLength), '\0');
  for (int i = 0; i < plan.batch; ++i) {
    std::string rec = Record(i, plan.batchBytes);
    EXPECT_EQ(m.Op(rm::kInsert, h, rec.data(), l.recordLength, nullptr, 0, 0), rm::kOk);
    image.state["Artist " + std::to_string(i)] = Digest(rec);
  }
  EXPECT_EQ(m.CommitBatch(h), rm::kOk);
  EXPECT_EQ(m.BeginBatch(h), rm::kOk);
  for (int i = plan.batch - plan.dropped; i < plan.batch; ++i) {
    std::string artist = "Artist " + std::to_string(i);
    EXPECT_EQ(m.Op(rm::kGetEqual, h, buf.data(), l.recordLength, artist.data(),
                   int32_t(artist.size()), 1),
              rm::kOk);
    EXPECT_EQ(m.Op(rm::kDelete, h, nullptr, 0, nullptr, 0, 0), rm::kOk);
    image.state.erase(artist);
  }
  EXPECT_EQ(m.CommitBatch(h), rm::kOk);
  for (int i = plan.batch; i < plan.batch + plan.single; ++i) {
    int64_t syncs = fs.syncs;
    std::string rec = Record(i, plan.singleBytes);
    EXPECT_EQ(m.Op(rm::kInsert, h, rec.data(), l.recordLength, nullptr, 0, 0), rm::kOk);
    if (fs.syncs - syncs > 1) {  // this one checkpointed: the image stops before it
      Plan shorter = plan;
      shorter.single = i - plan.batch;
      return Make(shorter);
    }
    image.state["Artist " + std::to_string(i)] = Digest(rec);
  }
  image.bytes = fs.Durable(kPath);
  image.next = plan.batch + plan.single;
  return image;
}

// What the case does on the reopened image: open, maybe insert the image's next record (its
// random tail as long as `bytes`), close.
struct Action {
  bool insert = false;
  size_t bytes = 0;

  void Run(rm::RecordManager* m, const Image& image) const {
    int32_t h = m->Open(kPath, rm::kModeReadWrite);
    ASSERT_GT(h, 0);
    if (insert) {
      std::string rec = Record(image.next, bytes);
      m->Op(rm::kInsert, h, rec.data(), BigLayout().recordLength, nullptr, 0, 0);
    }
    m->Close(h);
  }
};

struct CheckpointCase {
  const char* name;
  Plan plan;
  Action action;
  // Cuts at every stride-th write and at each of the last eight (free-list pages, meta pages).
  // The long log's checkpoint writes some 600 pages of one kind; each run copies its 11 MB file.
  int64_t stride;
  // Checks on a run without faults that the case reaches the path it is named for.
  std::function<void(const FaultFs& after, uint32_t pagesBefore, uint32_t pagesAfter)> reaches;
};

class RecmanCheckpointCrashTest : public ::testing::TestWithParam<CheckpointCase> {};

TEST_P(RecmanCheckpointCrashTest, EveryWriteCutLeavesOldOrNewState) {
  const CheckpointCase& c = GetParam();
  const Image image = Make(c.plan);
  State neu = image.state;
  if (c.action.insert)
    neu["Artist " + std::to_string(image.next)] = Digest(Record(image.next, c.action.bytes));

  int64_t total;
  {  // A run without faults: how many writes the action makes, and that it reaches its path.
    FaultFs fs;
    fs.SetBytes(kPath, image.bytes);
    rm::RecordManager m(&fs);
    c.action.Run(&m, image);
    total = fs.writes;
    c.reaches(fs, MetaPages(image.bytes), MetaPages(fs.Durable(kPath)));
    ASSERT_TRUE(ReadState(&m, "without faults") == neu);
  }
  ASSERT_GE(total, 2);

  const double keep[] = {0.0, 0.5, 1.0};  // share of unsynced writes that reach the disk anyway
  std::mt19937 rng(99);
  for (int64_t cut = 0; cut < total; ++cut) {
    if (cut % c.stride != 0 && cut < total - 8) continue;
    double keepChance = keep[cut % 3];
    SCOPED_TRACE("power cut at write " + std::to_string(cut) + " of " + std::to_string(total) +
                 ", unsynced kept " + std::to_string(keepChance));
    FaultFs fs;
    fs.SetBytes(kPath, image.bytes);
    fs.crashAtWrite = cut;
    {
      rm::RecordManager m(&fs);
      c.action.Run(&m, image);
    }
    fs.PowerCut(&rng, keepChance, keepChance > 0);

    rm::RecordManager after(&fs);
    State recovered = ReadState(&after, "recovered");
    ASSERT_TRUE(recovered == image.state || recovered == neu)
        << "recovered " << recovered.size() << " records of " << image.state.size() << " or "
        << neu.size();
    int32_t h = after.Open(kPath, rm::kModeReadWrite);
    ASSERT_GT(h, 0);
    std::string extra = Record(9999, 10);
    ASSERT_EQ(after.Op(rm::kInsert, h, extra.data(), BigLayout().recordLength, nullptr, 0, 0),
              rm::kOk);
    after.Close(h);
    recovered["Artist 9999"] = Digest(extra);
    ASSERT_TRUE(ReadState(&after, "after a write past the recovery") == recovered);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Checkpoints, RecmanCheckpointCrashTest,
    ::testing::Values(
        // A batch's checkpoint leaves an empty log at the file's end: the close drops it,
        // records the shorter file in a second meta page and cuts the file.
        CheckpointCase{"CloseDropsLogAndCutsTail",
                       {40, 3000, 30, 0, 0},
                       {},
                       1,
                       [](const FaultFs& after, uint32_t before, uint32_t now) {
                         EXPECT_LT(now, before) << "the close gives back the file's tail";
                         EXPECT_GE(after.syncs, 4) << "two checkpoints";
                       }},
        // A 64-page log filled by single writes: the next write checkpoints instead.
        CheckpointCase{"FullLogForcesCheckpoint",
                       {10, 100, 0, 1000, 3000},
                       {true, 3000},
                       1,
                       [](const FaultFs& after, uint32_t, uint32_t) {
                         EXPECT_GE(after.syncs, 2) << "the insert checkpoints";
                       }},
        // A file of over 2048 pages (mostly free) gets a log extent above 2 MiB; a close with
        // more than 2 MiB in it checkpoints it.
        CheckpointCase{"CloseCheckpointsLongLog",
                       {450, 19000, 450, 115, 19000},
                       {},
                       16,
                       [](const FaultFs& after, uint32_t, uint32_t) {
                         EXPECT_GE(after.syncs, 2) << "the close checkpoints";
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rmtest
