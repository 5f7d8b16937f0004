// Character sets of CSV files: what a file is taken for, and UTF-16 read as UTF-8, whatever the
// size of the pieces the file is read in.
#include <gtest/gtest.h>

#include <string>

#include "csv/charset.h"
#include "tests/native/csv/memory_reader.h"

namespace csv {
namespace {

TEST(Charset, DetectedFromTheMarkOrTheBytes) {
  const struct {
    std::string text;
    Charset charset;
  } cases[] = {
      {"plain ascii", Charset::kWindows1252},
      {"Jos\xC3\xA9", Charset::kUtf8},
      {"Jos\xE9", Charset::kWindows1252},               // not UTF-8
      {"Jos\xC3\xA9 and Jos\xE9", Charset::kWindows1252},  // one bad byte is enough
      {"cut \xE6\x97", Charset::kWindows1252},            // a sequence cut at the end
      {"\xEF\xBB\xBFplain", Charset::kUtf8Bom},
      {"\xFF\xFEp\0", Charset::kUtf16Le},
      {"\xFE\xFF\0p", Charset::kUtf16Be},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DetectCharset(c.text), c.charset);
    for (size_t chunk = 1; chunk < 5; ++chunk) {
      Charset streamed = Charset::kUtf16Be;
      ASSERT_TRUE(DetectCharset(MemoryReader(c.text, chunk), streamed, chunk));
      EXPECT_EQ(streamed, c.charset) << chunk;
    }
  }
}

TEST(Charset, Utf16ReadsAsItsUtf8InAnyPieces) {
  // A letter outside the basic plane (a surrogate pair), an accent, and a lone surrogate.
  const std::string utf8 = "a\xF0\x9D\x84\x9E\xC3\xA9,z\r\n";
  for (Charset charset : {Charset::kUtf16Le, Charset::kUtf16Be}) {
    const std::string file = EncodeText(utf8, charset);
    EXPECT_EQ(DecodeText(file, charset), utf8);
    for (size_t chunk = 1; chunk < 6; ++chunk) {
      SCOPED_TRACE(chunk);
      CsvReadFn read = Utf16AsUtf8(MemoryReader(file, chunk), charset == Charset::kUtf16Be);
      std::string out;
      char buffer[3];
      size_t got = 0;
      bool first = true;
      while (read(first, buffer, sizeof buffer, got) && got > 0) {
        out.append(buffer, got);
        first = false;
      }
      EXPECT_EQ(out, utf8);
    }
  }
  // A lone surrogate: U+FFFD for a reader (a line holding it is refused), kept as its own
  // three bytes in a whole text, which is written back as it was.
  const std::string lone("\xFF\xFE\x00\xD8x\0", 6);
  CsvReadFn read = Utf16AsUtf8(MemoryReader(lone), false);
  char buffer[16];
  size_t got = 0;
  ASSERT_TRUE(read(true, buffer, sizeof buffer, got));
  EXPECT_EQ(std::string(buffer, got), "\xEF\xBF\xBDx");
  EXPECT_EQ(DecodeText(lone, Charset::kUtf16Le), "\xED\xA0\x80x");
  EXPECT_EQ(EncodeText("\xED\xA0\x80x", Charset::kUtf16Le), lone);
  EXPECT_EQ(Utf8ShownAsCp1252("\xED\xA0\x80x"), "?x");
}

// A refused UTF-8 sequence (a surrogate, an overlong form, a code past U+10FFFF, a lead byte
// without its continuation) stands for one character: it shows as one "?", is written to
// UTF-16 as one unit, and what follows it is read as it stands.
TEST(Charset, RefusedSequenceIsOneCharacter) {
  // Each with the UTF-16 unit it is written as: U+FFFD, or for an encoded surrogate (how a
  // lone surrogate of a UTF-16 file is held) that surrogate.
  const struct {
    std::string bad;
    std::string unit;
  } cases[] = {
      {"\xED\xA0\x80", std::string("\xD8\0", 2)},  // a surrogate
      {"\xC0\x80", "\xFF\xFD"},                    // overlong
      {"\xE0\x80\xAF", "\xFF\xFD"},                // overlong
      {"\xF4\x90\x80\x80", "\xFF\xFD"},            // past U+10FFFF
      {"\xC3", "\xFF\xFD"},                        // a lead byte alone
      {"\xE6\x97", "\xFF\xFD"},                    // a sequence cut short
      {"\x80", "\xFF\xFD"},                        // a continuation byte alone
      {"\xFF", "\xFF\xFD"},                        // no UTF-8 byte at all
  };
  for (const auto& [bad, unit] : cases) {
    SCOPED_TRACE(testing::PrintToString(bad));
    EXPECT_EQ(Utf8ShownAsCp1252(bad + "AB"), "?AB");
    EXPECT_EQ(Utf8ShownAsCp1252("x" + bad + "\xC3\xA9"), "x?\xE9");
    EXPECT_EQ(EncodeText(bad + "AB", Charset::kUtf16Be),
              "\xFE\xFF" + unit + std::string("\0A\0B", 4));
    std::string out;
    EXPECT_EQ(Utf8ToCp1252(bad + "AB", out), Cp1252Result::kBadUtf8);
    EXPECT_EQ(DetectCharset("x" + bad + "AB"), Charset::kWindows1252);
  }
}

}  // namespace
}  // namespace csv
