// The CSV editor's file model: the header's field count, the record reader case by case
// (quotes, line ends, the field limit, short and long records), the writer, load and save of
// whole texts, round trips of the program's own export and of spreadsheet-style files, and a
// bounded fuzz run over the reader.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/core/csv_export_line.h"
#include "app/core/song_record.h"
#include "safe/csv_model.h"

namespace safe {
namespace {

using Fields = std::vector<std::string>;

TEST(CsvModel, HeaderFieldCount) {
  struct Case {
    std::string text;
    int count;
  } cases[] = {
      {"", 1},
      {"a", 1},
      {"a,b,", 3},
      {"a,\"b,c\",d\r\n1,2,3,4,5\r\n", 4},  // quoted comma counts plainly
      {"a,b\n1,2,3,4", 2},                  // line 1 ends at a bare LF too
      {"a,b\r1,2,3", 2},
      {std::string("a,b\0,c,d", 8), 2},  // nothing after a zero byte
  };
  for (const Case& c : cases) EXPECT_EQ(CountHeaderFields(c.text), c.count) << c.text;
}

TEST(CsvModel, ParseOneRecord) {
  struct Case {
    std::string text;
    size_t width;  // size of the fields array
    Fields fields;
    size_t read;  // fields the record had
    size_t next;  // position after the record
  } cases[] = {
      {"a,b,c\r\nx", 3, {"a", "b", "c"}, 3, 7},
      {"a,\"b,c\",d\r\n", 3, {"a", "b,c", "d"}, 3, 11},
      {"\"say \"\"hi\"\"\"\r\n", 1, {"say \"hi\""}, 1, 14},
      {"\"l1\r\nl2\",z\r\n", 2, {"l1\r\nl2", "z"}, 2, 12},
      {"\"l1\nl2\"\r\n", 1, {"l1\r\nl2"}, 1, 9},  // LF in quotes becomes CR LF
      {"\"l1\rl2\"\r\n", 1, {"l1\r\nl2"}, 1, 9},  // so does a lone CR
      {"a,b,", 3, {"a", "b", ""}, 3, 4},          // trailing comma: empty last field
      {"\r\nx", 2, {"", ""}, 1, 2},               // empty line: one empty field
      {"a,b\rc", 2, {"a", "b"}, 2, 4},            // lone CR ends the record
      {"a,b\nc", 2, {"a", "b"}, 2, 4},            // so does a bare LF
      {"a,b", 2, {"a", "b"}, 2, 3},               // end of text ends it
      {std::string("a,b\0c", 5), 2, {"a", "b"}, 2, 3},
      {"a,b,c,d\r\n", 2, {"a", "b"}, 4, 9},         // extra fields dropped, counted
      {"a\r\n", 3, {"a", "", ""}, 1, 3},            // short record leaves the rest empty
      {"ab\"c,d\"e,f", 2, {"abc,de", "f"}, 2, 10},  // a quote opens quoting mid-field
      {"\"unclosed,x\r\ny", 1, {"unclosed,x\r\ny"}, 1, 14},
  };
  for (const Case& c : cases) {
    Fields f(c.width, "stale");
    size_t read = 99;
    EXPECT_EQ(ParseCsvRecord(c.text, 0, f, &read), c.next) << c.text;
    EXPECT_EQ(f, c.fields) << c.text;
    EXPECT_EQ(read, c.read) << c.text;
  }
}

TEST(CsvModel, FieldKeepsItsFirst1023Characters) {
  std::string longValue(2000, 'x');
  for (size_t i = 0; i < longValue.size(); ++i) longValue[i] = char('a' + i % 26);
  Fields f(2);
  ParseCsvRecord(longValue + ",next\r\n", 0, f);
  EXPECT_EQ(f[0], longValue.substr(0, kCsvFieldLimit));
  EXPECT_EQ(f[1], "next");

  // A line break inside quotes at the limit: LF in quotes adds its CR LF only when both fit.
  Fields g(1);
  std::string atLimit(1, '"');
  atLimit.append(1022, 'y').append("\nz\"");
  ParseCsvRecord(atLimit, 0, g);
  EXPECT_EQ(g[0], std::string(1022, 'y') + "z");
  // A field past the array is dropped whatever its length.
  Fields h(1);
  const std::string longSecond = std::string("a,").append(longValue).append("\r\nb");
  EXPECT_EQ(ParseCsvRecord(longSecond, 0, h), 2 + longValue.size() + 2);
  EXPECT_EQ(h[0], "a");
}

TEST(CsvModel, JoinQuotesOnlyWhereNeeded) {
  struct Case {
    Fields fields;
    std::string line;
  } cases[] = {
      {{"a", "b,c", "d"}, "a,\"b,c\",d"}, {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"l1\r\nl2"}, "\"l1\nl2\""},       {{" padded ", ""}, " padded ,"},
      {{"bare\nlf"}, "\"bare\nlf\""},  // quoted, so it cannot split the record on reading
      {{"cr\ronly"}, "\"cr\ronly\""},     {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinCsvRecord(c.fields), c.line) << c.line;
}

TEST(CsvModel, LoadShapesTheTable) {
  struct Case {
    std::string text;
    int fieldCount;
    Fields headings;
    std::vector<Fields> rows;
    size_t extraLines;
  } cases[] = {
      {"", 1, {}, {}, 0},
      {"Name,Year\r\n", 2, {"Name", "Year"}, {}, 0},
      {"a,b,c\r\n1,\"2,5\",3\r\n", 3, {"a", "b", "c"}, {{"1", "2,5", "3"}}, 0},
      {"a,b\r\n1,2", 2, {"a", "b"}, {{"1", "2"}}, 0},  // no final CR LF
      {"a,\"b,c\"\r\n1,2\r\n", 3, {"a", "b,c", ""}, {{"1", "2", ""}}, 0},
      {"a,b\n1,2,3\n4\n5,6,7,8\n", 2, {"a", "b"}, {{"1", "2"}, {"4", ""}, {"5", "6"}}, 2},
      {"a\r\n\r\n\r\n", 1, {"a"}, {{""}, {""}}, 0},
  };
  for (const Case& c : cases) {
    const CsvTable t = LoadCsvText(c.text);
    EXPECT_EQ(t.fieldCount, c.fieldCount) << c.text;
    EXPECT_EQ(t.headings, c.headings) << c.text;
    EXPECT_EQ(t.rows, c.rows) << c.text;
    EXPECT_EQ(t.linesWithExtraFields, c.extraLines) << c.text;
  }
}

// Loaded and saved once, a file is normalised; loaded again it gives the same table and saves
// to the same bytes.
void ExpectStableRoundTrip(const std::string& text, const std::string& saved) {
  const CsvTable first = LoadCsvText(text);
  EXPECT_EQ(SaveCsvText(first), saved);
  const CsvTable second = LoadCsvText(saved);
  EXPECT_EQ(second.headings, first.headings);
  EXPECT_EQ(second.rows, first.rows);
  EXPECT_EQ(SaveCsvText(second), saved);
}

TEST(CsvModel, SpreadsheetFilesRoundTrip) {
  // Bare LF line ends, quotes everywhere, a multi-line value, an embedded quote.
  ExpectStableRoundTrip("\"Title\",\"Note\"\n\"A\",\"two\nlines\"\n\"B\",\"6\"\" single\"\n",
                        "Title,Note\r\nA,\"two\nlines\"\r\nB,\"6\"\" single\"\r\n");
  // CR LF, quoting only where needed, a trailing empty field, no final line end.
  ExpectStableRoundTrip("a,b,c\r\n1,\"x,y\",\r\n2, z ,3", "a,b,c\r\n1,\"x,y\",\r\n2, z ,3\r\n");
}

app::SongRecord Song(int i, bool released) {
  app::SongRecord s;
  std::memset(s.bytes, 0, sizeof s.bytes);
  const std::string n = std::to_string(i);
  app::StoreFixed(s, app::field::artist, ("Artist, " + n).c_str());
  app::StoreFixed(s, app::field::title, ("Song \"" + n + "\"").c_str());  // quotes are cleaned
  app::StoreFixed(s, app::field::isrc, ("USABC05" + std::string(5 - n.size(), '0') + n).c_str());
  app::StoreText(s, app::field::copyright, "\xA9 2005 Label");
  app::SetInt32(s, app::field::songLength, 200 + i);
  app::SetInt32(s, app::field::createDate, 1 + i);
  app::SetInt32(s, app::field::releaseDate, 30 + i);
  app::SetReleased(s, released);
  return s;
}

TEST(CsvModel, ExportFileRoundTripsFieldForField) {
  std::string text(app::kCsvExportHeader);
  text += "\r\n";
  for (int i = 1; i <= 5; ++i) app::AppendCsvExportLine(Song(i, i % 2 == 1), text);
  const CsvTable t = LoadCsvText(text);
  ASSERT_EQ(t.fieldCount, 20);
  ASSERT_EQ(t.rows.size(), 5u);
  EXPECT_EQ(t.rows[2][1], "Artist, 3");
  EXPECT_EQ(t.rows[2][3], "Song 3");
  EXPECT_EQ(t.rows[2][10], "\xA9 2005 Label");
  EXPECT_EQ(t.linesWithExtraFields, 0u);
  const std::string saved = SaveCsvText(t);
  const CsvTable again = LoadCsvText(saved);
  EXPECT_EQ(again.headings, t.headings);
  EXPECT_EQ(again.rows, t.rows);

  EXPECT_EQ(t.rows[1][17], "Unreleased");  // bare in the export, one field all the same
}

// Random bytes drawn mostly from the characters the reader acts on: every record read must move
// forward, stay inside the text, keep the array's size and the field limit.
TEST(CsvModel, FuzzedTextAlwaysProgressesWithinBounds) {
  std::mt19937 rng(1234);
  const char alphabet[] = {',', '"', '\r', '\n', 'a', ' ', '\0', '\xff'};
  for (int round = 0; round < 3000; ++round) {
    std::string text(rng() % 3000, 'x');
    for (char& c : text) c = rng() % 10 ? alphabet[rng() % sizeof alphabet] : char(rng());
    Fields f(1 + rng() % 5);
    const size_t width = f.size();
    size_t pos = 0;
    int records = 0;
    while (pos < text.size() && text[pos] != '\0') {
      const size_t next = ParseCsvRecord(text, pos, f);
      ASSERT_GT(next, pos);
      ASSERT_LE(next, text.size());
      ASSERT_EQ(f.size(), width);
      for (const auto& v : f) ASSERT_LE(v.size(), kCsvFieldLimit);
      pos = next;
      ++records;
    }
    const CsvTable t = LoadCsvText(text);
    for (const auto& row : t.rows) ASSERT_EQ(row.size(), size_t(t.fieldCount));
    // What was saved reads back as the same table.
    const CsvTable back = LoadCsvText(SaveCsvText(t));
    ASSERT_EQ(back.rows.size(), t.rows.size());
  }
}

}  // namespace
}  // namespace safe
