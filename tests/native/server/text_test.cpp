// The portable pieces of the server catalogue, without a server: code page 1252 to wide
// characters and back, the connection string, and records to rows and back.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "server/connection_settings.h"
#include "server/song_columns.h"
#include "server/text_1252.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

TEST(Text1252Test, EveryByteSurvivesTheTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  srv::WideText w = srv::WideFrom1252(all);
  ASSERT_EQ(w.size(), all.size());
  EXPECT_EQ(w[0x80 - 1], u'\u20AC');  // euro sign
  EXPECT_EQ(w[0x81 - 1], u'\u0081');  // unassigned: kept as its own number
  EXPECT_EQ(w[0xE9 - 1], u'\u00E9');
  EXPECT_EQ(srv::Text1252From(w), all);
}

TEST(Text1252Test, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  struct Case {
    std::u16string wide;
    std::string text;
  } cases[] = {
      {u"\u03A9mega", "?mega"},
      {u"a\U0001F3B5b", "a?b"},   // one "?" for a surrogate pair
      {u"\u0080", "?"},           // a control character the code page maps elsewhere
      {u"\u2122\u0178", "\x99\x9F"},
      {u"\xDC00x", "?x"},         // a lone low surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(srv::Text1252From(c.wide), c.text);
}

TEST(ConnectionStringTest, PasswordIsBracedAndOtherValuesChecked) {
  srv::ConnectionSettings s;
  s.server = "db.example";
  s.port = 5433;
  s.database = "label";
  s.user = "anna";
  s.password = "p;w}d{";
  s.requireTls = true;
  EXPECT_EQ(srv::ConnectionString(s),
            "Driver={PostgreSQL Unicode};Server=db.example;Port=5433;Database=label;Uid=anna;"
            "Pwd={p;w}}d{};Protocol=7.4-0;SSLmode=require;");
  EXPECT_EQ(srv::ConnectionStringForDisplay(s).find("p;w"), std::string::npos);
  EXPECT_EQ(srv::SettingsProblem(s), "");
  for (const char* bad : {"a;b", "{a}", " a", "a\n"}) {
    srv::ConnectionSettings t = s;
    t.database = bad;
    EXPECT_NE(srv::SettingsProblem(t), "") << bad;
  }
  EXPECT_EQ(srv::WithoutSecret("x secret y secret", "secret"), "x *** y ***");
}

// Random records (random bytes anywhere, zero bytes inside texts, texts at full width) survive
// record -> row -> record, and a row whose text another program changed reads as that text.
TEST(SongColumnsTest, RecordsComeBackByteForByte) {
  for (srv::SongLayout layout : {SongColumns(), OddColumns()}) {
    ASSERT_EQ(srv::LayoutProblem(layout), "");
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
      std::string rec(layout.recordLength, '\0');
      int density = round % 3 == 0 ? 1 : 50;  // full of bytes, or sparse
      for (char& c : rec)
        if (int(rng() % 100) < 100 / density) c = char(rng());
      srv::SongRow row;
      srv::EncodeSong(layout, reinterpret_cast<const uint8_t*>(rec.data()), &row);
      std::string back(layout.recordLength, '\x55');
      srv::DecodeSong(layout, row, reinterpret_cast<uint8_t*>(back.data()));
      ASSERT_TRUE(back == rec) << "round " << round;
    }
  }
  srv::SongLayout layout = SongColumns();
  std::string rec(3072, '\0');
  std::memcpy(rec.data() + 132, "Long Label Name\0old", 19);  // leftovers after the zero
  srv::SongRow row;
  srv::EncodeSong(layout, reinterpret_cast<const uint8_t*>(rec.data()), &row);
  EXPECT_EQ(row.texts[4], "Long Label Name");
  EXPECT_FALSE(row.rest.empty());
  row.texts[4] = "A much longer label name";  // as another program might write it
  srv::DecodeSong(layout, row, reinterpret_cast<uint8_t*>(rec.data()));
  EXPECT_EQ(std::string(rec.data() + 132), "A much longer label name");
}

}  // namespace
}  // namespace srvtest
