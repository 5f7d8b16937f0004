// Files of the previous format: the fixture (a song file written by the engine of format 2,
// see fixture_script.h) opens with the same records in every key order, is upgraded to
// counted branches by that open, and a power cut at every write of the upgrade leaves a file
// that opens with those records, ordinals included. A file of a format newer than the engine
// is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "recman/format.h"
#include "recman/pager.h"
#include "tests/native/recman/fault_fs.h"
#include "tests/native/recman/fixture_script.h"

namespace rmtest {
namespace {

const char kPath[] = "old.dat";

std::vector<uint8_t> Fixture() {
  std::ifstream in(RECMAN_FIXTURES "/songs_format2.dat", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The format version of the newest valid meta page.
uint32_t Version(const std::vector<uint8_t>& file) {
  uint32_t best = 0;
  uint64_t bestGen = 0;
  for (uint32_t slot = 0; slot < 2 && file.size() >= 2 * rm::kPageSize; ++slot) {
    const uint8_t* p = file.data() + slot * rm::kPageSize;
    uint64_t gen = rm::Get64(p + rm::kMetaGeneration);
    if (rm::Pager::Check(slot, p) == rm::kOk && (best == 0 || gen > bestGen)) {
      best = rm::Get32(p + rm::kMetaVersion);
      bestGen = gen;
    }
  }
  return best;
}

// The fixture's records in every key order, from the same writes on today's engine.
std::vector<std::vector<std::string>> Expected() {
  FaultFs fs;
  rm::RecordManager m(&fs);
  EXPECT_TRUE(WriteFixtureScript(&m, kPath));
  std::vector<std::vector<std::string>> dump;
  EXPECT_TRUE(DumpByKeys(&m, kPath, SongLayout(), &dump));
  return dump;
}

TEST(RecmanUpgrade, OlderFileOpensUpgradedWithTheSameRecords) {
  std::vector<uint8_t> old = Fixture();
  ASSERT_GT(old.size(), 10 * rm::kPageSize);
  ASSERT_EQ(Version(old), 2u);
  int branches = 0;  // the fixture has trees of more than one level to upgrade
  for (size_t p = 2; p * rm::kPageSize < old.size(); ++p)
    branches += old[p * rm::kPageSize + rm::kOffType] == rm::kPageBranch;
  ASSERT_GE(branches, 5);

  FaultFs fs;
  fs.SetBytes(kPath, old);
  rm::RecordManager m(&fs);
  std::vector<std::vector<std::string>> dump;
  ASSERT_TRUE(DumpByKeys(&m, kPath, SongLayout(), &dump));
  EXPECT_TRUE(dump == Expected());
  EXPECT_EQ(Version(fs.Bytes(kPath)), rm::kFormatVersion);
  int32_t h = m.Open(kPath, rm::kModeReadWrite);  // and it takes writes as any file
  ASSERT_GT(h, 0);
  EXPECT_EQ(m.Count(h), 300);
  std::string rec = FixtureSong(999, 3);
  ASSERT_EQ(m.Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  uint32_t ordinal = 0;
  ASSERT_EQ(m.Op(rm::kGetPosition, h, &ordinal, 4, nullptr, 0, 4), rm::kOk);
  EXPECT_EQ(ordinal, 300u);  // the highest ISRC
  m.Close(h);
}

TEST(RecmanUpgrade, PowerCutAtEveryWriteLeavesTheOldFileOrTheUpgradedOne) {
  const std::vector<uint8_t> old = Fixture();
  const std::vector<std::vector<std::string>> want = Expected();
  int64_t total;
  {
    FaultFs fs;
    fs.SetBytes(kPath, old);
    rm::RecordManager m(&fs);
    ASSERT_GT(m.Open(kPath, rm::kModeReadOnly), 0);
    total = fs.writes;
  }
  ASSERT_GT(total, 3);
  std::mt19937 rng(27);
  for (int64_t cut = 0; cut < total; ++cut) {
    for (double keep : {0.0, 0.5, 1.0}) {
      SCOPED_TRACE("power cut at write " + std::to_string(cut) + ", unsynced kept " +
                   std::to_string(keep));
      FaultFs fs;
      fs.SetBytes(kPath, old);
      fs.crashAtWrite = cut;
      {
        rm::RecordManager dying(&fs);
        int32_t h = dying.Open(kPath, rm::kModeReadWrite);
        EXPECT_LT(h, 0);  // the upgrade is the open's to finish
      }
      fs.PowerCut(&rng, keep, true);
      uint32_t version = Version(fs.Bytes(kPath));
      EXPECT_TRUE(version == 2 || version == rm::kFormatVersion) << version;
      rm::RecordManager after(&fs);
      std::vector<std::vector<std::string>> dump;
      ASSERT_TRUE(DumpByKeys(&after, kPath, SongLayout(), &dump));
      ASSERT_TRUE(dump == want);
      EXPECT_EQ(Version(fs.Bytes(kPath)), rm::kFormatVersion);
    }
  }
}

TEST(RecmanUpgrade, NewerFormatIsRefused) {
  FaultFs fs;
  rm::RecordManager m(&fs);
  ASSERT_TRUE(WriteFixtureScript(&m, kPath));
  std::vector<uint8_t>& bytes = fs.Bytes(kPath);
  for (uint32_t slot = 0; slot < 2; ++slot) {
    rm::Put32(bytes.data() + slot * rm::kPageSize + rm::kMetaVersion, rm::kFormatVersion + 1);
    rm::Pager::Seal(slot, bytes.data() + slot * rm::kPageSize);
  }
  EXPECT_EQ(m.Open(kPath, rm::kModeReadOnly), -rm::kUnsupportedFormat);
}

}  // namespace
}  // namespace rmtest
