// Pages read through the file's mapping with the smallest page cache: changed pages are spilled
// to the file, evicted, read back through the mapping and changed again inside one batch, and
// freed pages are reused. Every record must read back as written, before and after a reopen.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

#include "tests/native/recman/test_util.h"

namespace rmtest {
namespace {

std::string Song(int i, int artist, std::mt19937* rng) {
  std::string rec(3072, '\0');
  PutFixed(&rec, 0, 40, "Artist " + std::to_string(artist));
  PutFixed(&rec, 40, 40, "Title " + std::to_string(i));
  PutFixed(&rec, 80, 40, "Album " + std::to_string(i % 13));
  PutFixed(&rec, 120, 12, "DEABC" + std::to_string(1000000 + i));
  for (int j = 0, n = i % 41 == 0 ? 2400 : 80; j < n; ++j) rec[size_t(652 + j)] = char(' ' + (*rng)() % 90);
  return rec;
}

// A full scan in every key order reads every record; in ISRC order they match the reference.
void CheckAll(rm::RecordManager* m, const std::string& path, const std::map<int, std::string>& want) {
  std::vector<std::vector<std::string>> dump;
  ASSERT_TRUE(DumpByKeys(m, path, SongLayout(), &dump));
  for (const auto& byKey : dump) ASSERT_EQ(byKey.size(), want.size());
  size_t i = 0;
  for (const auto& kv : want) EXPECT_EQ(dump[3][i++], kv.second) << "song " << kv.first;  // ISRCs ascend with i
}

TEST(RecmanMappedPages, SpilledPagesReadBackAndChangeAgain) {
  std::string path = ::testing::TempDir() + "recman_mapped.dat";
  std::remove(path.c_str());
  Layout song = SongLayout();
  std::map<int, std::string> want;
  std::mt19937 rng(21);
  {
    rm::RecordManager m(rm::DefaultFileSystem(), 64 * 4096);
    ASSERT_EQ(m.Create(path.c_str(), song.definition.data(), int32_t(song.definition.size())), rm::kOk);
    int32_t h = m.Open(path.c_str(), rm::kModeReadWrite);
    ASSERT_GT(h, 0);
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(m.BeginBatch(h), rm::kOk);
      for (int i = round * 1500; i < round * 1500 + 1500; ++i) {
        want[i] = Song(i, int(rng() % 60), &rng);
        ASSERT_EQ(m.Op(rm::kInsert, h, want[i].data(), 3072, nullptr, 0, 0), rm::kOk);
      }
      // Back over songs whose pages have long been spilled, walking the ISRC key (walks read
      // through the mapping): new artists for some, others deleted.
      std::string buf(3072, '\0');
      std::string first = want[round * 1500].substr(120, 12);
      ASSERT_EQ(m.Op(rm::kGetGreaterOrEqual, h, buf.data(), 3072, first.data(), 12, 4), rm::kOk);
      for (int i = round * 1500; i < round * 1500 + 1500; ++i) {
        if (i > round * 1500) {
          ASSERT_EQ(m.Op(rm::kGetNext, h, buf.data(), 3072, nullptr, 0, 0), rm::kOk);
        }
        ASSERT_EQ(buf, want[i]);
        if (i % 3) continue;
        if (i % 2) {
          ASSERT_EQ(m.Op(rm::kDelete, h, nullptr, 0, nullptr, 0, 0), rm::kOk);
          want.erase(i);
        } else {
          want[i] = Song(i, int(rng() % 60), &rng);
          ASSERT_EQ(m.Op(rm::kUpdate, h, want[i].data(), 3072, nullptr, 0, 0), rm::kOk);
        }
      }
      ASSERT_EQ(m.CommitBatch(h), rm::kOk);
      CheckAll(&m, path, want);
    }
    m.Close(h);
  }
  rm::RecordManager reopened;
  CheckAll(&reopened, path, want);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace rmtest
