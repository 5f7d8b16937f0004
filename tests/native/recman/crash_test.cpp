// Crash tests: a short script of writes (single durable writes, a batch, a close and a
// reopen, records large enough for overflow pages) is cut by a power failure at every one of
// its file writes, with the unsynced writes dropped or partly kept and the write in flight
// torn. After recovery the file must hold exactly the state after the last acknowledged
// write, or that plus the write in flight, in every key order; and it must accept writes.
// A second pass fails single writes, or single syncs after they landed their data, without a
// crash and checks that failed writes left nothing behind; a third fills the disk.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

#include "tests/native/recman/fault_fs.h"
#include "tests/native/recman/test_util.h"

namespace rmtest {
namespace {

const char kPath[] = "crash.dat";
using State = std::map<std::string, std::string>;  // artist -> record (artists are unique here)

std::string Song(const std::string& artist, const std::string& title, int notesLen, uint32_t seed) {
  std::string rec(3072, '\0');
  PutFixed(&rec, 0, 40, artist);
  PutFixed(&rec, 40, 40, title);
  PutFixed(&rec, 80, 40, "Album " + title.substr(0, 3));
  PutFixed(&rec, 120, 12, "");
  std::mt19937 rng(seed);
  for (int i = 0; i < notesLen; ++i) rec[size_t(652 + i)] = char('a' + rng() % 26);
  return rec;
}

// Runs the script; acked is the state every acknowledged write leads to, inflight the state
// the failed write would have led to (when one failed). Stops at the first failure when
// stopOnFailure, otherwise goes on with the failed write left out of acked.
struct Script {
  rm::RecordManager* m;
  bool stopOnFailure;
  State acked;
  std::optional<State> inflight;
  bool stopped = false;

  // Applies one write; returns false once the script should stop.
  bool Write(int32_t h, int op, const std::string& artist, const std::string* rec) {
    if (stopped) return false;
    State next = acked;
    std::string buf(3072, '\0');
    if (op != rm::kInsert) {
      rm::Status s =
          m->Op(rm::kGetEqual, h, buf.data(), 3072, artist.data(), int32_t(artist.size()), 1);
      if (s == rm::kKeyNotFound) return true;  // an earlier failed insert: nothing to change
      EXPECT_EQ(s, rm::kOk);
    }
    if (op == rm::kDelete)
      next.erase(artist);
    else
      next[artist] = *rec;
    rm::Status s =
        m->Op(op, h, rec ? const_cast<char*>(rec->data()) : nullptr, rec ? 3072 : 0, nullptr, 0, 0);
    if (s == rm::kOk)
      acked = next;
    else
      Fail(next);
    return !stopped;
  }

  void Fail(const State& next) {
    if (stopOnFailure) {
      inflight = next;
      stopped = true;
    }
  }

  void Run() {
    Layout song = SongLayout();
    int32_t h = m->Open(kPath, rm::kModeReadWrite);
    ASSERT_GT(h, 0);
    std::vector<std::string> recs;
    for (int i = 0; i < 6; ++i) {
      recs.push_back(Song("Artist " + std::to_string(i), "Title " + std::to_string(9 - i),
                          i == 3 ? 2000 : 40, uint32_t(i)));
      if (!Write(h, rm::kInsert, "Artist " + std::to_string(i), &recs.back())) return m->Close(h);
    }
    // A batch: five inserts made durable together.
    ASSERT_EQ(m->BeginBatch(h), rm::kOk);
    State batch = acked;
    for (int i = 6; i < 11; ++i) {
      std::string rec =
          Song("Artist " + std::to_string(i), "Batch " + std::to_string(i), 100, uint32_t(i));
      ASSERT_EQ(m->Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
      batch["Artist " + std::to_string(i)] = rec;
    }
    if (m->CommitBatch(h) == rm::kOk)
      acked = batch;
    else
      Fail(batch);
    if (stopped) return m->Close(h);
    std::string changed = Song("Artist 2", "Changed", 1500, 77);
    if (!Write(h, rm::kUpdate, "Artist 2", &changed) || !Write(h, rm::kDelete, "Artist 4", nullptr))
      return m->Close(h);
    m->Close(h);  // the final checkpoint
    h = m->Open(kPath, rm::kModeReadWrite);
    ASSERT_GT(h, 0);
    std::string late = Song("Artist 20", "Late", 10, 20);
    std::string small = Song("Artist 3", "Smaller", 5, 3);
    if (Write(h, rm::kInsert, "Artist 20", &late) && Write(h, rm::kUpdate, "Artist 3", &small))
      Write(h, rm::kDelete, "Artist 0", nullptr);
    m->Close(h);
  }
};

// Reads every key order of the file and compares with state.
void ExpectState(rm::RecordManager* m, const State& state, const char* what) {
  std::vector<std::vector<std::string>> dump;
  ASSERT_TRUE(DumpByKeys(m, kPath, SongLayout(), &dump)) << what;
  for (size_t k = 0; k < dump.size(); ++k) {
    State seen;
    for (const auto& rec : dump[k])
      seen[rec.substr(0, 40).erase(rec.substr(0, 40).find_last_not_of(' ') + 1)] = rec;
    EXPECT_EQ(dump[k].size(), state.size()) << what << ", key " << k + 1;
    EXPECT_TRUE(seen == state) << what << ", key " << k + 1;
  }
}

void CreateSongFile(FaultFs* fs) {
  rm::RecordManager m(fs);
  Layout song = SongLayout();
  ASSERT_EQ(m.Create(kPath, song.definition.data(), int32_t(song.definition.size())), rm::kOk);
}

// Writes (or, with syncs, sync calls) the script makes when nothing fails.
int64_t CountWrites(bool syncs = false) {
  FaultFs fs;
  CreateSongFile(&fs);
  int64_t before = syncs ? fs.syncs : fs.writes;
  rm::RecordManager m(&fs);
  Script script{&m, true, {}, {}};
  script.Run();
  EXPECT_FALSE(script.stopped);
  return (syncs ? fs.syncs : fs.writes) - before;
}

struct CutCase {
  const char* name;
  double keepChance;  // share of unsynced writes that reach the disk anyway
  bool tear;          // the write in flight lands partly
};

class RecmanCrashTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(RecmanCrashTest, EveryWriteCutLeavesOldOrNewState) {
  const int64_t total = CountWrites();
  ASSERT_GT(total, 10);
  std::mt19937 rng(1234);
  for (int64_t cut = 0; cut < total; ++cut) {
    SCOPED_TRACE("power cut at write " + std::to_string(cut));
    FaultFs fs;
    CreateSongFile(&fs);
    fs.crashAtWrite = fs.writes + cut;
    Script script{nullptr, true, {}, {}};
    {
      rm::RecordManager m(&fs);
      script.m = &m;
      script.Run();
    }  // the dying process: its closing writes fail too
    fs.PowerCut(&rng, GetParam().keepChance, GetParam().tear);

    rm::RecordManager after(&fs);
    std::vector<std::vector<std::string>> dump;
    ASSERT_TRUE(DumpByKeys(&after, kPath, SongLayout(), &dump));
    State recovered;
    for (const auto& rec : dump[0]) {
      std::string artist = rec.substr(0, 40);
      recovered[artist.erase(artist.find_last_not_of(' ') + 1)] = rec;
    }
    bool old = recovered == script.acked;
    bool neu = script.inflight && recovered == *script.inflight;
    ASSERT_TRUE(old || neu) << "recovered " << recovered.size() << " records, acknowledged "
                            << script.acked.size();
    ExpectState(&after, recovered, "every key agrees");

    // The recovered file takes new writes and keeps them.
    int32_t h = after.Open(kPath, rm::kModeReadWrite);
    ASSERT_GT(h, 0);
    std::string extra = Song("Artist 99", "After", 30, 99);
    ASSERT_EQ(after.Op(rm::kInsert, h, extra.data(), 3072, nullptr, 0, 0), rm::kOk);
    after.Close(h);
    recovered["Artist 99"] = extra;
    ExpectState(&after, recovered, "after a write past the recovery");
  }
}

INSTANTIATE_TEST_SUITE_P(Cuts, RecmanCrashTest,
                         ::testing::Values(CutCase{"UnsyncedDropped", 0.0, false},
                                           CutCase{"SomeUnsyncedKeptTorn", 0.5, true},
                                           CutCase{"AllUnsyncedKeptTorn", 1.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs the script once for each of its writes (or, with syncs, its syncs), failing that one;
// the script goes on after the failure and closes cleanly. The file must hold only what was
// acknowledged, live and after reopening in a fresh engine.
void FailEachInTurn(bool syncs) {
  const int64_t total = CountWrites(syncs);
  for (int64_t fail = 0; fail < total; ++fail) {
    SCOPED_TRACE((syncs ? "failed sync " : "failed write ") + std::to_string(fail));
    FaultFs fs;
    CreateSongFile(&fs);
    (syncs ? fs.failSync : fs.failWrite) = (syncs ? fs.syncs : fs.writes) + fail;
    rm::RecordManager m(&fs);
    Script script{&m, false, {}, {}};
    script.Run();
    ExpectState(&m, script.acked, "after the script");
    rm::RecordManager reopened(&fs);
    ExpectState(&reopened, script.acked, "in a fresh engine");
  }
}

TEST(RecmanFailedWrite, FailedWriteLeavesNothingAndLaterWritesWork) { FailEachInTurn(false); }

// A sync that lands the writes and reports failure anyway.
TEST(RecmanFailedWrite, FailedSyncLeavesNothingAndLaterWritesWork) { FailEachInTurn(true); }

TEST(RecmanDiskFull, WritesFailWithDiskFullAndKeepAcknowledgedData) {
  FaultFs fs;
  CreateSongFile(&fs);
  rm::RecordManager m(&fs);
  int32_t h = m.Open(kPath, rm::kModeReadWrite);
  ASSERT_GT(h, 0);
  fs.diskLimit = 200 * 1024;
  State acked;
  rm::Status s = rm::kOk;
  for (int i = 0; i < 5000 && s == rm::kOk; ++i) {
    std::string artist = "Artist " + std::to_string(i);
    std::string rec = Song(artist, "Title", 300, uint32_t(i));
    s = m.Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0);
    if (s == rm::kOk) acked[artist] = rec;
  }
  ASSERT_EQ(s, rm::kDiskFull);
  ExpectState(&m, acked, "when the disk is full");
  fs.diskLimit = UINT64_MAX;
  std::string rec = Song("Artist X", "Room again", 10, 1);
  ASSERT_EQ(m.Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  acked["Artist X"] = rec;
  m.Close(h);
  ExpectState(&m, acked, "after space came back");
}

}  // namespace
}  // namespace rmtest

namespace rmtest {
namespace {

// After a checkpoint the log restarts at its first byte, over records of the previous
// generation. Deletes give records of one size, so an old record sits exactly where the next
// new one would start, with the next sequence number: only its generation tells it apart.
TEST(RecmanLogReplay, IgnoresRecordsOfAnOlderGeneration) {
  FaultFs fs;
  CreateSongFile(&fs);
  rm::RecordManager m(&fs);
  int32_t h = m.Open(kPath, rm::kModeReadWrite);
  ASSERT_EQ(m.BeginBatch(h), rm::kOk);
  for (int i = 0; i < 20; ++i) {
    std::string rec = Song("Artist " + std::to_string(i), "T", 10, uint32_t(i));
    ASSERT_EQ(m.Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  }
  ASSERT_EQ(m.CommitBatch(h), rm::kOk);
  std::string buf(3072, '\0');
  auto deleteFirst = [&] {
    ASSERT_EQ(m.Op(rm::kGetFirst, h, buf.data(), 3072, nullptr, 0, 1), rm::kOk);
    ASSERT_EQ(m.Op(rm::kDelete, h, nullptr, 0, nullptr, 0, 0), rm::kOk);
  };
  for (int i = 0; i < 10; ++i) deleteFirst();
  ASSERT_EQ(m.BeginBatch(h), rm::kOk);
  ASSERT_EQ(m.CommitBatch(h), rm::kOk);  // a checkpoint: the log starts over
  for (int i = 0; i < 3; ++i) deleteFirst();

  FaultFs after;  // the process stops here; its file as the disk holds it
  after.SetBytes(kPath, fs.Bytes(kPath));
  rm::RecordManager reopened(&after);
  int32_t h2 = reopened.Open(kPath, rm::kModeReadOnly);
  ASSERT_GT(h2, 0);
  EXPECT_EQ(reopened.Count(h2), 7);
  reopened.Close(h2);
  m.Close(h);
}

}  // namespace
}  // namespace rmtest
