// Values reach the server as data: texts full of SQL's own characters in every text field come
// back byte for byte, are found by their keys and the filter, and leave the tables as they
// were; a character outside code page 1252 written by another program reads back as "?".
#include <gtest/gtest.h>

#include <cstring>

#include "server/server_store.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

// Texts that would end or change a statement if they were spliced into its SQL.
const char* const kHostile[] = {
    "O'Brien",  "it''s",       "back\\slash\\",   "semi;colon; DROP TABLE songs",
    "-- dashes", "\"quoted\"",  "'); DELETE FROM songs; --", "100% _under_ \\%",
};

void PutText(std::string* rec, const srv::FieldColumn& c, const std::string& text) {
  std::string t = text.substr(0, c.size - (c.kind == srv::FieldKind::kZeroText ? 1 : 0));
  std::memcpy(rec->data() + c.offset, t.data(), t.size());
  if (c.kind == srv::FieldKind::kFixedText)
    std::memset(rec->data() + c.offset + t.size(), ' ', c.size - t.size());
}

class ServerValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FreshDatabase("values_test"));
    ASSERT_EQ(server_.Connect(), 0) << server_.LastReason();
    h_ = server_.Open(rm::kModeReadWrite);
    ASSERT_GT(h_, 0);
  }
  srv::SongLayout layout_ = SongColumns();
  srv::ServerStore server_{TestSettings("values_test"), SongColumns()};
  int h_ = 0;
};

TEST_F(ServerValuesTest, SqlCharactersInEveryTextFieldComeBackUnchanged) {
  std::vector<std::string> stored;
  for (const char* text : kHostile) {
    std::string rec(3072, '\0');
    for (const srv::FieldColumn& c : layout_.columns)
      if (c.kind != srv::FieldKind::kInt32) PutText(&rec, c, text);
    ASSERT_EQ(server_.Op(rm::kInsert, h_, rec.data(), 3072, nullptr, 0, 0), rm::kOk)
        << text << ": " << server_.LastReason();
    stored.push_back(rec);
  }
  for (size_t i = 0; i < stored.size(); ++i)
    for (int key = 1; key <= 4; ++key) {
      SCOPED_TRACE(std::string(kHostile[i]) + " key " + std::to_string(key));
      std::string buf(3072, '\0');
      const srv::KeyField& k = layout_.keys[size_t(key - 1)];
      ASSERT_EQ(server_.Op(rm::kGetEqual, h_, buf.data(), 3072, stored[i].data() + k.offset,
                           int32_t(k.length), key),
                rm::kOk)
          << server_.LastReason();
      EXPECT_TRUE(buf == stored[i]);
    }
  EXPECT_EQ(server_.Count(h_), int32_t(std::size(kHostile)));
  // The filter takes the same texts: "%" and "_" are matched as themselves.
  std::vector<uint32_t> found;
  ASSERT_EQ(server_.FindContaining(1, "100% _UNDER_", &found), 0) << server_.LastReason();
  EXPECT_EQ(found.size(), 1u);
  ASSERT_EQ(server_.FindContaining(1, "'); delete", &found), 0);
  EXPECT_EQ(found.size(), 1u);
  ASSERT_EQ(server_.FindContaining(1, "% _u", &found), 0);
  EXPECT_EQ(found.size(), 1u);
}

TEST_F(ServerValuesTest, CharacterOutsideTheCodePageReadsAsQuestionMark) {
  std::string rec(3072, '\0');
  PutText(&rec, layout_.columns[0], "Motley");
  PutText(&rec, layout_.columns[1], "Old title");
  ASSERT_EQ(server_.Op(rm::kInsert, h_, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  // Another program writes Greek omega, a CJK character and one beyond 65,536 into the title.
  ASSERT_EQ(RunAsOwner("values_test",
                       "UPDATE songs SET title = U&'\\03A9mega \\4E2D \\+01F3B5 \\00E9t\\00E9 \\20AC'"),
            0);
  server_.Refresh();
  std::string buf(3072, '\0');
  ASSERT_EQ(server_.Op(rm::kGetFirst, h_, buf.data(), 3072, nullptr, 0, 1), rm::kOk)
      << server_.LastReason();
  EXPECT_EQ(buf.substr(40, 40), std::string("?mega ? ? \xE9t\xE9 \x80") + std::string(25, ' '));
}

// The filter against a plain search of the same songs, for needles inside one key, across two
// keys (never a match), and with the folding of case and accents.
TEST_F(ServerValuesTest, FilterFindsWhatTheSongListsWalkFinds) {
  const char* artists[] = {"Beatles", "M\xF6tley Cr\xFC" "e", "Emile", "\xC9mile", "ABBA"};
  const char* titles[] = {"Help", "Kickstart", "Zed", "Help me", "Waterloo"};
  for (int i = 0; i < 5; ++i) {
    std::string rec(3072, '\0');
    PutText(&rec, layout_.columns[0], artists[i]);
    PutText(&rec, layout_.columns[1], titles[i]);
    ASSERT_EQ(server_.Op(rm::kInsert, h_, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  }
  struct Case {
    const char* needle;
    int key;
    std::vector<uint32_t> positions;  // in the key's order
  } cases[] = {
      {"emile", 1, {2, 3}},         // ABBA, Beatles, Emile, Emile, Motley
      {"TLEY CRU", 1, {4}},         // accents folded
      {"help", 2, {0, 1}},          // Help, Help me, Kickstart, Waterloo, Zed
      {"help", 1, {1, 3}},          // the same songs in the artists' order
      {"beatlesHelp", 1, {}},       // never across two keys
      {"Help ", 2, {0, 1}},         // the spaces that fill the key count
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> found;
    ASSERT_EQ(server_.FindContaining(c.key, c.needle, &found), 0) << server_.LastReason();
    EXPECT_EQ(found, c.positions) << c.needle << " key " << c.key;
  }
}

}  // namespace
}  // namespace srvtest
