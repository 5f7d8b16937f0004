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
  EXPECT_EQ(DecodeText(std::string("\xFF\xFE\x00\xD8x\0", 6), Charset::kUtf16Le),
            "\xEF\xBF\xBDx");  // the lone surrogate becomes U+FFFD
}

// A refused UTF-8 sequence (a surrogate, an overlong form, a code past U+10FFFF, a lead byte
// without its continuation) stands for one character: it shows as one "?", is written to
// UTF-16 as one U+FFFD, and what follows it is read as it stands.
TEST(Charset, RefusedSequenceIsOneCharacter) {
  const std::string cases[] = {
      {"\xED\xA0\x80"},      // a surrogate
      {"\xC0\x80"},          // overlong
      {"\xE0\x80\xAF"},      // overlong
      {"\xF4\x90\x80\x80"},  // past U+10FFFF
      {"\xC3"},              // a lead byte alone
      {"\xE6\x97"},          // a sequence cut short
      {"\x80"},              // a continuation byte alone
      {"\xFF"},              // no UTF-8 byte at all
  };
  for (const std::string& bad : cases) {
    SCOPED_TRACE(testing::PrintToString(bad));
    EXPECT_EQ(Utf8ShownAsCp1252(bad + "AB"), "?AB");
    EXPECT_EQ(Utf8ShownAsCp1252("x" + bad + "\xC3\xA9"), "x?\xE9");
    EXPECT_EQ(EncodeText(bad + "AB", Charset::kUtf16Be), std::string("\xFE\xFF\xFF\xFD\0A\0B", 8));
    std::string out;
    EXPECT_EQ(Utf8ToCp1252(bad + "AB", out), Cp1252Result::kBadUtf8);
    EXPECT_EQ(DetectCharset("x" + bad + "AB"), Charset::kWindows1252);
  }
}

}  // namespace
}  // namespace csv
