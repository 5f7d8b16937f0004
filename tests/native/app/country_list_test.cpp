// The country list: entries of a list file, and the list file the build writes.
#include "app/core/country_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace app {
namespace {

// Entries are the texts that end in CR LF. Text after the last CR LF is dropped unless there is no
// CR LF at all, in which case the whole text is one entry. A bare LF stays inside an entry, an
// empty text gives one empty entry, and no file gives a single entry with three spaces after the
// code.
TEST(CountryListTest, EntriesAreTheTextsBeforeEachLineEnd) {
  struct Case {
    std::optional<std::string> file;
    std::vector<std::string> entries;
  } cases[] = {
      {std::nullopt, {"us   United States"}},
      {"us  United States\r\ngb  United Kingdom\r\n", {"us  United States", "gb  United Kingdom"}},
      {"us  United States\r\ngb  United Kingdom", {"us  United States"}},
      {"us  United States", {"us  United States"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\nb\r\n", {"a\nb"}},
      {"", {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CountryListEntries(c.file), c.entries) << c.file.value_or("(no file)");
}

// The file must end in CR LF, or its last entry would be dropped by the rule tested above. Every
// entry is two lower-case letters, two spaces, then a name. Each code is strictly greater than the
// one before it, so the codes are sorted with no duplicates.
TEST(CountryListTest, BuiltFileListsEveryCountryAndAgencyPrefixInCodePage1252) {
  // Tests run in the folder the build writes the program's files to.
  std::ifstream in("VORLAN_Country.txt", std::ios::binary);
  ASSERT_TRUE(in) << "VORLAN_Country.txt not built";
  std::stringstream text;
  text << in.rdbuf();
  const std::string file = text.str();
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
  const std::vector<std::string> entries = CountryListEntries(file);
  EXPECT_GE(entries.size(), 249u);
  std::string previous;
  for (const std::string& e : entries) {
    ASSERT_GT(e.size(), 4u) << e;
    EXPECT_TRUE(islower(e[0]) && islower(e[1]) && e.substr(2, 2) == "  " && e[4] != ' ') << e;
    EXPECT_LT(previous, e.substr(0, 2)) << e;
    previous = e.substr(0, 2);
  }
  // These entries must be present byte for byte. Some hold single bytes above 127, as code page
  // 1252 writes them, rather than UTF-8 sequences.
  for (const std::string& e :
       {std::string("us  United States"), std::string("gb  United Kingdom"),
        std::string("ci  C\xF4te d'Ivoire"), std::string("ax  \xC5land Islands"),
        std::string("qm  ISRC agency: United States overflow"),
        std::string("zz  ISRC agency: international registrants")})
    EXPECT_NE(std::find(entries.begin(), entries.end(), e), entries.end()) << e;
}

}  // namespace
}  // namespace app
