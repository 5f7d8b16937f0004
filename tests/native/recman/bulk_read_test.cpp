// The bulk read (GetMany) on a real song file: in every key order, both ways, whatever the
// number asked per call and the bytes kept per record, it hands out what Get First/Last and
// Get Next/Previous would, leaves the last record current, names each record by one number in
// every order, and goes on from a position a keyed read left. Damaged files are covered with
// the step walks in damage_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <map>
#include <set>

#include "store/song_store.h"
#include "tests/native/recman/test_util.h"

namespace rmtest {
namespace {

const char kPath[] = "bulk.dat";

class RecmanBulkReadTest : public ::testing::Test {
 protected:
  // 300 songs with many equal artists (duplicates in insertion order), some long records
  // (overflow pages), a change and some deletes, and writes left in the log.
  void SetUp() override {
    std::remove(kPath);
    Layout song = SongLayout();
    ASSERT_EQ(m_.Create(kPath, song.definition.data(), int32_t(song.definition.size())), rm::kOk);
    h_ = m_.Open(kPath, rm::kModeReadWrite);
    ASSERT_GT(h_, 0);
    std::mt19937 rng(3);
    ASSERT_EQ(m_.BeginBatch(h_), rm::kOk);
    for (int i = 0; i < 300; ++i) {
      if (i == 250) {
        ASSERT_EQ(m_.CommitBatch(h_), rm::kOk);
      }
      std::string rec(3072, '\0');
      PutFixed(&rec, 0, 40, "Artist " + std::to_string(rng() % 9));
      PutFixed(&rec, 40, 40, "Title " + std::to_string(rng() % 1000));
      PutFixed(&rec, 80, 40, i % 3 ? "Album" : "\xC9t\xE9");
      PutFixed(&rec, 120, 12, "GBABC" + std::to_string(2600000 + (i * 7919) % 300));
      for (int j = 0, n = i % 41 == 0 ? 2500 : 40; j < n; ++j)
        rec[size_t(200 + j)] = char('a' + (i + j) % 26);
      ASSERT_EQ(m_.Op(rm::kInsert, h_, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
    }
    std::string rec(3072, '\0');
    ASSERT_EQ(m_.Op(rm::kGetFirst, h_, rec.data(), 3072, nullptr, 0, 2), rm::kOk);
    PutFixed(&rec, 0, 40, "Zed");
    ASSERT_EQ(m_.Op(rm::kUpdate, h_, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
    for (int i = 0; i < 5; ++i) {
      ASSERT_EQ(m_.Op(rm::kGetLast, h_, rec.data(), 3072, nullptr, 0, 1 + i % 4), rm::kOk);
      ASSERT_EQ(m_.Op(rm::kDelete, h_, nullptr, 0, nullptr, 0, 0), rm::kOk);
    }
  }
  void TearDown() override {
    m_.Close(h_);
    std::remove(kPath);
  }

  // The records of key k's order as the step walk reads them, and their count.
  std::vector<std::string> StepWalk(int k, bool forward) {
    std::vector<std::string> out;
    std::string rec(3072, '\0');
    int32_t h = m_.Open(kPath, rm::kModeReadOnly);
    rm::Status s = m_.Op(forward ? rm::kGetFirst : rm::kGetLast, h, rec.data(), 3072, nullptr, 0, k);
    for (; s == rm::kOk; s = m_.Op(forward ? rm::kGetNext : rm::kGetPrev, h, rec.data(), 3072,
                                   nullptr, 0, k))
      out.push_back(rec);
    EXPECT_EQ(s, rm::kEndOfFile);
    m_.Close(h);
    return out;
  }

  rm::RecordManager m_;
  int32_t h_ = 0;
};

TEST_F(RecmanBulkReadTest, EveryOrderBothWaysAsTheStepWalkReadsIt) {
  struct Case {
    int perCall;
    int32_t bytes;  // kept per record
  };
  const Case cases[] = {{1, 3072}, {7, 3072}, {1000, 3072}, {64, 132}, {33, 3100}, {50, 0}};
  for (int k = 1; k <= 4; ++k) {
    for (bool forward : {true, false}) {
      const std::vector<std::string> steps = StepWalk(k, forward);
      ASSERT_EQ(steps.size(), 295u);
      std::vector<uint64_t> reference;  // the numbers of a whole-record walk
      for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(k) + (forward ? " up" : " down") + ", " +
                     std::to_string(c.perCall) + " per call of " + std::to_string(c.bytes));
        const int32_t h = m_.Open(kPath, rm::kModeReadOnly);
        std::vector<uint8_t> buf(size_t(c.perCall) * size_t(c.bytes) + 1, 0xEE);
        std::vector<uint64_t> numbers(size_t(c.perCall));
        std::vector<uint64_t> all;
        size_t at = 0;
        int op = forward ? rm::kGetFirst : rm::kGetLast;
        rm::Status s = rm::kOk;
        while (s == rm::kOk) {
          int32_t n = c.perCall;
          s = m_.GetMany(op, h, buf.data(), c.bytes, numbers.data(), &n, k);
          ASSERT_TRUE(s == rm::kOk || s == rm::kEndOfFile) << s;
          ASSERT_EQ(s == rm::kOk, n == c.perCall);
          for (int32_t i = 0; i < n; ++i, ++at) {
            ASSERT_LT(at, steps.size());
            const size_t kept = std::min<size_t>(size_t(c.bytes), 3072);
            const std::string got(reinterpret_cast<char*>(buf.data()) + size_t(i) * size_t(c.bytes),
                                  kept);
            ASSERT_EQ(got, steps[at].substr(0, kept)) << "record " << at;
            for (size_t b = kept; b < size_t(c.bytes); ++b)
              ASSERT_EQ(buf[size_t(i) * size_t(c.bytes) + b], 0) << "padding of " << at;
            all.push_back(numbers[size_t(i)]);
          }
          ASSERT_EQ(buf.back(), 0xEE) << "written past the records asked for";
          op = forward ? rm::kGetNext : rm::kGetPrev;
          // The last record read is current: a single step goes on from it.
          if (s == rm::kOk && at < steps.size()) {
            std::string rec(3072, '\0');
            ASSERT_EQ(m_.Op(op, h, rec.data(), 3072, nullptr, 0, k), rm::kOk);
            ASSERT_EQ(rec, steps[at]);
            ++at;
            all.push_back(0);  // not numbered: left out of the comparison below
          }
        }
        EXPECT_EQ(at, steps.size());
        m_.Close(h);
        if (reference.empty()) {
          reference = all;
          // Each record has a number of its own.
          std::set<uint64_t> distinct(all.begin(), all.end());
          distinct.erase(0);
          EXPECT_EQ(distinct.size(), std::count_if(all.begin(), all.end(),
                                                   [](uint64_t x) { return x != 0; }));
        } else {
          for (size_t i = 0; i < all.size(); ++i)
            if (all[i] && reference[i]) {
              EXPECT_EQ(all[i], reference[i]) << "number of " << i;
            }
        }
      }
    }
  }
}

TEST_F(RecmanBulkReadTest, NumbersNameTheSameSongInEveryOrderAndAfterAnUpdate) {
  std::map<uint64_t, std::string> byNumber;
  for (int k = 1; k <= 4; ++k) {
    std::vector<uint8_t> buf(400 * 3072);
    std::vector<uint64_t> numbers(400);
    int32_t n = 400;
    ASSERT_EQ(m_.GetMany(rm::kGetFirst, h_, buf.data(), 3072, numbers.data(), &n, k),
              rm::kEndOfFile);
    ASSERT_EQ(n, 295);
    for (int32_t i = 0; i < n; ++i) {
      const std::string rec(reinterpret_cast<char*>(buf.data()) + size_t(i) * 3072, 3072);
      auto [it, added] = byNumber.emplace(numbers[size_t(i)], rec);
      if (!added) {
        EXPECT_EQ(it->second, rec) << "key " << k << ", record " << i;
      }
    }
  }
  EXPECT_EQ(byNumber.size(), 295u);

  // An update of the song a bulk read left current keeps its number; the order follows it.
  std::vector<uint64_t> numbers(2);
  std::vector<uint8_t> buf(2 * 3072);
  int32_t n = 1;
  ASSERT_EQ(m_.GetMany(rm::kGetFirst, h_, buf.data(), 3072, numbers.data(), &n, 2), rm::kOk);
  const uint64_t changed = numbers[0];
  std::string rec(reinterpret_cast<char*>(buf.data()), 3072);
  PutFixed(&rec, 0, 40, "Aaron");
  ASSERT_EQ(m_.Op(rm::kUpdate, h_, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  n = 1;
  ASSERT_EQ(m_.GetMany(rm::kGetFirst, h_, buf.data(), 3072, numbers.data(), &n, 1), rm::kOk);
  EXPECT_EQ(numbers[0], changed);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), 5), "Aaron");

  // Get Next on from a keyed read: the songs after it.
  ASSERT_EQ(m_.Op(rm::kGetEqual, h_, rec.data(), 3072, "Aaron", 5, 1), rm::kOk);
  n = 2;
  ASSERT_EQ(m_.GetMany(rm::kGetNext, h_, buf.data(), 3072, nullptr, &n, 0), rm::kOk);
  const std::vector<std::string> steps = StepWalk(1, true);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), 3072), steps[1]);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()) + 3072, 3072), steps[2]);
}

// A home of songs that offers only single operations, over the real engine: the store
// interface's own bulk read, one step per song, must hand out what the engine's does.
class StepOnlyStore : public store::SongStore {
 public:
  StepOnlyStore(rm::RecordManager* m, const char* path) : m_(m), path_(path) {}
  int Open(int mode) override { return m_->Open(path_, mode); }
  void Close(int handle) override { m_->Close(handle); }
  int32_t Op(int32_t op, int handle, void* record, int32_t recordLength, const void* key,
             int32_t keyLength, int32_t keyNumber) override {
    return m_->Op(op, handle, record, recordLength, key, keyLength, keyNumber);
  }
  int32_t Count(int handle) override { return m_->Count(handle); }
  int32_t SetKeyPath(int handle, int32_t key) override { return m_->SetKeyPath(handle, key); }
  int32_t BeginBatch(int handle) override { return m_->BeginBatch(handle); }
  int32_t CommitBatch(int handle) override { return m_->CommitBatch(handle); }
  int32_t AbortBatch(int handle) override { return m_->AbortBatch(handle); }
  std::string LastReason() const override { return {}; }

 private:
  rm::RecordManager* m_;
  const char* path_;
};

TEST_F(RecmanBulkReadTest, TheStoresStepByStepBulkReadReadsWhatTheEngineReads) {
  StepOnlyStore home(&m_, kPath);
  for (int k = 1; k <= 4; ++k) {
    for (bool forward : {true, false}) {
      SCOPED_TRACE("key " + std::to_string(k) + (forward ? " up" : " down"));
      const int32_t a = home.Open(rm::kModeReadOnly), b = m_.Open(kPath, rm::kModeReadOnly);
      int op = forward ? rm::kGetFirst : rm::kGetLast;
      rm::Status sa = rm::kOk, sb = rm::kOk;
      size_t songs = 0;
      while (sa == rm::kOk) {
        std::vector<uint8_t> fromStore(7 * 3100, 0xEE), fromEngine(7 * 3100, 0xEE);
        int32_t na = 7, nb = 7;
        sa = home.ReadMany(a, op, k, fromStore.data(), 3100, nullptr, &na);
        sb = m_.GetMany(op, b, fromEngine.data(), 3100, nullptr, &nb, k);
        ASSERT_EQ(sa, sb);
        ASSERT_EQ(na, nb);
        ASSERT_TRUE(fromStore == fromEngine) << "after " << songs << " songs";
        songs += size_t(na);
        op = forward ? rm::kGetNext : rm::kGetPrev;
      }
      EXPECT_EQ(sa, rm::kEndOfFile);
      EXPECT_EQ(songs, 295u);
      // Song numbers are the engine's own: a home of single steps has none to give.
      std::vector<uint64_t> numbers(1);
      std::vector<uint8_t> one(3072);
      int32_t n = 1;
      EXPECT_EQ(home.ReadMany(a, rm::kGetFirst, k, one.data(), 3072, numbers.data(), &n),
                rm::kBadOperation);
      EXPECT_EQ(n, 0);
      home.Close(a);
      m_.Close(b);
    }
  }
}

TEST_F(RecmanBulkReadTest, BadArgumentsGiveTheirStatus) {
  std::vector<uint8_t> buf(3072);
  struct Case {
    const char* what;
    int op;
    int32_t handle, bytes, key;
    bool buffer;
    rm::Status status;
  };
  const Case cases[] = {
      {"write operation", rm::kInsert, h_, 3072, 1, true, rm::kBadOperation},
      {"keyed read", rm::kGetEqual, h_, 3072, 1, true, rm::kBadOperation},
      {"bad handle", rm::kGetFirst, 999, 3072, 1, true, rm::kBadHandle},
      {"key 0 with Get First", rm::kGetFirst, h_, 3072, 0, true, rm::kBadKeyNumber},
      {"key 5", rm::kGetFirst, h_, 3072, 5, true, rm::kBadKeyNumber},
      {"negative length", rm::kGetFirst, h_, -1, 1, true, rm::kBadRecordLength},
      {"no buffer", rm::kGetFirst, h_, 3072, 1, false, rm::kBadRecordBuffer},
  };
  for (const Case& c : cases) {
    int32_t n = 1;
    EXPECT_EQ(m_.GetMany(c.op, c.handle, c.buffer ? buf.data() : nullptr, c.bytes, nullptr, &n,
                         c.key),
              c.status)
        << c.what;
    EXPECT_EQ(n, 0) << c.what;
  }
  // Get Next with no current record, on a fresh handle.
  const int32_t h = m_.Open(kPath, rm::kModeReadOnly);
  int32_t n = 1;
  EXPECT_EQ(m_.GetMany(rm::kGetNext, h, buf.data(), 3072, nullptr, &n, 1), rm::kNoCurrentRecord);
  m_.Close(h);
}

}  // namespace
}  // namespace rmtest
