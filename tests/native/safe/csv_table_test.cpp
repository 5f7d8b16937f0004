// The CSV editor's table: load and save of whole texts, round trips of the program's own export
// and of spreadsheet-style files, and a bounded fuzz run over the reader and the table.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/core/csv_export_line.h"
#include "app/core/song_record.h"
#include "csv/csv_record.h"
#include "safe/csv_editor/csv_table.h"

namespace safe {
namespace {

using Fields = std::vector<std::string>;
using csv::kCsvFieldLimit;
using csv::ParseCsvRecord;

TEST(CsvTable, LoadShapesTheTable) {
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
      {"a,\"b,c\"\r\n1,2\r\n", 2, {"a", "b,c"}, {{"1", "2"}}, 0},
      {"a,b\n1,2,3\n4\n5,6,7,8\n", 2, {"a", "b"}, {{"1", "2"}, {"4"}, {"5", "6"}}, 2},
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

TEST(CsvTable, SpreadsheetFilesRoundTrip) {
  // Bare LF line ends, quotes everywhere, a multi-line value, an embedded quote.
  ExpectStableRoundTrip("\"Title\",\"Note\"\n\"A\",\"two\nlines\"\n\"B\",\"6\"\" single\"\n",
                        "Title,Note\r\nA,\"two\nlines\"\r\nB,\"6\"\" single\"\r\n");
  // CR LF, quoting only where needed, a trailing empty field, no final line end.
  ExpectStableRoundTrip("a,b,c\r\n1,\"x,y\",\r\n2, z ,3", "a,b,c\r\n1,\"x,y\",\r\n2, z ,3\r\n");
}

TEST(CsvTable, SavesKeepTheShapeOfTheFile) {
  // A quoted comma in the header is one field: saving again and again changes nothing.
  const std::string quotedHeader = "\"Name, first\",Age\r\nAnn,30\r\n";
  std::string text = quotedHeader;
  for (int save = 0; save < 3; ++save) text = SaveCsvText(LoadCsvText(text));
  EXPECT_EQ(text, quotedHeader);

  // A wide header over short lines: each row keeps the one cell its line has, the others read
  // as empty, and the save writes every line at the header's width.
  std::string wide = "f" + std::string(2000, ',') + "\r\n";
  for (int i = 0; i < 1000; ++i) wide += "x\r\n";
  const CsvTable t = LoadCsvText(wide);
  ASSERT_EQ(t.fieldCount, 2001);
  ASSERT_EQ(t.rows.size(), 1000u);
  for (const auto& row : t.rows) ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(t.Cell(999, 0), "x");
  EXPECT_EQ(t.Cell(999, 2000), "");
  const std::string saved = SaveCsvText(t);
  EXPECT_EQ(saved.size(), wide.size() + 1000 * 2000);
}

TEST(CsvTable, FilesComeBackInTheirCharacterSet) {
  const std::string text = "Name,Note\r\nJos\xC3\xA9,\xE6\x97\xA5\xE6\x9C\xAC\r\n";  // UTF-8
  for (csv::Charset charset : {csv::Charset::kUtf8Bom, csv::Charset::kUtf8,
                               csv::Charset::kUtf16Le, csv::Charset::kUtf16Be}) {
    SCOPED_TRACE(csv::CharsetName(charset));
    const std::string file = csv::EncodeText(text, charset);
    CsvTable t = LoadCsvText(file);
    EXPECT_EQ(t.charset, charset);
    EXPECT_EQ(t.headings, (Fields{"Name", "Note"}));  // no mark in the first name
    EXPECT_EQ(t.Shown(t.Cell(0, 0)), "Jos\xE9");
    EXPECT_EQ(t.Shown(t.Cell(0, 1)), "??");  // characters code page 1252 lacks
    EXPECT_EQ(SaveCsvText(t), file);         // saved unchanged: every byte as it came
    // A value left as shown keeps its characters; a changed one is stored in the file's text.
    EXPECT_EQ(t.Stored("??", t.Cell(0, 1)), t.Cell(0, 1));
    t.rows[0][0] = t.Stored("Jos\xE9s", t.Cell(0, 0));
    EXPECT_EQ(SaveCsvText(t), csv::EncodeText("Name,Note\r\nJos\xC3\xA9s,\xE6\x97\xA5\xE6\x9C\xAC\r\n",
                                              charset));
  }
  const std::string ansi = "Name\r\nJos\xE9\r\n";
  const CsvTable t = LoadCsvText(ansi);
  EXPECT_EQ(t.charset, csv::Charset::kWindows1252);
  EXPECT_EQ(t.Shown(t.Cell(0, 0)), "Jos\xE9");
  EXPECT_EQ(SaveCsvText(t), ansi);
}

// Long cells keep whole characters in every character set: 600 accented letters load and
// save as they are, 1,100 keep their first 1,023 letters and the cell is counted as cut.
TEST(CsvTable, LongCellsAreCutOnCharacters) {
  auto accents = [](size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += "\xC3\xA9";
    return out;
  };
  const std::string fits = std::string("Note\r\n").append(accents(600)).append("\r\n");
  const std::string tooLong =
      std::string("Note\r\n").append(accents(1100)).append("\r\n").append(accents(1100)) + "\r\n";
  for (csv::Charset charset : {csv::Charset::kUtf8, csv::Charset::kUtf8Bom, csv::Charset::kUtf16Le,
                               csv::Charset::kUtf16Be}) {
    SCOPED_TRACE(csv::CharsetName(charset));
    const std::string file = csv::EncodeText(fits, charset);
    const CsvTable whole = LoadCsvText(file);
    EXPECT_EQ(whole.Cell(0, 0), accents(600));
    EXPECT_EQ(whole.cellsCut, 0u);
    EXPECT_EQ(SaveCsvText(whole), file);
    const CsvTable cut = LoadCsvText(csv::EncodeText(tooLong, charset));
    EXPECT_EQ(cut.Cell(0, 0), accents(kCsvFieldLimit));
    EXPECT_EQ(cut.cellsCut, 2u);
  }
  const CsvTable ansi = LoadCsvText(std::string("Note\r\n").append(1100, '\xE9').append("\r\n"));
  EXPECT_EQ(ansi.Cell(0, 0), std::string(kCsvFieldLimit, '\xE9'));
  EXPECT_EQ(ansi.cellsCut, 1u);
}

// A value edited in the windows keeps the characters they cannot show wherever the user did
// not type: only the span between the first and the last change is taken from the window.
TEST(CsvTable, EditsKeepTheCharactersTheyDidNotTouch) {
  const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // two letters code page 1252 lacks
  const struct {
    std::string was;    // the cell, UTF-8
    std::string shown;  // typed over what the window showed
    std::string stored;
  } cases[] = {
      {nihon + " live", "?? live 2", nihon + " live 2"},                       // added at the end
      {nihon + " live", "Jos\xE9 ?? live", "Jos\xC3\xA9 " + nihon + " live"},  // at the start
      {"a" + nihon + "b", "a?-?b",
       "a\xE6\x97\xA5-\xE6\x9C\xAC"
       "b"},                            // in the middle
      {"a" + nihon + "b", "ab", "ab"},  // deleted
      {nihon, "", ""},
      {"\xC0\x80" + nihon, "?\xE9??", "\xC0\x80\xC3\xA9" + nihon},  // a refused sequence kept
  };
  for (csv::Charset charset : {csv::Charset::kUtf8, csv::Charset::kUtf16Le}) {
    CsvTable t;
    t.charset = charset;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.shown);
      EXPECT_EQ(t.Stored(c.shown, c.was), c.stored);
    }
  }
}

// A UTF-16 file that is not quite UTF-16 (a lone surrogate, an odd last byte) saves back as
// it came: the lone surrogate shows as one "?", and an edit elsewhere keeps both.
TEST(CsvTable, Utf16OddsAndEndsAreKept) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    auto units = [big](std::initializer_list<unsigned> list) {
      std::string out;
      for (unsigned u : list) {
        out.push_back(static_cast<char>(big ? u >> 8 : u & 0xFF));
        out.push_back(static_cast<char>(big ? u & 0xFF : u >> 8));
      }
      return out;
    };
    std::string file = units({0xFEFF, 'N', '\r', '\n', 'a', 0xD800, 'b', ' ', 0xDC01, '\r', '\n'});
    file += '\x7F';
    CsvTable t = LoadCsvText(file);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.Shown(t.Cell(0, 0)), "a?b ?");
    EXPECT_EQ(SaveCsvText(t), file);
    t.rows[0][0] = t.Stored("a?b ?!", t.Cell(0, 0));
    std::string edited =
        units({0xFEFF, 'N', '\r', '\n', 'a', 0xD800, 'b', ' ', 0xDC01, '!', '\r', '\n'});
    edited += '\x7F';
    EXPECT_EQ(SaveCsvText(t), edited);
  }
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

TEST(CsvTable, ExportFileRoundTripsFieldForField) {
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
TEST(CsvTable, FuzzedTextAlwaysProgressesWithinBounds) {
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
    for (const auto& row : t.rows) ASSERT_LE(row.size(), size_t(t.fieldCount));
    // What was saved reads back as the same table, cell for cell.
    const CsvTable back = LoadCsvText(SaveCsvText(t));
    ASSERT_EQ(back.fieldCount, t.fieldCount);
    Fields headings = t.headings;  // an empty text has no heading; saved, it has one empty
    headings.resize(t.fieldCount);
    ASSERT_EQ(back.headings, headings);
    ASSERT_EQ(back.rows.size(), t.rows.size());
    for (size_t r = 0; r < t.rows.size(); ++r) {
      for (int c = 0; c < t.fieldCount; ++c) ASSERT_EQ(back.Cell(r, c), t.Cell(r, c));
    }
  }
}

}  // namespace
}  // namespace safe
