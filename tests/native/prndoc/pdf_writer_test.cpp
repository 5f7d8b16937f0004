// The PDF writer, read back with poppler: page count and size, texts in order with the page
// tokens replaced and code page 1252 accents intact, right and centre alignment placed with the
// fonts' widths, and failed writes leaving no file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "prndoc/pdf_writer.h"

namespace prndoc {
namespace {

namespace fs = std::filesystem;

// Runs a shell command and returns everything it writes to standard output, or an empty string if
// popen fails. The exit status is ignored; callers append 2>&1 so error text lands in the returned
// string.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// The value pdfinfo prints after "name:".
std::string InfoValue(const std::string& info, const std::string& name) {
  std::smatch m;
  // The name must start the text or a line, so it cannot match the tail of another label. Group 2
  // takes the rest of that line after the colon and padding spaces, and an absent name gives an
  // empty string.
  if (!std::regex_search(info, m, std::regex("(^|\\n)" + name + ": *([^\\n]*)"))) return "";
  return m[2];
}

class PdfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder named by process id and test name, so runs side by side never
    // share files; TearDown removes it with all its contents.
    dir_ = fs::temp_directory_path() /
           ("prndoc_pdf_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string PathOf(const std::string& name) { return (dir_ / name).string(); }

  fs::path dir_;
};

// Two pages: a title band with a centred title, a right-aligned column head, accented song
// texts, and the page footer with tokens.
void BuildSample(Document& doc) {
  // Both pages share one layout and hold text as code page 1252 bytes, such as 0xF6 for o with
  // umlaut and 0x80 for the euro sign; only the song texts differ between pages.
  for (int page = 1; page <= 2; ++page) {
    ASSERT_TRUE(doc.NewPage());
    doc.Font(0, 12, 0, "Times New Roman");
    doc.Rect(0.5f, 0.5f, 8.0f, 0.8f, 1.0f, 0x00FFFFFF, 0);
    doc.Text(4.25f, 0.56f, kAlignCentre, "All Songs: Label");
    doc.Font(0, 8, 0x00FF0000, "Courier New");
    doc.Text(0.5f, 0.9f, kAlignLeft, "Artist");
    doc.Text(8.0f, 0.95f, kAlignRight, "ISRC");
    doc.Font(0, 8, 0, "Courier New");
    doc.Text(0.5f, 1.3f, kAlignLeft, page == 1 ? "Bj\xF6rk Gu\xF0mundsd\xF3ttir" : "Second");
    doc.Text(3.1f, 1.3f, kAlignLeft,
             page == 1 ? "Caf\xE9 \x80 (live) \\ \x93quoted\x94" : "Page two");
    doc.Line(0.5f, 1.53f, 8.0f, 1.53f, 1.0f, 0x00969696);
    doc.Font(0, 6, 0, "Times New Roman");
    doc.Text(0.5f, 10.2f, kAlignLeft, "  Page ##pageno## of ##pagecount##", true);
    doc.Text(8.0f, 10.2f, kAlignRight, "Printed on 12-13-2026 at 15:04:05");
  }
  ASSERT_TRUE(doc.Finish());
}

TEST_F(PdfWriterTest, PopplerReadsPagesTextsAndPositions) {
  Document doc("Vorlan - 12-13-2026", CreateSpoolFile());
  BuildSample(doc);
  std::string pdf = PathOf("report.pdf");
  // WritePdf returns 0 on success and must leave no .part file beside the result.
  ASSERT_EQ(WritePdf(doc, pdf), 0);
  EXPECT_FALSE(fs::exists(pdf + ".part"));

  std::string info = RunCommand("pdfinfo '" + pdf + "' 2>&1");
  EXPECT_EQ(InfoValue(info, "Pages"), "2") << info;
  // Letter is 8.5 x 11 in at 72 pt per inch, 612 x 792 pt. This also sets the scale for the word
  // boxes below: 8.0 in is 576 pt, 4.25 in is 306 pt and 0.5 in is 36 pt.
  EXPECT_EQ(InfoValue(info, "Page size"), "612 x 792 pts (letter)") << info;
  EXPECT_EQ(InfoValue(info, "Title"), "Vorlan - 12-13-2026") << info;

  std::string text = RunCommand("pdftotext -layout -enc UTF-8 '" + pdf + "' - 2>&1");
  std::string pages[2];
  // pdftotext ends each page with a form feed, so the first one splits page 1 from page 2.
  size_t ff = text.find('\f');
  ASSERT_NE(ff, std::string::npos) << text;
  pages[0] = text.substr(0, ff);
  pages[1] = text.substr(ff + 1);
  const char* inOrder[] = {"All Songs: Label",
                           "Artist",
                           "ISRC",
                           "Bj\xC3\xB6rk Gu\xC3\xB0mundsd\xC3\xB3ttir",
                           "Caf\xC3\xA9 \xE2\x82\xAC (live) \\ \xE2\x80\x9Cquoted\xE2\x80\x9D",
                           "Page 1 of 2",
                           "Printed on 12-13-2026 at 15:04:05"};
  // Each search starts where the previous text was found, so the texts must appear in this order
  // on page 1.
  size_t at = 0;
  for (const char* want : inOrder) {
    size_t found = pages[0].find(want, at);
    ASSERT_NE(found, std::string::npos) << want << "\n" << pages[0];
    at = found;
  }
  EXPECT_NE(pages[1].find("Page 2 of 2"), std::string::npos) << pages[1];
  EXPECT_EQ(text.find("##"), std::string::npos);

  // Word boxes in points: the right-aligned texts end at 8.0 in, the title is centred on 4.25 in.
  std::string boxes = RunCommand("pdftotext -f 1 -l 1 -bbox '" + pdf + "' - 2>&1");
  auto box = [&](const std::string& word, double& xMin, double& xMax) {
    std::smatch m;
    std::regex re("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>" + word + "<");
    ASSERT_TRUE(std::regex_search(boxes, m, re)) << word << "\n" << boxes;
    xMin = std::stod(m[1]);
    xMax = std::stod(m[2]);
  };
  double xMin, xMax, allMin, unused, labelMax;
  box("ISRC", xMin, xMax);
  EXPECT_NEAR(xMax, 576.0, 0.5);
  box("15:04:05", xMin, xMax);
  EXPECT_NEAR(xMax, 576.0, 0.5);
  box("All", allMin, unused);
  box("Label", unused, labelMax);
  // The midpoint of the left edge of All and the right edge of Label is the centre of the title,
  // 4.25 in = 306 pt.
  EXPECT_NEAR((allMin + labelMax) / 2, 306.0, 0.5);
  box("Artist", xMin, xMax);
  EXPECT_NEAR(xMin, 36.0, 0.5);
}

// The document title as readers show it: code page 1252 text outside ASCII (the euro sign and
// curly quotes sit where PDFDocEncoding has a bullet and ligatures) read as its characters, and
// the literal string's escapes intact.
TEST_F(PdfWriterTest, TitlesReadBackAsWritten) {
  struct Case {
    const char* title;  // code page 1252
    const char* shown;  // UTF-8
  } cases[] = {
      {"Vorlan - (12-13-2026) \\ plain", "Vorlan - (12-13-2026) \\ plain"},
      {"\x80 \x93"
       "Caf\xE9\x94 \x85 \x8C\x9F",
       "\xE2\x82\xAC \xE2\x80\x9C"
       "Caf\xC3\xA9\xE2\x80\x9D \xE2\x80\xA6 \xC5\x92\xC5\xB8"},
      {"Songs By Bj\xF6rk (\xBD)", "Songs By Bj\xC3\xB6rk (\xC2\xBD)"},
  };
  // Every case writes the same file name, so each run overwrites the previous PDF before pdfinfo
  // reads it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Document doc(c.title, CreateSpoolFile());
    ASSERT_TRUE(doc.NewPage());
    ASSERT_TRUE(doc.Finish());
    std::string pdf = PathOf("titled.pdf");
    ASSERT_EQ(WritePdf(doc, pdf), 0);
    std::string info = RunCommand("pdfinfo -enc UTF-8 '" + pdf + "' 2>&1");
    EXPECT_EQ(InfoValue(info, "Title"), c.shown) << info;
  }
}

TEST_F(PdfWriterTest, ContentIsCompressedAndSmall) {
  Document doc("big", CreateSpoolFile());
  const int kPages = 200;
  for (int p = 0; p < kPages; ++p) {
    ASSERT_TRUE(doc.NewPage());
    doc.Font(0, 8, 0, "Courier New");
    for (int line = 0; line < 35; ++line) {
      float y = 1.3f + 0.25f * float(line);
      std::string n = std::to_string(p * 35 + line);
      doc.Text(0.5f, y, kAlignLeft, "Artist number " + n);
      doc.Text(0.8f, y + 0.1f, kAlignLeft, "Album of the year " + n);
      doc.Text(3.1f, y, kAlignLeft, "A song title that runs long " + n);
      doc.Text(3.8f, y + 0.1f, kAlignRight, "00:03:25");
      doc.Text(5.7f, y, kAlignLeft, "01-02-2019");
      doc.Text(6.0f, y + 0.1f, kAlignLeft, "Unreleased");
      doc.Text(8.0f, y + 0.05f, kAlignRight, "US-ABC-19-" + n);
      doc.Line(0.5f, y + 0.23f, 8.0f, y + 0.23f, 1.0f, 0x00969696);
    }
  }
  ASSERT_TRUE(doc.Finish());
  std::string pdf = PathOf("big.pdf");
  ASSERT_EQ(WritePdf(doc, pdf), 0);
  // The bound is 4096 bytes a page, 819200 bytes in all, for pages of 245 texts and 35 lines each.
  EXPECT_LE(fs::file_size(pdf), 4096u * kPages);
  std::string text = RunCommand("pdftotext -f 200 -l 200 -layout '" + pdf + "' - 2>&1");
  // The last row of page 200 is numbered 199 * 35 + 34 = 6999.
  EXPECT_NE(text.find("A song title that runs long 6999"), std::string::npos) << text;
}

TEST_F(PdfWriterTest, FailedOrRefusedWritesLeaveNoFile) {
  Document unfinished("t", CreateSpoolFile());
  ASSERT_TRUE(unfinished.NewPage());
  std::string kept = PathOf("kept.pdf");
  std::ofstream(kept) << "older file";
  // Writing an unfinished document returns -1 and leaves the older 10-byte file as it was.
  EXPECT_EQ(WritePdf(unfinished, kept), -1);
  EXPECT_EQ(fs::file_size(kept), 10u);

  Document doc("t", CreateSpoolFile());
  BuildSample(doc);
  std::string missingFolder = PathOf("no/such/folder/x.pdf");
  // A folder that does not exist gives a positive return and no file.
  EXPECT_GT(WritePdf(doc, missingFolder), 0);
  EXPECT_FALSE(fs::exists(missingFolder));

  // Stopping part way (the user's Abort) leaves neither the file nor its temporary.
  std::string stopped = PathOf("stopped.pdf");
  // The callback returns false once its first argument reaches 1, which ends the write with -1.
  EXPECT_EQ(WritePdf(doc, stopped, [](int done, int) { return done < 1; }), -1);
  EXPECT_FALSE(fs::exists(stopped));
  EXPECT_FALSE(fs::exists(stopped + ".part"));
}

}  // namespace
}  // namespace prndoc
