// The CSV import: the line rules (a table of good and refused lines), the file-level checks
// (header, line numbers, codes already in the song file or twice in the import, byte-order mark
// and UTF-8, bare LF, blank lines, zero bytes), the streaming reader across chunk boundaries,
// the summary text, and the writing pass against the real record manager: a generated
// catalogue exported, imported into an empty file and exported again is the same file, and an
// aborted, failing or changed import adds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/core/csv_export_line.h"
#include "app/core/csv_export_run.h"
#include "app/core/csv_import_line.h"
#include "app/core/csv_import_run.h"
#include "app/core/date_texts.h"
#include "app/core/song_record.h"
#include "bench/catalogue_gen.h"
#include "csv/csv_record.h"
#include "recman/engine.h"
#include "tests/native/app/temp_song_file.h"
#include "tests/native/csv/memory_reader.h"

namespace app {
namespace {

const std::string kHeader = std::string(kCsvExportHeader) + "\r\n";

// A line as the export writes it, with `isrc` as its code.
const std::string kGood =
    "\"USABC0500001\",\"Anna Blue\",\"Dawn\",\"First Light\",\"\",\"Prod\",\"Eng\",\"Mus\","
    "\"Lyr\",\"Pub\",\"\xA9 2005 Anna\",\"Studio A\",\"Dist\",\"2\",\"01:02:05\","
    "\"01-01-2000\",\"02-01-2000\",\"12-31-2000\",\"01-01-2001\",\"NO\"";

// `line` with the text `from` replaced by `to` (which must be there).
std::string Edit(std::string line, const std::string& from, const std::string& to) {
  const size_t at = line.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) line.replace(at, from.size(), to);
  return line;
}

// The same line as a spreadsheet saves it in UTF-8 (after a byte-order mark).
const std::string kGoodUtf8 = Edit(kGood, "\xA9", "\xC2\xA9");

std::string WithCode(const std::string& code) {
  std::string line = kGood;
  line.replace(1, 12, code);
  return line;
}

// The song of one line, or the reason it is refused.
std::string LineRule(const std::string& line, SongRecord& song, bool utf8 = false) {
  const std::string file = line + "\r\n";
  csv::CsvRecordStream stream(csv::MemoryReader(file));
  std::vector<std::string> fields(kCsvImportColumns);
  size_t read = 0;
  int64_t number = 0;
  bool zero = false;
  EXPECT_EQ(stream.Read(fields, read, number, zero), csv::CsvRecordStream::Next::kRecord);
  return CsvLineToSong(fields, read, utf8, song);
}

TEST(CsvImportLine, TableOfGoodAndRefusedLines) {
  const struct Case {
    const char* what;
    std::string line;
    std::string reason;  // empty: the line is good
  } cases[] = {
      {"the export's own line", kGood, ""},
      {"no code yet", WithCode(""), ""},
      {"nineteen columns", kGood.substr(0, kGood.rfind(',')), "has 19 columns, not 20"},
      {"twenty-one columns", kGood + ",\"x\"", "has 21 columns, not 20"},
      {"an empty line in the middle is one column", "x", "has 1 columns, not 20"},
      {"February 30th", Edit(kGood, "01-01-2000", "02-30-2000"),
       "Create Date: expected a date like 12-31-2003, found 02-30-2000"},
      {"29th of February in a leap year", Edit(kGood, "01-01-2000", "02-29-2004"), ""},
      {"29th of February in 1900", Edit(kGood, "01-01-2000", "02-29-1900"),
       "Create Date: expected a date from 01-01-2000 to 12-31-2079, found 02-29-1900"},
      {"ISO 8601", Edit(kGood, "02-01-2000", "2000-02-01"), ""},
      {"slashes, four-digit year", Edit(kGood, "02-01-2000", "2/1/2000"), ""},
      {"slashes, two-digit year", Edit(kGood, "02-01-2000", "02/01/00"), ""},
      {"slashes, three-digit year", Edit(kGood, "02-01-2000", "2/1/200"),
       "Recording Date: expected a date like 12-31-2003, found 2/1/200"},
      {"day first is still month first", Edit(kGood, "02-01-2000", "13/1/2000"),
       "Recording Date: expected a date like 12-31-2003, found 13/1/2000"},
      {"empty release date", Edit(kGood, "\"12-31-2000\"", "\"\""),
       "Release Date: expected a date like 12-31-2003 or Unreleased, found "},
      {"unquoted Unreleased", Edit(kGood, "\"12-31-2000\"", "Unreleased"), ""},
      {"dashes need two digits", Edit(kGood, "01-01-2001", "1-1-2001"),
       "Last Edit Date: expected a date like 12-31-2003, found 1-1-2001"},
      {"length without leading zeros", Edit(kGood, "01:02:05", "1:2:5"),
       "Song Length: expected a length like 00:03:45, found 1:2:5"},
      {"one-digit hours", Edit(kGood, "01:02:05", "1:02:05"), ""},
      {"sixty minutes", Edit(kGood, "01:02:05", "00:60:00"),
       "Song Length: expected a length like 00:03:45, found 00:60:00"},
      {"a hundred hours", Edit(kGood, "01:02:05", "100:00:00"),
       "Song Length: expected a length from 00:00:00 to 23:59:59, found 100:00:00"},
      {"a clock time", Edit(kGood, "01:02:05", "1:02:05 AM"), ""},
      {"a clock time in lower case", Edit(kGood, "01:02:05", "01:02:05 am"), ""},
      {"hour 13 of a clock", Edit(kGood, "01:02:05", "13:02:05 PM"),
       "Song Length: expected a length like 00:03:45, found 13:02:05 PM"},
      {"PM in the middle", Edit(kGood, "01:02:05", "4:44 PM:12"),
       "Song Length: expected a length like 00:03:45, found 4:44 PM:12"},
      {"lower-case code", WithCode("usabc0500001"),
       "ISRC: expected a code like USABC0512345, found usabc0500001"},
      {"code with dashes", Edit(kGood, "USABC0500001", "US-ABC-05-00001"),
       "ISRC: expected a code like USABC0512345, found US-ABC-05-00001"},
      {"letter in the designation", WithCode("USABC05000O1"),
       "ISRC: expected a code like USABC0512345, found USABC05000O1"},
      {"digit in the country", WithCode("U5ABC0500001"),
       "ISRC: expected a code like USABC0512345, found U5ABC0500001"},
      {"flag neither YES nor NO", Edit(kGood, "\"NO\"", "\"maybe\""),
       "ISRC Auto Generated: expected YES or NO, found maybe"},
      {"artist too long for its 40", Edit(kGood, "Anna Blue", std::string(41, 'a')),
       "Artist: expected at most 40 characters, found 41"},
      {"artist of exactly 40", Edit(kGood, "Anna Blue", std::string(40, 'a')), ""},
      {"revision too long for its 15", Edit(kGood, "\"2\"", "\"999999999999999\""),
       "Revision: expected at most 14 characters, found 15"},
      {"far too long a field is still refused, not cut",
       Edit(kGood, "Prod", std::string(5000, 'p')),
       "Producer: expected at most 40 characters, found more than 1,022"},
      {"every wrong column is named",
       Edit(Edit(WithCode("XX"), "01:02:05", "soon"), "01-01-2000", "never"),
       "ISRC: expected a code like USABC0512345, found XX; Song Length: expected a length like "
       "00:03:45, found soon; Create Date: expected a date like 12-31-2003, found never"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongRecord song;
    EXPECT_EQ(LineRule(c.line, song), c.reason);
  }
}

// The song file keeps no date before 2000 (it would come back as 12-31-1999), a two-digit year
// stands for 2000 to 2079 only, and the form's length box shows less than a day: a value outside
// is refused with the range, never stored as something else.
TEST(CsvImportLine, DatesAndLengthsOutsideWhatTheProgramKeepsAreRefused) {
  const std::string dateRange = "expected a date from 01-01-2000 to 12-31-2079, found ";
  const std::string lengthRange = "expected a length from 00:00:00 to 23:59:59, found ";
  const struct Case {
    const char* value;  // put in as the Recording Date, or the Song Length with a ':'
    std::string reason;
    int32_t stored = 0;  // the day number or seconds kept when good
  } cases[] = {
      {"6/15/85", "Recording Date: " + dateRange + "6/15/85"},
      {"1985-06-15", "Recording Date: " + dateRange + "1985-06-15"},
      {"06-15-1985", "Recording Date: " + dateRange + "06-15-1985"},
      {"1/1/80", "Recording Date: " + dateRange + "1/1/80"},
      {"0000-01-01", "Recording Date: " + dateRange + "0000-01-01"},
      {"01/01/0005", "Recording Date: " + dateRange + "01/01/0005"},
      {"01-01-2080", "Recording Date: " + dateRange + "01-01-2080"},
      {"12-31-1999", "Recording Date: " + dateRange + "12-31-1999"},
      {"01-01-2000", "", 1},
      {"12/31/79", "", DateToDays("12-31-2079")},
      {"2079-12-31", "", DateToDays("12-31-2079")},
      {"24:00:00", "Song Length: " + lengthRange + "24:00:00"},
      {"596523:14:07", "Song Length: " + lengthRange + "596523:14:07"},
      {"23:59:59", "", 86399},
      {"0:00:00", "", 0},
      {"12:05:49 vorm.",
       "Song Length: only AM or PM is understood after a clock time, found 12:05:49 vorm."},
      {"4:44:00 nachm.",
       "Song Length: only AM or PM is understood after a clock time, found 4:44:00 nachm."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const bool length = std::string(c.value).find(':') != std::string::npos;
    SongRecord song;
    EXPECT_EQ(LineRule(Edit(kGood, length ? "01:02:05" : "02-01-2000", c.value), song), c.reason);
    if (c.reason.empty()) {
      EXPECT_EQ(GetInt32(song, length ? field::songLength : field::recordDate), c.stored);
    }
  }
}

TEST(CsvImportLine, FieldsLandWhereTheExportTookThem) {
  SongRecord song;
  ASSERT_EQ(LineRule(kGood, song), "");
  std::string again;
  AppendCsvExportLine(song, again);
  EXPECT_EQ(again, kGood + "\r\n");
  EXPECT_EQ(ReadText(song, field::label), "");
  EXPECT_EQ(ReadText(song, field::notes), "");
  EXPECT_TRUE(IsReleased(song));
  EXPECT_FALSE(IsIsrcAutoGenerated(song));

  // Spreadsheet style: quotes only where needed, doubled quotes, the flag in lower case.
  const std::string plain =
      "USABC0500001,Anna Blue,Dawn,\"Say \"\"Hi\"\", Again\",,Prod,Eng,Mus,Lyr,Pub,Copy,Studio A,"
      "Dist,2,01:02:05,01-01-2000,02-01-2000,Unreleased,01-01-2001,yes";
  ASSERT_EQ(LineRule(plain, song), "");
  EXPECT_EQ(ReadFixed(song, field::title), KeyValue("Say \"Hi\", Again", 2));
  EXPECT_FALSE(IsReleased(song));
  EXPECT_EQ(GetInt32(song, field::releaseDate), 0);
  EXPECT_TRUE(IsIsrcAutoGenerated(song));
  EXPECT_EQ(GetInt32(song, field::songLength), 3725);
}

TEST(CsvImportLine, Utf8FieldsBecomeCodePage1252OrAreRefused) {
  const struct Case {
    std::string artist;  // UTF-8
    std::string stored;  // code page 1252, or empty when refused
    std::string reason;
  } cases[] = {
      {"\xC3\x89mile", "\xC9mile", ""},                // E acute
      {"Euro \xE2\x82\xAC", "Euro \x80", ""},          // the euro sign's own byte
      {"\xE2\x80\x9CQ\xE2\x80\x9D", "\x93Q\x94", ""},  // curly quotes
      {"\xE6\x97\xA5\xE6\x9C\xAC", "", "Artist: has a character code page 1252 lacks"},
      {"\xC2\x81", "", "Artist: has a character code page 1252 lacks"},  // a C1 control
      // U+0080..U+009F: Windows-1252 bytes a tool read as Latin-1, taken back as their own
      // characters (euro sign, OE ligature, dagger)
      {"Euro \xC2\x80 \xC2\x8C\xC2\x86", "Euro \x80 \x8C\x86", ""},
      {"bad \xC9 byte", "", "Artist: is not UTF-8 text"},  // a 1252 byte in a UTF-8 file
      {"\xC3", "", "Artist: is not UTF-8 text"},           // cut sequence
      {"\xC0\xAE", "", "Artist: is not UTF-8 text"},       // overlong
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.artist);
    SongRecord song;
    EXPECT_EQ(LineRule(Edit(kGoodUtf8, "Anna Blue", c.artist), song, true), c.reason);
    if (c.reason.empty()) {
      EXPECT_EQ(ReadText(song, field::copyright), "\xA9 2005 Anna");
      EXPECT_EQ(ReadFixed(song, field::artist), c.stored + std::string(40 - c.stored.size(), ' '));
    }
  }
}

// The checking pass over `file` with the codes in `inSongFile` taken as already stored.
CsvImportCheck Check(const std::string& file, const std::set<std::string>& inSongFile = {}) {
  CsvImportIo io;
  io.read = csv::MemoryReader(file);
  io.fileSize = static_cast<int64_t>(file.size());
  io.findCode = [&](std::string_view code) { return inSongFile.count(std::string(code)) ? 0 : 4; };
  return CheckCsvImport(io);
}

std::string Refusals(const CsvImportCheck& check) {
  std::string out;
  for (const RefusedLine& r : check.shown) {
    out += std::to_string(r.row) + "/" + std::to_string(r.line) + " " + r.reason + "\n";
  }
  return out;
}

TEST(CsvImportCheck, CodesLineNumbersAndEncodings) {
  // Line numbers count the file's lines: a value with a line break takes two.
  const std::string file = kHeader + WithCode("USABC0500001") + "\r\n" +  // 2 good
                           WithCode("USABC0500002") + "\r\n" +            // 3 in song file
                           Edit(kGood, "Eng", "Two\r\nLines") + "\r\n" +  // 4-5 twice
                           WithCode("") + "\n" +                          // 6 no code, LF
                           WithCode("") + "\r\n" +                        // 7 no code again
                           "\r\n" +                                       // 8 blank
                           std::string("x\0y", 3) + "\r\n" +              // 9 zero byte
                           // 10-11: a zero byte and a line break in one quoted value refuse
                           // that record only; the next line is read as it stands
                           Edit(kGood, "Prod", std::string("Pr\0od\r\nuction", 14)) + "\r\n" +
                           Edit(kGood, "01:02:05", "soon") + "\r\n" +  // 12
                           WithCode("GBXYZ0500009");                   // 13 no line end
  const CsvImportCheck check = Check(file, {"USABC0500002"});
  EXPECT_EQ(check.end, CsvImportEnd::kDone);
  EXPECT_EQ(check.songs, 4);
  EXPECT_EQ(check.refused, 5);
  EXPECT_EQ(check.blank, 1);
  EXPECT_EQ(Refusals(check),
            "3/3 ISRC USABC0500002 is already in the song file\n"
            "4/4 ISRC USABC0500001 is also on row 2\n"
            "8/9 holds a zero byte\n"
            "9/10 holds a zero byte\n"
            "10/12 Song Length: expected a length like 00:03:45, found soon\n");

  // A byte-order mark makes every field UTF-8; a header that is not the export's is refused.
  const std::string utf8Lines = Edit(kGoodUtf8, "Anna", "\xC3\x85sa") + "\n" +
                                Edit(kGoodUtf8, "Anna", "\xE2\x98\x83") + "\n";
  const CsvImportCheck utf8 = Check("\xEF\xBB\xBF" + kHeader + utf8Lines);
  EXPECT_EQ(utf8.charset, csv::Charset::kUtf8Bom);
  EXPECT_EQ(utf8.songs, 1);
  EXPECT_EQ(Refusals(utf8), "3/3 Artist: has a character code page 1252 lacks\n");
  // Without a mark: valid UTF-8 with a byte above 127 is UTF-8, anything else Windows-1252;
  // UTF-16 of either byte order is read as the text it holds.
  const struct {
    std::string file;
    csv::Charset charset;
    int64_t songs;
  } sets[] = {
      {kHeader + utf8Lines, csv::Charset::kUtf8, 1},
      {kHeader + Edit(kGood, "Anna", "\xC5sa") + "\n", csv::Charset::kWindows1252, 1},
      {kHeader + kGood + "\n", csv::Charset::kWindows1252, 1},
      {csv::EncodeText(kHeader + utf8Lines, csv::Charset::kUtf16Le), csv::Charset::kUtf16Le, 1},
      {csv::EncodeText(kHeader + utf8Lines, csv::Charset::kUtf16Be), csv::Charset::kUtf16Be, 1},
  };
  for (const auto& set : sets) {
    SCOPED_TRACE(csv::CharsetName(set.charset));
    const CsvImportCheck read = Check(set.file);
    EXPECT_EQ(read.end, CsvImportEnd::kDone);
    EXPECT_EQ(read.charset, set.charset);
    EXPECT_EQ(read.songs, set.songs);
  }
  EXPECT_EQ(Check(kGood + "\r\n").end, CsvImportEnd::kNotExportFile);
  EXPECT_EQ(Check("").end, CsvImportEnd::kNotExportFile);
  EXPECT_EQ(Check(Edit(kHeader, "Studio,", "Studio ,")).end, CsvImportEnd::kDone);  // spaces
  EXPECT_EQ(Check(Edit(kHeader, "Studio,", "")).end, CsvImportEnd::kNotExportFile);
}

// A long field of accented letters is measured in characters in every UTF character set, and
// one past the reader's limit is cut after a whole character: never "not UTF-8 text".
TEST(CsvImportCheck, LongUtf8FieldsAreCountedInCharacters) {
  auto accents = [](size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += "\xC3\xA9";
    return out;
  };
  const std::string lines = Edit(kGoodUtf8, "Prod", accents(600)) + "\r\n" +
                            Edit(kGoodUtf8, "Prod", std::string("a").append(accents(600))) +
                            "\r\n" + Edit(kGoodUtf8, "Prod", accents(1100)) + "\r\n";
  for (csv::Charset charset : {csv::Charset::kUtf8, csv::Charset::kUtf8Bom, csv::Charset::kUtf16Le,
                               csv::Charset::kUtf16Be}) {
    SCOPED_TRACE(csv::CharsetName(charset));
    const CsvImportCheck check = Check(csv::EncodeText(kHeader + lines, charset));
    EXPECT_EQ(check.charset, charset);
    EXPECT_EQ(Refusals(check),
              "2/2 Producer: expected at most 40 characters, found 600\n"
              "3/3 Producer: expected at most 40 characters, found 601\n"
              "4/4 Producer: expected at most 40 characters, found more than 1,022\n");
  }
}

// The songs a whole file adds once checked and written into an empty song file, each as the
// export writes it back (without the header), or the check's end when it is not done.
std::string Imported(const std::string& file);

// A file as a spreadsheet in another country saves it: its separator is the header's, and the
// order of day and month is the one all its dates agree on.
TEST(CsvImportCheck, SeparatorAndDateOrderComeFromTheWholeFile) {
  const std::string line = Edit(Edit(kGood, "\"01-01-2000\"", "\"14/12/09\""), "\"02-01-2000\"",
                                "\"05/03/24\"");
  // The export's own line with Create Date 12-14-2009 and Recording Date 03-05-2024.
  std::string want = Edit(Edit(kGood, "01-01-2000", "12-14-2009"), "02-01-2000", "03-05-2024");
  auto semicolons = [](std::string text) {
    std::string out;
    bool quoted = false;
    for (char c : text) {
      if (c == '"') quoted = !quoted;
      out += c == ',' && !quoted ? ';' : c;
    }
    return out;
  };
  auto tabs = [&](const std::string& text) {
    std::string out = semicolons(text);
    std::replace(out.begin(), out.end(), ';', '\t');
    return out;
  };
  const struct Case {
    const char* what;
    std::string file;
    std::string songs;  // what the export writes of the songs added
  } cases[] = {
      {"commas, day first", kHeader + line + "\r\n", want + "\r\n"},
      {"semicolons", semicolons(kHeader + line + "\r\n"), want + "\r\n"},
      {"tabs", tabs(kHeader + line + "\r\n"), want + "\r\n"},
      {"dotted dates are day first",
       semicolons(kHeader + Edit(Edit(line, "14/12/09", "14.12.09"), "05/03/24", "5.3.2024")) +
           "\r\n",
       want + "\r\n"},
      {"year first with slashes is ISO 8601",
       kHeader + Edit(Edit(line, "14/12/09", "2009/12/14"), "05/03/24", "2024/3/5") + "\r\n",
       want + "\r\n"},
      {"a date of a later line decides for the earlier ones",
       kHeader + Edit(line, "14/12/09", "01/02/09") + "\r\n" + WithCode("") + "\r\n" +
           WithCode("GBXYZ0900001") + "\r\n" + Edit(WithCode(""), "12-31-2000", "31/12/00") +
           "\r\n",
       WithCode("") + "\r\n" + WithCode("") + "\r\n" + WithCode("GBXYZ0900001") + "\r\n" +
           Edit(want, "12-14-2009", "02-01-2009") + "\r\n"},
      {"a pandas file's unnamed first column",
       ",ISRC" + kHeader.substr(kHeader.find(',')) + "0," + line + "\r\n", want + "\r\n"},
      {"pandas' name for it when read back",
       "Unnamed: 0," + kHeader + "0," + line + "\r\n", want + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Imported(c.file), c.songs);
  }
}

TEST(CsvImportCheck, UnclosedQuoteStopsInsteadOfReadingOnWithoutEnd) {
  std::string file = kHeader + "\"open";
  file.append(csv::kCsvLongestRecord + 10, 'x');
  EXPECT_EQ(Check(file).end, CsvImportEnd::kTooLong);
}

TEST(CsvImportSummary, CountsWordsAndTheCutList) {
  CsvImportCheck one;
  one.songs = 1;
  one.refused = 1;
  one.charset = csv::Charset::kUtf8;
  one.shown = {{2001, 2003, "has 3 columns, not 20"}};
  EXPECT_EQ(CsvImportSummary(one),
            "1 song to add, 1 line refused\r\nRead as UTF-8, fields separated by commas.\r\n\r\n"
            "Row 2,001 (line 2,003): has 3 columns, not 20");

  CsvImportCheck many;
  many.songs = 1250;
  many.refused = 1234567;
  for (size_t i = 0; i < kShownRefusals; ++i) {
    many.shown.push_back({int64_t(i) + 2, int64_t(i) + 2, "r"});
  }
  const std::string text = CsvImportSummary(many);
  EXPECT_EQ(text.rfind("1,250 songs to add, 1,234,567 lines refused\r\nRead as Windows-1252, "
                       "fields separated by commas.\r\n\r\nRow 2: r\r\n",
                       0),
            0u);
  const std::string tail =
      "\r\nRow " + std::to_string(kShownRefusals + 1) + ": r\r\n... and " + "1,234,552 more";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  EXPECT_EQ(CsvImportSummary(CsvImportCheck{}),
            "0 songs to add, 0 lines refused\r\nRead as Windows-1252, fields separated by commas.");

  // What a spreadsheet in another country changed is said after the character set; the count
  // stays the first line.
  CsvImportCheck foreign;
  foreign.songs = 300;
  foreign.separator = ';';
  foreign.datesHaveOrder = true;
  foreign.dateOrder = DateOrder::kDayFirst;
  foreign.skipFirstColumn = true;
  foreign.firstColumnName = "Unnamed: 0";
  EXPECT_EQ(CsvImportSummary(foreign),
            "300 songs to add, 0 lines refused\r\nRead as Windows-1252, fields separated by "
            "semicolons.\r\nDates read as day/month/year.\r\nThe first column, \"Unnamed: 0\", "
            "was skipped.");
  foreign.separator = '\t';
  foreign.dateOrder = DateOrder::kMonthFirst;
  foreign.firstColumnName = "";
  EXPECT_EQ(CsvImportSummary(foreign),
            "300 songs to add, 0 lines refused\r\nRead as Windows-1252, fields separated by "
            "tabs.\r\nDates read as month/day/year.\r\nThe first column, which has no name, "
            "was skipped.");
}

// A song file of the record manager engine, as the program keeps it, with the export's and the
// import's calls on it.
class SongFile : public TempSongFile {
 public:
  using TempSongFile::TempSongFile;

  void Generate(uint64_t songs) {
    bench::CatalogueGen gen(7, songs);
    ASSERT_EQ(rm().BeginBatch(handle()), rm::kOk);
    SongRecord song;
    for (uint64_t i = 0; i < songs; ++i) {
      gen.Song(i, song.bytes);
      ASSERT_EQ(Insert(song), rm::kOk);
    }
    ASSERT_EQ(rm().CommitBatch(handle()), rm::kOk);
  }

  std::string Export() {
    std::string file;
    CsvExportIo io;
    io.read = [this](bool first, SongRecord& song) {
      return rm().Op(first ? rm::kGetFirst : rm::kGetNext, handle(), song.bytes, kSongRecordSize,
                     nullptr, 0, first ? 4 : 0);
    };
    io.write = [&file](const char* data, size_t size) {
      file.append(data, size);
      return true;
    };
    RunCsvExport(io, Count());
    return file;
  }

  // The import's calls on this file, reading `file`.
  CsvImportIo Io(const std::string& file) {
    CsvImportIo io;
    io.read = csv::MemoryReader(file, 4096);
    io.fileSize = static_cast<int64_t>(file.size());
    io.findCode = [this](std::string_view code) {
      SongRecord song;
      return rm().Op(rm::kGetEqual, handle(), song.bytes, kSongRecordSize, code.data(),
                     static_cast<int32_t>(code.size()), 4);
    };
    io.beginBatch = [this] { return rm().BeginBatch(handle()); };
    io.insert = [this](SongRecord& song) { return Insert(song); };
    io.commitBatch = [this] { return rm().CommitBatch(handle()); };
    io.abortBatch = [this] { rm().AbortBatch(handle()); };
    return io;
  }

  bool EveryLabelAndNoteEmpty() {
    SongRecord song;
    for (int32_t s = rm().Op(rm::kGetFirst, handle(), song.bytes, kSongRecordSize, nullptr, 0, 1);
         s == rm::kOk;
         s = rm().Op(rm::kGetNext, handle(), song.bytes, kSongRecordSize, nullptr, 0, 0)) {
      if (!ReadText(song, field::label).empty() || !ReadText(song, field::notes).empty())
        return false;
    }
    return true;
  }
};

std::string Imported(const std::string& file) {
  SongFile songs("import_layout.dat");
  const CsvImportIo io = songs.Io(file);
  const CsvImportCheck check = CheckCsvImport(io);
  if (check.end != CsvImportEnd::kDone) return "check ended " + std::to_string(int(check.end));
  if (check.refused) return Refusals(check);
  const CsvImportWrite write = WriteCsvImport(io, check);
  if (write.end != CsvImportEnd::kDone) return "write ended " + std::to_string(int(write.end));
  std::string exported = songs.Export();
  exported.erase(0, exported.find('\n') + 1);  // the header line
  return exported;
}

// Dates that read either way leave the order to the user, asked once with examples; dates that
// show opposite orders refuse the whole file with the two rows named.
TEST(CsvImportCheck, DateOrderAskedWhenEveryDateReadsEitherWayRefusedWhenDatesDisagree) {
  const std::string eitherWay =
      kHeader + Edit(Edit(kGood, "01-01-2000", "05/03/24"), "02-01-2000", "01/02/24") + "\r\n" +
      Edit(Edit(WithCode(""), "01-01-2000", "05/03/24"), "12-31-2000", "11/12/23") + "\r\n";
  SongFile songs("import_date_order.dat");
  CsvImportIo io = songs.Io(eitherWay);
  CsvImportCheck check = CheckCsvImport(io);
  ASSERT_EQ(check.end, CsvImportEnd::kDone);
  EXPECT_EQ(check.songs, 2);
  EXPECT_TRUE(check.datesHaveOrder);
  EXPECT_EQ(check.dateOrder, DateOrder::kUndecided);
  EXPECT_EQ(check.dateExamples, (std::vector<std::string>{"05/03/24", "01/02/24", "11/12/23"}));
  EXPECT_EQ(DateOrderQuestion(check),
            "Every date of the file reads with the day or the month first:\r05/03/24, 01/02/24, "
            "11/12/23\r\rIs the day first?\r\rYes: day/month/year\rNo: month/day/year");
  check.dateOrder = DateOrder::kDayFirst;  // the user's answer
  EXPECT_NE(CsvImportSummary(check).find("\r\nDates read as day/month/year."),
            std::string::npos);
  ASSERT_EQ(WriteCsvImport(io, check).end, CsvImportEnd::kDone);
  SongRecord song;
  ASSERT_EQ(songs.rm().Op(rm::kGetFirst, songs.handle(), song.bytes, kSongRecordSize, nullptr, 0,
                          4),
            rm::kOk);  // the song without a code comes first
  EXPECT_EQ(GetInt32(song, field::createDate), DateToDays("03-05-2024"));
  EXPECT_EQ(GetInt32(song, field::releaseDate), DateToDays("12-11-2023"));

  const struct Case {
    const char* what;
    std::string file;
    CsvImportEnd end;
    DateOrder order;
    std::string disagreement;
  } cases[] = {
      {"dotted dates that read either way are day first",
       kHeader + Edit(kGood, "01-01-2000", "05.03.24") + "\r\n", CsvImportEnd::kDone,
       DateOrder::kDayFirst, ""},
      {"a dotted date can show month first",
       kHeader + Edit(Edit(kGood, "01-01-2000", "05.03.24"), "02-01-2000", "12.31.24") + "\r\n",
       CsvImportEnd::kDone, DateOrder::kMonthFirst, ""},
      {"the export's own dates have no order to decide", kHeader + kGood + "\r\n",
       CsvImportEnd::kDone, DateOrder::kMonthFirst, ""},
      {"day first on row 2, month first on row 4",
       kHeader + Edit(kGood, "01-01-2000", "14/12/09") + "\r\n" + WithCode("") + "\r\n" +
           Edit(WithCode(""), "01-01-2001", "12/14/09") + "\r\n",
       CsvImportEnd::kDatesDisagree, DateOrder::kMonthFirst,
       "row 2 has 14/12/09 (day first), row 4 has 12/14/09 (month first)"},
      {"within one line", kHeader + Edit(Edit(kGood, "01-01-2000", "1/13/09"), "12-31-2000",
                                         "13/1/09") + "\r\n",
       CsvImportEnd::kDatesDisagree, DateOrder::kMonthFirst,
       "row 2 has 1/13/09 (month first), row 2 has 13/1/09 (day first)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CsvImportCheck read = Check(c.file);
    EXPECT_EQ(read.end, c.end);
    if (c.end == CsvImportEnd::kDone) {
      EXPECT_EQ(read.dateOrder, c.order);
    }
    EXPECT_EQ(read.dateDisagreement, c.disagreement);
  }
}

TEST(CsvImportRun, GeneratedCatalogueComesBackFieldForField) {
  std::string exported;
  {
    SongFile original("import_original.dat");
    original.Generate(3000);
    exported = original.Export();
  }
  SongFile imported("import_target.dat");
  const CsvImportIo io = imported.Io(exported);
  const CsvImportCheck check = CheckCsvImport(io);
  ASSERT_EQ(check.end, CsvImportEnd::kDone) << Refusals(check);
  EXPECT_EQ(check.songs, 3000);
  EXPECT_EQ(check.refused, 0) << Refusals(check);
  const CsvImportWrite write = WriteCsvImport(io, check);
  ASSERT_EQ(write.end, CsvImportEnd::kDone);
  EXPECT_EQ(write.written, 3000);
  EXPECT_EQ(imported.Count(), 3000);
  // Every exported field equal: the import exports to the very same bytes.
  EXPECT_EQ(imported.Export(), exported);
  EXPECT_TRUE(imported.EveryLabelAndNoteEmpty());

  // Imported again, every code is already there and nothing is added.
  const CsvImportCheck again = CheckCsvImport(imported.Io(exported));
  EXPECT_EQ(again.songs, 0);
  EXPECT_EQ(again.refused, 3000);
}

// Compares two exports field by field, naming the first few fields that differ. A spreadsheet
// keeps a Revision that reads as a number as that number ("1.0" comes back as "1"), which no
// reader of the saved file can undo: that column is compared by its value.
void ExpectSameFields(const std::string& got, const std::string& want) {
  std::vector<std::string> a(kCsvImportColumns), b(kCsvImportColumns);
  size_t pa = 0, pb = 0;
  int differing = 0;
  for (int row = 1; pb < want.size(); ++row) {
    ASSERT_LT(pa, got.size()) << "row " << row << " missing";
    pa = csv::ParseCsvRecord(got, pa, a);
    pb = csv::ParseCsvRecord(want, pb, b);
    for (int c = 0; c < kCsvImportColumns; ++c) {
      const bool same = a[c] == b[c] || (c == column::kRevision && row > 1 && !a[c].empty() &&
                                         std::strtod(a[c].c_str(), nullptr) ==
                                             std::strtod(b[c].c_str(), nullptr));
      if (!same && ++differing <= 3) {
        ADD_FAILURE() << "row " << row << " column " << c << ": " << a[c] << " / " << b[c];
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(pa, got.size()) << "more rows than exported";
}

// The export of 300 generated songs, as a spreadsheet program opened and saved it again in
// several ways (tests/native/app/spreadsheet/README.md says how each file was made): imported
// into an empty song file, every song comes back, each field equal to the one exported.
TEST(CsvImportRun, SpreadsheetSavedExportsComeBackFieldForField) {
  std::string exported;
  {
    SongFile original("spreadsheet_original.dat");
    original.Generate(300);
    exported = original.Export();
  }
  if (const char* out = std::getenv("VORLAN_WRITE_SPREADSHEET_SOURCE")) {
    std::ofstream(out, std::ios::binary) << exported;  // the file the fixtures were made from
  }
  const struct {
    const char* file;
    csv::Charset charset;
    char separator = ',';
    DateOrder dates = DateOrder::kMonthFirst;
    bool skipFirstColumn = false;
  } fixtures[] = {
      {"default.csv", csv::Charset::kWindows1252},
      {"date_columns.csv", csv::Charset::kWindows1252},
      {"utf8.csv", csv::Charset::kUtf8},
      {"utf8_bom.csv", csv::Charset::kUtf8Bom},
      {"utf16.csv", csv::Charset::kUtf16Le},
      // Saved in Germany (semicolons, dates as 31.12.22) and in the UK (dates as 31/12/22).
      {"de_DE.csv", csv::Charset::kWindows1252, ';', DateOrder::kDayFirst},
      {"en_GB.csv", csv::Charset::kWindows1252, ',', DateOrder::kDayFirst},
      // Read and written by a data-frame library: its row numbers come first, unnamed.
      {"pandas.csv", csv::Charset::kUtf8, ',', DateOrder::kMonthFirst, true},
  };
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.file);
    std::ifstream in(std::string(VORLAN_SOURCE_DIR "/tests/native/app/spreadsheet/") + f.file,
                     std::ios::binary);
    ASSERT_TRUE(in) << f.file;
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SongFile imported("spreadsheet_target.dat");
    const CsvImportIo io = imported.Io(saved);
    const CsvImportCheck check = CheckCsvImport(io);
    ASSERT_EQ(check.end, CsvImportEnd::kDone);
    EXPECT_EQ(check.charset, f.charset);
    EXPECT_EQ(check.separator, f.separator);
    EXPECT_EQ(check.dateOrder, f.dates);
    EXPECT_EQ(check.skipFirstColumn, f.skipFirstColumn);
    EXPECT_EQ(check.refused, 0) << Refusals(check);
    EXPECT_EQ(check.songs, 300);
    ASSERT_EQ(WriteCsvImport(io, check).end, CsvImportEnd::kDone);
    ExpectSameFields(imported.Export(), exported);
  }
}

TEST(CsvImportRun, AbortFailureOrAChangedFileAddsNothing) {
  const std::string file = kHeader + WithCode("USABC0500001") + "\r\n" + WithCode("USABC0500002") +
                           "\r\n" + WithCode("") + "\r\n" + WithCode("USABC0500003") + "\r\n";
  const std::string changed = Edit(file, "USABC0500003", "USABC0500001");
  const struct Case {
    const char* what;
    int abortAfter;             // records of the writing pass before Abort; -1 never
    int failInsert;             // the insert that fails; -1 none
    const std::string* second;  // the file as the writing pass reads it
    CsvImportEnd end;
  } cases[] = {
      {"abort while writing", 2, -1, &file, CsvImportEnd::kAborted},
      {"the third insert fails", -1, 3, &file, CsvImportEnd::kWriteFailed},
      {"a code changed between the passes", -1, -1, &changed, CsvImportEnd::kFileChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongFile songs("import_abort.dat");
    SongRecord before;
    std::memset(before.bytes, 0, sizeof before.bytes);
    StoreFixed(before, field::isrc, "GBAAA0000001");
    ASSERT_EQ(songs.Insert(before), rm::kOk);

    CsvImportIo io = songs.Io(file);
    const CsvImportCheck check = CheckCsvImport(io);
    ASSERT_EQ(check.songs, 4);
    io.read = csv::MemoryReader(*c.second, 4096);
    int records = 0, inserts = 0;
    io.aborted = [&] { return c.abortAfter >= 0 && ++records >= c.abortAfter; };
    const auto insert = io.insert;
    io.insert = [&](SongRecord& song) {
      return ++inserts == c.failInsert ? rm::kDiskFull : insert(song);
    };
    const CsvImportWrite write = WriteCsvImport(io, check);
    EXPECT_EQ(write.end, c.end);
    EXPECT_EQ(write.written, 0);
    EXPECT_EQ(songs.Count(), 1);
    // The song file takes writes again after the batch was dropped.
    const CsvImportWrite retry = WriteCsvImport(songs.Io(file), check);
    EXPECT_EQ(retry.end, CsvImportEnd::kDone);
    EXPECT_EQ(songs.Count(), 5);
  }
}

// The records after the header line, counted without the reader: a quote toggles quoting
// (a doubled one twice), and CR, LF or CR LF outside quotes ends a record.
int64_t RecordsAfterHeader(const std::string& file) {
  const std::string text = file.substr(kHeader.size());
  int64_t records = 0;
  bool quoted = false, open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!quoted && (c == '\r' || c == '\n')) {
      ++records;
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    if (c == '"') quoted = !quoted;
    open = true;
  }
  return records + (open ? 1 : 0);
}

// Random files of good, refused, blank and damaged lines (zero bytes, stray quotes, bare CR or
// LF, line breaks inside quotes), read in chunks of random size: every record is counted once
// as a song, a refused line or a blank line, and the writing pass adds exactly the songs.
TEST(CsvImportRun, FuzzedFilesCountEveryRecordOnce) {
  std::mt19937 rng(2026);
  const std::string pieces[] = {
      kGood, WithCode(""), WithCode("USABC0500007"), WithCode("GBXYZ0500001"), "", "\"",
      std::string(1, '\0'), "x,y", Edit(kGood, "Eng", "Two\r\nLines"),
      Edit(kGood, "Prod", std::string("P\0\nq", 4)), "\"\"", ",,,", "\xC3\xA9"};
  const std::string ends[] = {"\r\n", "\n", "\r", ""};
  for (int round = 0; round < 400; ++round) {
    std::string file = kHeader;
    const int lines = rng() % 30;
    for (int i = 0; i < lines; ++i) {
      file += pieces[rng() % std::size(pieces)];
      if (rng() % 4 == 0) file += pieces[rng() % std::size(pieces)];
      file += ends[rng() % std::size(ends)];
    }
    SCOPED_TRACE(testing::PrintToString(file));
    const size_t chunk = 1 + rng() % 700;
    CsvImportIo io;
    io.read = csv::MemoryReader(file, chunk);
    io.fileSize = static_cast<int64_t>(file.size());
    io.findCode = [](std::string_view code) { return code == "GBXYZ0500001" ? 0 : 4; };
    int64_t inserted = 0;
    io.beginBatch = [] { return 0; };
    io.insert = [&](SongRecord&) { return ++inserted, 0; };
    io.commitBatch = [] { return 0; };
    io.abortBatch = [] {};
    const CsvImportCheck check = CheckCsvImport(io);
    ASSERT_EQ(check.end, CsvImportEnd::kDone);
    ASSERT_EQ(check.songs + check.refused + check.blank, RecordsAfterHeader(file));
    ASSERT_LE(check.shown.size(), kShownRefusals);
    const CsvImportWrite write = WriteCsvImport(io, check);
    ASSERT_EQ(write.end, CsvImportEnd::kDone);
    ASSERT_EQ(write.written, check.songs);
    ASSERT_EQ(inserted, check.songs);
  }
}

}  // namespace
}  // namespace app
