// The CSV rules: the header's field count, the record reader case by case (quotes, line ends,
// the field limit, short and long records) and the writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/csv_record.h"

namespace csv {
namespace {

using Fields = std::vector<std::string>;

TEST(CsvRecord, HeaderFieldCount) {
  struct Case {
    std::string text;
    int count;
  } cases[] = {
      {"", 1},
      {"a", 1},
      {"a,b,", 3},
      {"a,\"b,c\",d\r\n1,2,3,4,5\r\n", 3},  // a quoted comma is part of its field
      {"\"Name, first\",Age", 2},
      {"\"two\r\nlines\",b\r\nc", 2},  // so is a quoted line break
      {"a,b\n1,2,3,4", 2},                  // line 1 ends at a bare LF too
      {"a,b\r1,2,3", 2},
      {std::string("a,b\0,c,d", 8), 2},  // nothing after a zero byte
  };
  for (const Case& c : cases) EXPECT_EQ(CountHeaderFields(c.text), c.count) << c.text;
}

TEST(CsvRecord, ParseOneRecord) {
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

TEST(CsvRecord, FieldKeepsItsFirst1023Characters) {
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

// The limit counts characters of the text as it is read: in UTF-8 a character of two to four
// bytes counts once and is kept or dropped whole, so a long field never ends in half a
// character. Every field that lost characters is counted.
TEST(CsvRecord, LimitCountsWholeCharacters) {
  auto times = [](const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", clef = "\xF0\x9D\x84\x9E";
  struct Case {
    std::string field;
    bool utf8;
    std::string kept;
    size_t cut;
  } cases[] = {
      {times(e, 600), true, times(e, 600), 0},
      {std::string("a").append(times(e, 600)), true, std::string("a").append(times(e, 600)), 0},
      {times(e, 1100), true, times(e, 1023), 1},
      {times(euro, 1024), true, times(euro, 1023), 1},
      {std::string("ab").append(times(clef, 1030)), true,
       std::string("ab").append(times(clef, 1021)), 1},
      {times("\xE9", 1100), false, times("\xE9", 1023), 1},      // code page 1252: a byte each
      {times(e, 600), false, times(e, 600).substr(0, 1023), 1},  // the same bytes taken as 1252
      {std::string(1023, 'x'), true, std::string(1023, 'x'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.substr(0, 8) + (c.utf8 ? " utf8" : " 1252"));
    Fields f(2);
    size_t cut = 99;
    const std::string text =
        std::string(1, '"').append(c.field).append("\",").append(c.field).append("\r\n");
    EXPECT_EQ(ParseCsvRecord(text, 0, f, nullptr, nullptr, c.utf8, &cut), text.size());
    EXPECT_EQ(f[0], c.kept);
    EXPECT_EQ(f[1], c.kept);
    EXPECT_EQ(cut, 2 * c.cut);
  }
}

TEST(CsvRecord, JoinQuotesOnlyWhereNeeded) {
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

}  // namespace
}  // namespace csv
