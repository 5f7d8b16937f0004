// The song store contract: one long random sequence of every operation run on the song file
// (the record manager, itself held to an in-memory reference by its model test) and on the
// server catalogue side by side, three handles each (two read-write, one read-only), keys with
// heavy duplicates, random bytes in and outside the fields, reads one song at a time and many
// at once. After every step both homes must
// give the same status and the same record bytes, the same record at a random ordinal of a
// random order and the same Get Position; at intervals and at the end every order is walked
// on both, First to the end and Last back to the start, and must list the same songs. Apart
// from it, positions of a larger catalogue asked from the top, from the end and outward from
// the middle.
#include <gtest/gtest.h>

#include <random>

#include "server/server_store.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

const std::vector<std::string> kAlphabet = {
    "beatles", "Beatles", "BEATLES", "\xC9mile", "emile", "Emile", "zed", "", "a b", "ab",
    "\xD1u", "nu", "stra\xDF" "e", "M\xF6tley", "motley", "Zed ", "O'Brien; --x", "\\back",
    "\x80uro \x81\x8D\x9D"};

class Contract {
 public:
  Contract(const rmtest::Layout& layout, store::SongStore* file, store::SongStore* server,
           uint32_t seed)
      : layout_(layout), rng_(seed) {
    homes_[0] = file;
    homes_[1] = server;
  }

  // Starts from `prefill` random songs, stored one by one in the song file and by the bulk copy
  // on the server, so that positions reach past several of the server's milestones.
  void Run(int prefill, int steps, srv::ServerStore* server) {
    std::string all;
    for (int i = 0; i < prefill; ++i) all += RandomRecord();
    ASSERT_EQ(server->InsertMany(reinterpret_cast<const uint8_t*>(all.data()), size_t(prefill)), 0)
        << server->LastReason();
    int filler = homes_[0]->Open(rm::kModeReadWrite);
    for (int i = 0; i < prefill; ++i) {
      std::string rec =
          all.substr(size_t(i) * size_t(layout_.recordLength), size_t(layout_.recordLength));
      ASSERT_EQ(homes_[0]->Op(rm::kInsert, filler, rec.data(), int32_t(rec.size()), nullptr, 0, 0),
                rm::kOk);
    }
    homes_[0]->Close(filler);
    OpenAll();
    CheckOrders();
    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      Step();
      ASSERT_EQ(homes_[0]->Count(h_[0][0]), homes_[1]->Count(h_[1][0]));
      CheckOrdinals();
      if (step % 500 == 499) CheckOrders();
    }
    if (inBatch_) Same(&store::SongStore::CommitBatch, 0, "commit");
    CheckOrders();
    CloseAll();
  }

 private:
  int Rand(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::string Value() { return kAlphabet[size_t(Rand(int(kAlphabet.size())))]; }

  // Random bytes land in texts, numbers and gaps alike; a blob covers the notes.
  std::string RandomRecord() { return rmtest::RandomRecord(layout_, kAlphabet, &rng_); }

  void OpenAll() {
    for (int home = 0; home < 2; ++home)
      for (int i = 0; i < 3; ++i) {
        h_[home][i] = homes_[home]->Open(i < 2 ? rm::kModeReadWrite : rm::kModeReadOnly);
        ASSERT_GT(h_[home][i], 0) << homes_[home]->LastReason();
      }
  }

  void CloseAll() {
    for (int home = 0; home < 2; ++home)
      for (int i = 0; i < 3; ++i) homes_[home]->Close(h_[home][i]);
  }

  // One call on both homes with the same arguments and a buffer each; both must agree.
  void SameOp(int32_t op, int i, const std::string& in, const void* key, int32_t keyLen,
              int32_t keyNo, const std::string& what) {
    std::string buf[2] = {in, in};
    int32_t s[2];
    for (int home = 0; home < 2; ++home)
      s[home] = homes_[home]->Op(op, h_[home][i], buf[home].data(), int32_t(buf[home].size()), key,
                                 keyLen, keyNo);
    ASSERT_EQ(s[0], s[1]) << what << " op " << op << " handle " << i << " key " << keyNo << ": "
                          << homes_[1]->LastReason();
    if (s[0] == rm::kOk) {
      ASSERT_TRUE(buf[0] == buf[1]) << what << " op " << op << " key " << keyNo;
    }
  }

  // A bulk read on both homes (the song file's one step per song, the server's slice): the
  // same status, count and songs, each cut to a slot up to the record's length, and the handle
  // left on the same song (the steps that follow read on from it).
  void SameMany(int i) {
    static const int32_t ops[] = {rm::kGetFirst, rm::kGetLast, rm::kGetNext, rm::kGetPrev};
    const int32_t op = ops[Rand(4)];
    int32_t keyNo = Rand(int(layout_.keys.size())) + 1;
    if ((op == rm::kGetNext || op == rm::kGetPrev) && Rand(2)) keyNo = 0;
    const int32_t slot = layout_.recordLength - Rand(8);
    const int32_t wanted = Rand(40) + 1;
    std::string buf[2];
    int32_t s[2], count[2];
    for (int home = 0; home < 2; ++home) {
      buf[home].assign(size_t(slot) * size_t(wanted), '\x5A');
      count[home] = wanted;
      s[home] = homes_[home]->ReadMany(h_[home][i], op, keyNo, buf[home].data(), slot, nullptr,
                                       &count[home]);
    }
    ASSERT_EQ(s[0], s[1]) << "read many op " << op << " key " << keyNo << ": "
                          << homes_[1]->LastReason();
    ASSERT_EQ(count[0], count[1]) << "read many op " << op << " key " << keyNo;
    ASSERT_TRUE(buf[0] == buf[1]) << "read many op " << op << " key " << keyNo;
  }

  void Same(int32_t (store::SongStore::*call)(int), int i, const char* what) {
    int32_t a = (homes_[0]->*call)(h_[0][i]), b = (homes_[1]->*call)(h_[1][i]);
    ASSERT_EQ(a, b) << what << ": " << homes_[1]->LastReason();
  }

  void Step() {
    int i = Rand(3);
    int nkeys = int(layout_.keys.size());
    std::string blank(size_t(layout_.recordLength), '\0');
    int dice = Rand(100);
    if (dice < 30) {
      SameOp(rm::kInsert, i, RandomRecord(), nullptr, 0, 0, "insert");
    } else if (dice < 40) {
      SameOp(rm::kUpdate, i, RandomRecord(), nullptr, 0, 0, "update");
    } else if (dice < 48) {
      SameOp(rm::kDelete, i, blank, nullptr, 0, 0, "delete");
    } else if (dice < 50) {
      int k = Rand(nkeys) + 1;
      ASSERT_EQ(homes_[0]->SetKeyPath(h_[0][i], k), homes_[1]->SetKeyPath(h_[1][i], k));
    } else if (dice < 52) {
      Same(inBatch_ ? &store::SongStore::CommitBatch : &store::SongStore::BeginBatch, 0, "batch");
      inBatch_ = !inBatch_;
    } else if (dice < 53 && !inBatch_) {
      CloseAll();
      OpenAll();
    } else if (dice < 54) {  // a buffer too short for the song: refused alike, place kept
      SameOp(rm::kGetFirst, i, std::string(10, '\0'), nullptr, 0, Rand(nkeys) + 1, "short");
    } else if (dice < 58) {
      SameMany(i);
    } else {
      static const int ops[] = {rm::kGetEqual, rm::kGetGreaterOrEqual, rm::kGetLessThan,
                                rm::kGetFirst, rm::kGetLast,           rm::kGetNext,
                                rm::kGetPrev,  rm::kGetNext,           rm::kGetPrev};
      int op = ops[Rand(9)];
      int keyNo = Rand(nkeys) + 1;
      if ((op == rm::kGetNext || op == rm::kGetPrev) && Rand(2)) keyNo = 0;
      int k = keyNo == 0 ? 0 : keyNo - 1;
      std::string value = Value();
      if (Rand(4) == 0) value = value.substr(0, size_t(Rand(int(value.size()) + 1)));
      bool keyed = op == rm::kGetEqual || op == rm::kGetGreaterOrEqual || op == rm::kGetLessThan;
      int32_t keyLen =
          keyed ? std::min<int32_t>(int32_t(value.size()), layout_.keys[size_t(k)].length) : 0;
      SameOp(op, i, blank, keyed ? value.data() : nullptr, keyLen, keyNo, "read");
    }
  }

  void CheckOrdinals() {
    int nkeys = int(layout_.keys.size());
    int count = homes_[0]->Count(h_[0][0]);
    uint32_t ordinal = uint32_t(Rand(count + 1));
    int keyNo = Rand(nkeys) + 1;
    SameOp(rm::kGetByPosition, Rand(3), std::string(size_t(layout_.recordLength), '\0'), &ordinal,
           4, keyNo, "by position " + std::to_string(ordinal));
    SameOp(rm::kGetPosition, Rand(3), std::string(4, '\0'), nullptr, 0, Rand(nkeys + 1),
           "position");
  }

  // Every order walked both ways on both homes through a fresh read-only handle.
  void CheckOrders() {
    for (int k = 1; k <= int(layout_.keys.size()); ++k)
      for (int forward = 0; forward < 2; ++forward) {
        std::vector<std::string> walk[2];
        for (int home = 0; home < 2; ++home) {
          int h = homes_[home]->Open(rm::kModeReadOnly);
          ASSERT_GT(h, 0);
          std::string buf(size_t(layout_.recordLength), '\0');
          int32_t s = homes_[home]->Op(forward ? rm::kGetFirst : rm::kGetLast, h, buf.data(),
                                       int32_t(buf.size()), nullptr, 0, k);
          while (s == rm::kOk) {
            walk[home].push_back(buf);
            s = homes_[home]->Op(forward ? rm::kGetNext : rm::kGetPrev, h, buf.data(),
                                 int32_t(buf.size()), nullptr, 0, k);
          }
          ASSERT_EQ(s, rm::kEndOfFile) << homes_[home]->LastReason();
          homes_[home]->Close(h);
        }
        ASSERT_EQ(walk[0].size(), walk[1].size()) << "key " << k;
        ASSERT_TRUE(walk[0] == walk[1]) << "key " << k << (forward ? " forward" : " backward");
      }
  }

  rmtest::Layout layout_;
  std::mt19937 rng_;
  store::SongStore* homes_[2];
  int h_[2][3] = {};
  bool inBatch_ = false;
};

struct ContractCase {
  const char* name;
  rmtest::Layout (*file)();
  srv::SongLayout (*server)();
  uint32_t seed;
  int prefill;
  int steps;
};

class StoreContractTest : public ::testing::TestWithParam<ContractCase> {};

TEST_P(StoreContractTest, ServerAnswersAsTheSongFile) {
  const ContractCase& c = GetParam();
  std::string db = std::string("contract_") + c.name;
  ASSERT_TRUE(FreshDatabase(db));
  FileStore file(::testing::TempDir() + db + ".dat", c.file());
  srv::ServerStore server(TestSettings(db), c.server());
  ASSERT_EQ(server.Connect(), 0) << server.LastReason();
  Contract(c.file(), &file, &server, c.seed).Run(c.prefill, c.steps, &server);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoreContractTest,
                         ::testing::Values(ContractCase{"song1", rmtest::SongLayout, SongColumns, 1, 1100, 1000},
                                           ContractCase{"song2", rmtest::SongLayout, SongColumns, 2, 0, 1200},
                                           ContractCase{"odd1", rmtest::OddLayout, OddColumns, 11, 1100, 1000},
                                           ContractCase{"odd2", rmtest::OddLayout, OddColumns, 12, 0, 1200}),
                         [](const auto& info) { return std::string(info.param.name); });

uint32_t Get32(const std::string& b) {
  return uint8_t(b[0]) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
         uint32_t(uint8_t(b[3])) << 24;
}

// Enough songs (keys heavy with duplicates) that the milestones, every 512th song, are found in
// several walks from each end before they meet. The positions are asked in given sequences, the
// milestones forgotten first (and before each Get Position in the last sequence): each
// position's song must be the one the order's walk (bulk reads from the first song) has there,
// and Get Position on it must give the position back.
TEST(StorePositions, EveryPositionIsTheOrdersWhicheverEndItIsCountedFrom) {
  const std::string db = "contract_positions";
  ASSERT_TRUE(FreshDatabase(db));
  const rmtest::Layout layout = rmtest::SongLayout();
  srv::ServerStore server(TestSettings(db), SongColumns());
  ASSERT_EQ(server.Connect(), 0) << server.LastReason();
  const int n = 24000;
  std::mt19937 rng(7);
  std::string all;
  for (int i = 0; i < n; ++i) all += rmtest::RandomRecord(layout, kAlphabet, &rng);
  ASSERT_EQ(server.InsertMany(reinterpret_cast<const uint8_t*>(all.data()), size_t(n)), 0)
      << server.LastReason();
  const size_t len = layout.recordLength;
  const int h = server.Open(rm::kModeReadOnly);
  ASSERT_GT(h, 0);

  const int gap = 331;
  std::vector<uint32_t> down, up, outward;
  for (int p = 0; p < n; p += gap) down.push_back(uint32_t(p));
  for (int p = n - 1; p >= 0; p -= gap) up.push_back(uint32_t(p));
  for (int d = 0; n / 2 + d < n; d += gap) {
    outward.push_back(uint32_t(n / 2 + d));
    if (d > 0) outward.push_back(uint32_t(n / 2 - d));
  }
  const struct {
    const char* name;
    const std::vector<uint32_t>& ordinals;
    bool fresh;
  } walks[] = {{"from the top", down, false},
               {"from the end", up, false},
               {"outward from the middle", outward, false},
               {"each position found afresh", outward, true}};
  for (int keyNo = 1; keyNo <= int(layout.keys.size()); ++keyNo) {
    std::string order(size_t(n) * len, '\0');
    int32_t got = n;
    ASSERT_EQ(server.ReadMany(h, rm::kGetFirst, keyNo, order.data(), int32_t(len), nullptr, &got),
              rm::kOk);
    ASSERT_EQ(got, n);
    for (const auto& walk : walks) {
      SCOPED_TRACE(std::string(walk.name) + ", key " + std::to_string(keyNo));
      server.Refresh();
      for (uint32_t ordinal : walk.ordinals) {
        std::string song(len, '\0');
        ASSERT_EQ(server.Op(rm::kGetByPosition, h, song.data(), int32_t(len), &ordinal, 4, keyNo),
                  rm::kOk)
            << server.LastReason();
        ASSERT_TRUE(song == order.substr(ordinal * len, len)) << "by position " << ordinal;
        if (walk.fresh) server.Refresh();
        std::string place(4, '\0');
        ASSERT_EQ(server.Op(rm::kGetPosition, h, place.data(), 4, nullptr, 0, keyNo), rm::kOk)
            << server.LastReason();
        ASSERT_EQ(Get32(place), ordinal);
      }
    }
  }
  server.Close(h);
}

}  // namespace
}  // namespace srvtest
