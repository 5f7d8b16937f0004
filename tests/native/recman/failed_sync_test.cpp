// Writes whose sync fails. The file layer lands the write's bytes on the disk and then reports
// the sync as failed, so the disk may hold a complete log record or meta page of a write the
// caller was told had failed. Whatever happens next - the process dies at once, the caller
// retries, the file is closed and reopened - the file must show the state before that write.
// When not even the wiping of such a write can be synced, writes are refused until reopening.
#include <gtest/gtest.h>

#include <map>

#include "tests/native/recman/fault_fs.h"
#include "tests/native/recman/test_util.h"

namespace rmtest {
namespace {

const char kPath[] = "sync.dat";
using State = std::map<std::string, std::string>;  // artist -> record

std::string Song(const std::string& artist, const std::string& title) {
  std::string rec(3072, '\0');
  PutFixed(&rec, 0, 40, artist);
  PutFixed(&rec, 40, 40, title);
  PutFixed(&rec, 80, 40, "Album");
  PutFixed(&rec, 120, 12, "");
  return rec;
}

// The file's records by artist, read in every key order; fails the test when the orders
// disagree with each other.
State ReadState(rm::RecordManager* m, const char* what) {
  std::vector<std::vector<std::string>> dump;
  State out;
  EXPECT_TRUE(DumpByKeys(m, kPath, SongLayout(), &dump)) << what;
  for (size_t k = 0; k < dump.size(); ++k) {
    State seen;
    for (const auto& rec : dump[k]) {
      std::string artist = rec.substr(0, 40);
      seen[artist.erase(artist.find_last_not_of(' ') + 1)] = rec;
    }
    EXPECT_EQ(dump[k].size(), seen.size()) << what << ", key " << k + 1 << ": a record twice";
    if (k == 0)
      out = seen;
    else
      EXPECT_TRUE(seen == out) << what << ": key " << k + 1 << " disagrees with key 1";
  }
  return out;
}

enum class Write { kInsert, kUpdate, kDelete, kBatch };

struct SyncCase {
  const char* name;
  Write write;
  bool logged;  // the file has a commit log, so a single write is one log record and one sync
};

class RecmanFailedSyncTest : public ::testing::TestWithParam<SyncCase> {
 protected:
  // A song file of three songs loaded in a batch and closed, so it has no log and its next
  // single write is made durable by a checkpoint. With `logged`, one more session writes two
  // songs (the first starts a log, the second is a log record the close leaves in place).
  void MakeFile(FaultFs* fs) {
    rm::RecordManager m(fs);
    Layout song = SongLayout();
    ASSERT_EQ(m.Create(kPath, song.definition.data(), int32_t(song.definition.size())), rm::kOk);
    int32_t h = m.Open(kPath, rm::kModeReadWrite);
    ASSERT_GT(h, 0);
    ASSERT_EQ(m.BeginBatch(h), rm::kOk);
    for (int i = 0; i < 3; ++i) Insert(&m, h, "Artist " + std::to_string(i));
    ASSERT_EQ(m.CommitBatch(h), rm::kOk);
    m.Close(h);
    if (!GetParam().logged) return;
    h = m.Open(kPath, rm::kModeReadWrite);
    for (int i = 3; i < 5; ++i) Insert(&m, h, "Artist " + std::to_string(i));
    m.Close(h);
  }

  void Insert(rm::RecordManager* m, int32_t h, const std::string& artist) {
    std::string rec = Song(artist, "First");
    ASSERT_EQ(m->Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
    state_[artist] = rec;
  }

  // Carries out the case's write through handle h; *after receives the state it leads to.
  // Update and Delete act on "Artist 1", which h has just read.
  rm::Status DoWrite(rm::RecordManager* m, int32_t h, State* after) {
    *after = state_;
    std::string rec = Song("Artist 1", "Changed");
    std::string added = Song("Artist 9", "Added");
    switch (GetParam().write) {
      case Write::kInsert:
        (*after)["Artist 9"] = added;
        return m->Op(rm::kInsert, h, added.data(), 3072, nullptr, 0, 0);
      case Write::kUpdate:
        (*after)["Artist 1"] = rec;
        return m->Op(rm::kUpdate, h, rec.data(), 3072, nullptr, 0, 0);
      case Write::kDelete:
        after->erase("Artist 1");
        return m->Op(rm::kDelete, h, nullptr, 0, nullptr, 0, 0);
      case Write::kBatch: {
        rm::Status s = m->BeginBatch(h);
        if (s != rm::kOk) return s;
        (*after)["Artist 9"] = added;
        (*after)["Artist 1"] = rec;
        EXPECT_EQ(m->Op(rm::kInsert, h, added.data(), 3072, nullptr, 0, 0), rm::kOk);
        EXPECT_EQ(m->Op(rm::kGetEqual, h, rec.data(), 3072, "Artist 1", 8, 1), rm::kOk);
        rec = Song("Artist 1", "Changed");
        EXPECT_EQ(m->Op(rm::kUpdate, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
        return m->CommitBatch(h);
      }
    }
    return rm::kBadOperation;
  }

  // Opens the file and reads "Artist 1", so that Update and Delete have a current record.
  int32_t OpenAtArtist1(rm::RecordManager* m) {
    int32_t h = m->Open(kPath, rm::kModeReadWrite);
    EXPECT_GT(h, 0);
    std::string buf(3072, '\0');
    EXPECT_EQ(m->Op(rm::kGetEqual, h, buf.data(), 3072, "Artist 1", 8, 1), rm::kOk);
    return h;
  }

  // Syncs the case's write takes when nothing fails.
  int64_t SyncsOfWrite() {
    FaultFs fs;
    MakeFile(&fs);
    rm::RecordManager m(&fs);
    int32_t h = OpenAtArtist1(&m);
    int64_t before = fs.syncs;
    State after;
    EXPECT_EQ(DoWrite(&m, h, &after), rm::kOk);
    int64_t n = fs.syncs - before;
    m.Close(h);
    return n;
  }

  State state_;
};

TEST_P(RecmanFailedSyncTest, FailedWriteNeverComesBack) {
  const int64_t syncs = SyncsOfWrite();
  ASSERT_GE(syncs, 1);
  // failSyncs 2: the sync of whatever wipes the failed write fails too.
  for (int64_t failSyncs : {1, 2}) {
    for (int64_t k = 0; k < syncs; ++k) {
      SCOPED_TRACE("sync " + std::to_string(k) + " of " + std::to_string(syncs) + " fails, " +
                   std::to_string(failSyncs) + " in a row");
      // The last sync is the write's commit point: failing it leaves a complete write on disk.
      bool wipeFails = failSyncs == 2 && k == syncs - 1;
      FaultFs fs;
      state_.clear();
      MakeFile(&fs);
      const State before = state_;
      rm::RecordManager m(&fs);
      int32_t h = OpenAtArtist1(&m);
      fs.failSync = fs.syncs + k;
      fs.failSyncs = failSyncs;
      State after;
      EXPECT_NE(DoWrite(&m, h, &after), rm::kOk);
      if (GetParam().write == Write::kBatch) m.AbortBatch(h);
      fs.failSync = -1;
      EXPECT_TRUE(ReadState(&m, "read at once") == before);

      {  // The process dies here: the disk as it is.
        FaultFs died;
        died.SetBytes(kPath, fs.Durable(kPath));
        rm::RecordManager reopened(&died);
        EXPECT_TRUE(ReadState(&reopened, "after dying") == before);
      }

      // A retry is written once, or refused while the failed write may still be on disk.
      State expected = before;
      if (GetParam().write != Write::kInsert && GetParam().write != Write::kBatch) {
        std::string buf(3072, '\0');
        ASSERT_EQ(m.Op(rm::kGetEqual, h, buf.data(), 3072, "Artist 1", 8, 1), rm::kOk);
      }
      rm::Status retry = DoWrite(&m, h, &after);
      if (wipeFails) {
        EXPECT_EQ(retry, rm::kWritesRefused);
        if (GetParam().write == Write::kBatch) m.AbortBatch(h);
      } else {
        EXPECT_EQ(retry, rm::kOk);
        expected = after;
      }
      EXPECT_TRUE(ReadState(&m, "after the retry") == expected);
      m.Close(h);

      rm::RecordManager fresh(&fs);
      EXPECT_TRUE(ReadState(&fresh, "reopened after a clean close") == expected);
      int32_t h2 = fresh.Open(kPath, rm::kModeReadWrite);
      std::string rec = Song("Artist 10", "Reopened");
      EXPECT_EQ(fresh.Op(rm::kInsert, h2, rec.data(), 3072, nullptr, 0, 0), rm::kOk)
          << "writes work again once the file is reopened";
      fresh.Close(h2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, RecmanFailedSyncTest,
                         ::testing::Values(SyncCase{"InsertLogged", Write::kInsert, true},
                                           SyncCase{"UpdateLogged", Write::kUpdate, true},
                                           SyncCase{"DeleteLogged", Write::kDelete, true},
                                           SyncCase{"InsertCheckpoint", Write::kInsert, false},
                                           SyncCase{"UpdateCheckpoint", Write::kUpdate, false},
                                           SyncCase{"DeleteCheckpoint", Write::kDelete, false},
                                           SyncCase{"BatchCommit", Write::kBatch, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rmtest
