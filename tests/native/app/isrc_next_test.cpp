// The next ISRC code: the plain walk and the seeking search on the same key, the composed code,
// the settings check and the setup dialog's sample code.
#include "app/core/isrc_next.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/native/app/isrc_test_keys.h"

namespace app {
namespace {

using testing::MemoryIsrcKey;

const std::string kToday = "06-15-2005";

MemoryIsrcKey KeyOf(const std::vector<std::string>& codes) {
  MemoryIsrcKey key;
  for (const std::string& c : codes) key.Add(c);
  key.Sort();
  return key;
}

TEST(IsrcNextTest, NextCodeByBothSearches) {
  struct Case {
    std::vector<std::string> codes;
    std::string country;
    std::string registrant;
    std::string expected;  // empty: designations used up
  } cases[] = {
      {{}, "us United States", "ABC", "US-ABC-05-00001"},
      {{"USABC0500041"}, "us United States", "ABC", "US-ABC-05-00042"},
      {{"USABC0500009", "USABC0500008"}, "us United States", "ABC", "US-ABC-05-00010"},
      {{"USABC0400077"}, "us United States", "ABC", "US-ABC-05-00001"},
      // Another country's code of the registrant counts; other registrants do not.
      {{"GBABC0500007", "USXYZ0500050"}, "us United States", "ABC", "US-ABC-05-00008"},
      // Year 99 sorts above 05 and is met first.
      {{"USABC0500012", "USABC9900003"}, "us United States", "ABC", "US-ABC-05-00001"},
      // The first code met going down decides, even when a lower country has a higher count.
      {{"USABC0500003", "GBABC0500050"}, "us United States", "ABC", "US-ABC-05-00004"},
      {{"usabc0500041"}, "us United States", "abc", "US-ABC-05-00042"},
      {{"USZZZ0500100", "USABC0500005", "USAAA0500900", "ZZABC0400001"},
       "gb United Kingdom",
       "ABC",
       "GB-ABC-05-00001"},
      {{"USZZZ0500100", "USABC0500005", "USAAA0500900", "DEABC0500001"},
       "gb",
       "ABC",
       "GB-ABC-05-00006"},
      {{std::string(12, ' '), "USABC0500002"}, "us", "ABC", "US-ABC-05-00003"},
      {{"USABC0599998"}, "us", "ABC", "US-ABC-05-99999"},
      {{"USABC0599999"}, "us", "ABC", ""},
      {{"USABC0499999"}, "us", "ABC", "US-ABC-05-00001"},
  };
  for (const Case& c : cases) {
    MemoryIsrcKey key = KeyOf(c.codes);
    const auto byWalk = FindLatestCodeByWalk(key, c.registrant);
    EXPECT_EQ(FindLatestCode(key, c.registrant), byWalk) << c.expected;
    const NextIsrc next = ComposeNextIsrc(c.country, c.registrant, kToday, byWalk);
    if (c.expected.empty()) {
      EXPECT_EQ(next.outcome, NextIsrc::Outcome::kDesignationsUsedUp) << c.codes[0];
    } else {
      EXPECT_EQ(next.outcome, NextIsrc::Outcome::kCode) << c.expected;
      EXPECT_EQ(next.code, c.expected);
    }
    EXPECT_EQ(NextIsrcCode(key, c.country, c.registrant, kToday).code, next.code);
  }
}

TEST(IsrcNextTest, YearTwoThousandCountsFromOne) {
  EXPECT_EQ(ComposeNextIsrc("us", "ABC", "01-01-2000", std::nullopt).code, "US-ABC-00-00001");
  EXPECT_EQ(ComposeNextIsrc("us", "ABC", "01-01-2000", "USABC0000004").code, "US-ABC-00-00005");
}

TEST(IsrcNextTest, RegistrantMatchIgnoresCaseIncludingAccents) {
  struct Case {
    std::string isrc;
    std::string registrant;
    bool match;
  } cases[] = {
      {"USabc0500001", "ABC", true},
      {"US\xE0"
       "bc0500001",
       "\xC0"
       "BC",
       true},
      {"US\xC0"
       "BC0500001",
       "ABC", false},
      {"USAB 0500001", "AB", false},
      {"US", "ABC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOfRegistrant(c.isrc, c.registrant), c.match) << c.isrc;
}

TEST(IsrcNextTest, SeekingSearchReadsAFewKeysPerCountry) {
  // 60,000 codes in 20 countries, most of them of registrants above and below the label's.
  MemoryIsrcKey key;
  std::mt19937 rng(7);
  for (int i = 0; i < 60000; ++i) {
    std::string country = {static_cast<char>('A' + i % 20), 'Z'};
    std::string reg =
        i % 97 == 0 ? "abc" : std::string{static_cast<char>('A' + rng() % 26), 'Q', 'Q'};
    key.Add(country + reg + "05" + std::to_string(10000 + rng() % 90000));
  }
  key.Add("AAMMM0500001");
  key.Sort();
  key.ResetReads();
  const auto fast = FindLatestCode(key, "MQA");  // no such registrant: every country is visited
  const size_t fastReads = key.reads();
  key.ResetReads();
  EXPECT_EQ(FindLatestCodeByWalk(key, "MQA"), fast);
  EXPECT_EQ(key.reads(), key.size() + 1);
  EXPECT_LE(fastReads, 3u * 21);
}

// Random files mixing countries, registrants (cases, accents, spaces), years and blanks: the
// seeking search finds the very record the walk finds.
TEST(IsrcNextTest, SeekingSearchEqualsTheWalkOnRandomFiles) {
  std::mt19937 rng(2005);
  for (int file = 0; file < 400; ++file) {
    MemoryIsrcKey key;
    const int n = static_cast<int>(rng() % 200);
    for (int i = 0; i < n; ++i) key.Add(testing::RandomIsrc(rng));
    key.Sort();
    for (const std::string& wanted : testing::kSoughtRegistrants) {
      const auto byWalk = FindLatestCodeByWalk(key, wanted);
      ASSERT_EQ(FindLatestCode(key, wanted), byWalk) << "file " << file << " registrant " << wanted;
    }
  }
}

TEST(IsrcNextTest, AssignNeedsAThreeCharacterIdAndALabel) {
  EXPECT_TRUE(CanAssignIsrc("ABC", "Polar"));
  EXPECT_FALSE(CanAssignIsrc("AB", "Polar"));
  EXPECT_FALSE(CanAssignIsrc("ABCD", "Polar"));
  EXPECT_FALSE(CanAssignIsrc("ABC", ""));
}

TEST(IsrcNextTest, SampleCode) {
  struct Case {
    std::string entry;
    std::string id;
    std::string sample;
  } cases[] = {
      {"us   United States", "ABC", "US-ABC-05-00001"},
      {"gb  United Kingdom", "XY7", "GB-XY7-05-00001"},
      {"us   United States", "AB",
       "US-??"
       "?-05-00001"},
      {"us   United States", "",
       "US-??"
       "?-05-00001"},
      {"", "ABC", "US-ABC-05-00001"},
      {"d", "ABCD",
       "US-??"
       "?-05-00001"},
      {"us", "abc", "US-abc-05-00001"},
  };
  for (const Case& c : cases) EXPECT_EQ(SampleIsrc(c.entry, c.id, kToday), c.sample) << c.entry;
}

}  // namespace
}  // namespace app
