// Randomized model test: long random sequences of every operation on three handles (two
// read-write, one read-only) over files with heavy duplicates on every key, each step checked
// against a plain in-memory reference (sorted vectors, an independent folding of key text).
// Runs over several seeds, both the song layout and an odd layout, batches and reopens. After
// every step a record is read by a random ordinal of a random key and positions are asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "tests/native/recman/fault_fs.h"
#include "tests/native/recman/test_util.h"

namespace rmtest {
namespace {

// Case, accent and trailing-space variants plus an empty string, so several records often share
// one key text and ties are common. Adjacent literals such as "stra\xDF" "e" are split because a
// hex escape would otherwise swallow the following hex-digit letter.
const std::vector<std::string> kAlphabet = {"beatles",
                                            "Beatles",
                                            "BEATLES",
                                            "\xC9mile",
                                            "emile",
                                            "Emile",
                                            "zed",
                                            "",
                                            "a b",
                                            "ab",
                                            "\xD1u",
                                            "nu",
                                            "stra\xDF"
                                            "e",
                                            "strasse",
                                            "M\xF6tley",
                                            "motley",
                                            "Zed ",
                                            "abc",
                                            "\xC0"
                                            "bc"};

// Writes the id big-endian, so comparing the byte strings orders ids by number: id 258 gives six
// zero bytes, then 0x01, then 0x02, which sorts after id 257 (…0x01 0x01).
std::string IdBytes(uint64_t id) {
  std::string s(8, '\0');
  for (int i = 7; i >= 0; --i, id >>= 8) s[size_t(i)] = char(id & 0xFF);
  return s;
}

// The reference: records by insertion number, each key order computed by sorting.
struct Model {
  Layout layout;
  // Keyed by insertion number. An update rewrites the text under the same number, so the record
  // keeps its place among equal keys.
  std::map<uint64_t, std::string> recs;
  // Starts at 1 so that every real id sorts after the id 0 that Target appends.
  uint64_t nextId = 1;

  // Folded field text followed by the id bytes. Every entry is unique, and equal keys fall in
  // insertion order.
  std::string Entry(int k, const std::string& rec, uint64_t id) const {
    const KeyField& f = layout.keys[size_t(k)];
    return ReferenceFold(rec.substr(size_t(f.offset), size_t(f.length))) + IdBytes(id);
  }
  // The search target for a key value: cut or space-padded to the key's length, as PutFixed stores
  // it, then id 0. For a key of length 5, "ab" becomes the folded "ab   " plus eight zero bytes,
  // which sorts before every record with that key text.
  std::string Target(int k, const std::string& value) const {
    std::string v = value.substr(0, size_t(layout.keys[size_t(k)].length));
    v.resize(size_t(layout.keys[size_t(k)].length), ' ');
    return ReferenceFold(v) + IdBytes(0);
  }
  // Rebuilt and sorted on every call from the current records. Nothing is cached, so it always
  // reflects the latest insert, update or delete.
  std::vector<std::pair<std::string, uint64_t>> Order(int k) const {
    std::vector<std::pair<std::string, uint64_t>> v;
    for (const auto& [id, rec] : recs) v.push_back({Entry(k, rec, id), id});
    std::sort(v.begin(), v.end());
    return v;
  }
};

struct ModelHandle {
  int32_t h = 0;
  bool writable = false;
  // 0-based key index; the engine side is given keyPath + 1.
  int keyPath = 0;
  // hasPos outlives the record. After a delete, Next and Prev still move from the remembered
  // entries, while hasCurrent only says the record can still be changed or located.
  bool hasPos = false, hasCurrent = false;
  uint64_t current = 0;
  // One entry per key, taken when the handle last landed on a record. Next and Prev on any key
  // step from here.
  std::vector<std::string> pos;
};

struct Expect {
  rm::Status status = rm::kOk;
  uint64_t id = 0;  // record read on success
};

class ModelRun {
 public:
  ModelRun(const Layout& layout, uint32_t seed, rm::FileSystem* fs, std::string path)
      : rng_(seed), m_(fs), path_(std::move(path)) {
    model_.layout = layout;
  }

  // Each step changes or reads through one handle. Then the count on handle 0 must match the model
  // and a random ordinal is checked. Every 40 steps, and at the end, the whole file is compared in
  // every key order.
  void Run(int steps) {
    ASSERT_EQ(m_.Create(path_.c_str(), model_.layout.definition.data(),
                        int32_t(model_.layout.definition.size())),
              rm::kOk);
    OpenAll();
    // An ASSERT inside Step or a check only returns from that helper, so the loop checks
    // HasFailure to stop at the first mismatch instead of running on from a broken state.
    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      Step();
      ASSERT_EQ(m_.Count(handles_[0].h), int32_t(model_.recs.size()));
      CheckOrdinals();
      if (step % 40 == 39) CheckDump();
    }
    // Ends any open batch so that the final dump and the closes run outside a batch.
    if (inBatch_) {
      ASSERT_EQ(m_.CommitBatch(handles_[0].h), rm::kOk);
    }
    CheckDump();
    CloseAll();
  }

 private:
  int Rand(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string RandomValue() { return kAlphabet[size_t(Rand(int(kAlphabet.size())))]; }

  std::string RandomRecord() { return rmtest::RandomRecord(model_.layout, kAlphabet, &rng_); }

  // Handles 0 and 1 are read-write and handle 2 is read-only. Reassigning resets every position,
  // matching a fresh open after CloseAll.
  void OpenAll() {
    handles_.assign(3, ModelHandle{});
    for (int i = 0; i < 3; ++i) {
      handles_[size_t(i)].writable = i < 2;
      handles_[size_t(i)].h =
          m_.Open(path_.c_str(), i < 2 ? rm::kModeReadWrite : rm::kModeReadOnly);
      ASSERT_GT(handles_[size_t(i)].h, 0);
    }
  }

  void CloseAll() {
    for (auto& mh : handles_) m_.Close(mh.h);
  }

  // Records where the handle now stands in every key, not just the one read by, because Next and
  // Prev may name another key.
  void SetCurrent(ModelHandle* mh, uint64_t id) {
    const std::string& rec = model_.recs.at(id);
    mh->pos.clear();
    for (int k = 0; k < int(model_.layout.keys.size()); ++k)
      mh->pos.push_back(model_.Entry(k, rec, id));
    mh->hasPos = mh->hasCurrent = true;
    mh->current = id;
  }

  // What a positioning read should return under the reference.
  Expect Position(ModelHandle* mh, int op, int k, const std::string& value) {
    auto order = model_.Order(k);
    auto ge = [&](const std::string& t, bool strict) {
      return std::find_if(order.begin(), order.end(),
                          [&](auto& e) { return strict ? e.first > t : e.first >= t; });
    };
    auto lt = [&](const std::string& t) -> decltype(order.begin()) {
      auto it = ge(t, false);
      return it == order.begin() ? order.end() : std::prev(it);
    };
    decltype(order.begin()) it = order.end();
    switch (op) {
      // Equal compares only the key text, without the trailing 8 id bytes. The first entry at or
      // after the id-0 target then matches only if its text equals the target's.
      case rm::kGetEqual: {
        std::string t = model_.Target(k, value);
        it = ge(t, false);
        if (it == order.end() || it->first.compare(0, t.size() - 8, t, 0, t.size() - 8) != 0)
          return {rm::kKeyNotFound};
        break;
      }
      case rm::kGetGreaterOrEqual: it = ge(model_.Target(k, value), false); break;
      case rm::kGetLessThan: it = lt(model_.Target(k, value)); break;
      case rm::kGetFirst: it = order.begin(); break;
      case rm::kGetLast: it = order.empty() ? order.end() : std::prev(order.end()); break;
      // Next and Prev move from the remembered entry, which includes the id. With duplicates, Next
      // from id 4's entry reaches the next-higher id that has the same text.
      case rm::kGetNext:
        if (!mh->hasPos) return {rm::kNoCurrentRecord};
        it = ge(mh->pos[size_t(k)], true);
        break;
      case rm::kGetPrev:
        if (!mh->hasPos) return {rm::kNoCurrentRecord};
        it = lt(mh->pos[size_t(k)]);
        break;
    }
    // An empty order gives end for every op, so First and Last on an empty file expect end of
    // file.
    if (it == order.end()) return {rm::kEndOfFile};
    return {rm::kOk, it->second};
  }

  // Checks the status of an Update or Delete against the reference; true when it went through.
  bool ExpectChangeAllowed(ModelHandle* mh, rm::Status s) {
    // Checked in this order: a read-only handle is refused before any question of a current record
    // arises.
    rm::Status want = rm::kOk;
    if (!mh->writable)
      want = rm::kReadOnlyHandle;
    else if (!mh->hasCurrent || !model_.recs.count(mh->current))
      want = rm::kNoCurrentRecord;
    EXPECT_EQ(s, want);
    // A record deleted through another handle leaves this handle without a current record. The
    // flag is dropped so that later changes through it also expect kNoCurrentRecord.
    if (want == rm::kNoCurrentRecord) mh->hasCurrent = false;
    return want == rm::kOk && s == rm::kOk;
  }

  void Step() {
    // Any handle may be picked for any operation, so writes through the read-only handle are
    // exercised for their refusal.
    ModelHandle* mh = &handles_[size_t(Rand(3))];
    int nkeys = int(model_.layout.keys.size());
    std::string buf(size_t(model_.layout.recordLength), '\0');
    int dice = Rand(100);
    // Out of 100: 30 insert, 10 update, 8 delete, 2 set key path, 2 batch toggle, 1 reopen (only
    // outside a batch, otherwise a read), and the rest reads.
    if (dice < 30) {  // insert, biased so the file grows
      std::string rec = RandomRecord();
      rm::Status s = m_.Op(rm::kInsert, mh->h, rec.data(), int32_t(rec.size()), nullptr, 0, 0);
      if (!mh->writable) {
        EXPECT_EQ(s, rm::kReadOnlyHandle);
        return;
      }
      ASSERT_EQ(s, rm::kOk);
      uint64_t id = model_.nextId++;
      model_.recs[id] = rec;
      SetCurrent(mh, id);
    } else if (dice < 40) {  // update the current record, often changing keys
      std::string rec = RandomRecord();
      rm::Status s = m_.Op(rm::kUpdate, mh->h, rec.data(), int32_t(rec.size()), nullptr, 0, 0);
      if (!ExpectChangeAllowed(mh, s)) return;
      model_.recs[mh->current] = rec;
      SetCurrent(mh, mh->current);
    } else if (dice < 48) {  // delete the current record
      rm::Status s = m_.Op(rm::kDelete, mh->h, nullptr, 0, nullptr, 0, 0);
      if (!ExpectChangeAllowed(mh, s)) return;
      model_.recs.erase(mh->current);
      // hasPos stays set, so a following Next or Prev continues from where the deleted record was.
      mh->hasCurrent = false;
    } else if (dice < 50) {
      int k = Rand(nkeys);
      ASSERT_EQ(m_.SetKeyPath(mh->h, k + 1), rm::kOk);
      mh->keyPath = k;
    } else if (dice < 52) {  // batch boundaries
      // Batches are always begun and committed through handle 0, whichever handle the step picked.
      rm::Status s = inBatch_ ? m_.CommitBatch(handles_[0].h) : m_.BeginBatch(handles_[0].h);
      ASSERT_EQ(s, rm::kOk);
      inBatch_ = !inBatch_;
    } else if (dice < 53 && !inBatch_) {  // close everything and open again
      CloseAll();
      OpenAll();
    } else {  // reads
      // Next and Prev appear twice, so four of the nine picks walk from the current position.
      static const int ops[] = {rm::kGetEqual, rm::kGetGreaterOrEqual, rm::kGetLessThan,
                                rm::kGetFirst, rm::kGetLast,           rm::kGetNext,
                                rm::kGetPrev,  rm::kGetNext,           rm::kGetPrev};
      int op = ops[Rand(9)];
      int keyNo = Rand(nkeys) + 1;
      // Half the Next and Prev calls pass key number 0, meaning the handle's own key path, which
      // the reference resolves through keyPath.
      if ((op == rm::kGetNext || op == rm::kGetPrev) && Rand(2)) keyNo = 0;
      int k = keyNo == 0 ? mh->keyPath : keyNo - 1;
      std::string value = RandomValue();
      // One time in four the value is cut to a random prefix, possibly empty, so partial and empty
      // search values are exercised.
      if (Rand(4) == 0) value = value.substr(0, size_t(Rand(int(value.size()) + 1)));
      bool keyed = op == rm::kGetEqual || op == rm::kGetGreaterOrEqual || op == rm::kGetLessThan;
      // The key length passed never exceeds the field width; the reference Target pads or cuts to
      // the same width.
      int32_t keyLen =
          keyed ? std::min<int32_t>(int32_t(value.size()), model_.layout.keys[size_t(k)].length)
                : 0;
      Expect e = Position(mh, op, k, value);
      rm::Status s = m_.Op(op, mh->h, buf.data(), int32_t(buf.size()),
                           keyed ? value.data() : nullptr, keyLen, keyNo);
      ASSERT_EQ(s, e.status) << "op " << op << " key " << keyNo << " value '" << value << "'";
      if (s == rm::kOk) {
        ASSERT_EQ(buf, model_.recs.at(e.id)) << "op " << op << " key " << keyNo;
        SetCurrent(mh, e.id);
        // A successful read by an explicit key also makes that key the handle's path in the
        // reference. Failed reads leave both position and path unchanged.
        mh->keyPath = k;
      }
    }
  }

  // The rank a handle's current record has in key k's order under the reference, or -1 when
  // the handle has none (never read, or deleted through any handle).
  int64_t Rank(const ModelHandle& mh, int k) const {
    if (!mh.hasCurrent || !model_.recs.count(mh.current)) return -1;
    std::string entry = model_.Entry(k, model_.recs.at(mh.current), mh.current);
    auto order = model_.Order(k);
    return std::lower_bound(order.begin(), order.end(), std::make_pair(entry, mh.current)) -
           order.begin();
  }

  // Get By Position of a random ordinal (one past the end included) in a random key on a
  // random handle, the position it leaves, and Get Position on another handle in any key.
  void CheckOrdinals() {
    int nkeys = int(model_.layout.keys.size());
    ModelHandle* mh = &handles_[size_t(Rand(3))];
    int k = Rand(nkeys);
    auto order = model_.Order(k);
    // Ranges over 0 to size inclusive. The value size is one past the last record and must give
    // end of file.
    uint32_t ordinal = uint32_t(Rand(int(order.size()) + 1));
    std::string buf(size_t(model_.layout.recordLength), '\0');
    // The ordinal travels as a 4-byte key buffer, and k + 1 is the 1-based key number.
    rm::Status s =
        m_.Op(rm::kGetByPosition, mh->h, buf.data(), int32_t(buf.size()), &ordinal, 4, k + 1);
    if (ordinal == order.size()) {
      ASSERT_EQ(s, rm::kEndOfFile) << "ordinal " << ordinal << " key " << k + 1;
    } else {
      ASSERT_EQ(s, rm::kOk) << "ordinal " << ordinal << " key " << k + 1;
      uint64_t id = order[ordinal].second;
      ASSERT_EQ(buf, model_.recs.at(id)) << "ordinal " << ordinal << " key " << k + 1;
      SetCurrent(mh, id);
      mh->keyPath = k;
    }
    ModelHandle* other = &handles_[size_t(Rand(3))];
    // 0 asks for the position in the handle's current key path, resolved through other->keyPath.
    int keyNo = Rand(nkeys + 1);  // 0: the key the record was read by
    int64_t want = Rank(*other, keyNo == 0 ? other->keyPath : keyNo - 1);
    uint32_t got = 0;
    s = m_.Op(rm::kGetPosition, other->h, &got, 4, nullptr, 0, keyNo);
    // A handle whose record was deleted elsewhere must report no current record, and the reference
    // forgets the record the same way.
    if (want < 0) {
      ASSERT_EQ(s, rm::kNoCurrentRecord) << "key " << keyNo;
      other->hasCurrent = false;
    } else {
      ASSERT_EQ(s, rm::kOk) << "key " << keyNo;
      ASSERT_EQ(int64_t(got), want) << "key " << keyNo;
    }
  }

  // Reads through a fresh read-only handle opened by DumpByKeys, which also checks every ordinal.
  // It then compares the records key by key with the reference orders.
  void CheckDump() {
    std::vector<std::vector<std::string>> dump;
    ASSERT_TRUE(DumpByKeys(&m_, path_, model_.layout, &dump));
    for (int k = 0; k < int(model_.layout.keys.size()); ++k) {
      std::vector<std::string> want;
      for (auto& [entry, id] : model_.Order(k)) want.push_back(model_.recs.at(id));
      ASSERT_EQ(dump[size_t(k)].size(), want.size()) << "key " << k + 1;
      ASSERT_TRUE(dump[size_t(k)] == want) << "key " << k + 1 << " order differs";
    }
  }

  std::mt19937 rng_;
  rm::RecordManager m_;
  std::string path_;
  Model model_;
  std::vector<ModelHandle> handles_;
  bool inBatch_ = false;
};

struct ModelCase {
  const char* name;
  // A function rather than a value, so each test builds its own Layout when it runs.
  Layout (*layout)();
  uint32_t seed;
  int steps;
};

class RecmanModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(RecmanModelTest, MatchesReferenceAfterEveryStep) {
  FaultFs fs;
  // FaultFs stands in for the file layer. The on-disk test below runs the same steps through the
  // platform's file layer.
  ModelRun run(GetParam().layout(), GetParam().seed, &fs, "model.dat");
  run.Run(GetParam().steps);
}

// The lambda names each instantiation after the case, for example
// Seeds/RecmanModelTest.MatchesReferenceAfterEveryStep/odd2.
INSTANTIATE_TEST_SUITE_P(Seeds, RecmanModelTest,
                         ::testing::Values(ModelCase{"song1", SongLayout, 1, 3000},
                                           ModelCase{"song2", SongLayout, 2, 3000},
                                           ModelCase{"song3", SongLayout, 3, 3000},
                                           ModelCase{"odd1", OddLayout, 11, 3000},
                                           ModelCase{"odd2", OddLayout, 12, 3000},
                                           ModelCase{"odd3", OddLayout, 13, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same kind of run on a real file through the platform's file layer.
TEST(RecmanModelOnDisk, MatchesReferenceOnRealFile) {
  std::string path = ::testing::TempDir() + "recman_model_disk.dat";
  // Removes any file left by an earlier run, since Create starts the run and a leftover file could
  // change its outcome.
  std::remove(path.c_str());
  ModelRun run(OddLayout(), 99, rm::DefaultFileSystem(), path);
  run.Run(600);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace rmtest
