// The song reports against a recording document: paging at 35 lines, each kind's selection and
// title, the heading and song line layout, progress and Abort, and every failure path.
#include <gtest/gtest.h>

#include <new>

#include "app/core/code_check_run.h"
#include "recman/recman_status.h"
#include "tests/native/app/report_fakes.h"

namespace app {
namespace {

using testing::MemoryHost;
using testing::Song;

// Names are zero-padded to three digits so that key order matches the numbers ("Artist 010" after
// "Artist 009"). Each title is the same as its artist. The ISRC year defaults to "26", the clock's
// year 2026, and the last digit repeats every ten songs. Length and dates stay 0, and every song
// is unreleased.
std::vector<Song> Numbered(int n, const std::string& isrcYear = "26") {
  std::vector<Song> songs;
  for (int i = 0; i < n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Artist %03d", i);
    songs.push_back({name, name, "Album", "USABC" + isrcYear + "0000" + std::to_string(i % 10)});
  }
  return songs;
}

TEST(Report, ThirtyFiveLinesAPage) {
  struct Case {
    int songs;
    size_t pages;
    // A case is the song count, the pages expected and the song lines on the last page. A full
    // 35th line already opens a new page, so 35 songs give a second page with no song on it.
    size_t onLast;
  } cases[] = {{1, 1, 1}, {34, 1, 34}, {35, 2, 0}, {36, 2, 1}, {70, 3, 0}, {71, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.songs);
    MemoryHost host(Numbered(c.songs));
    PrintReport(host, {ReportKind::kAllSongs, ""});
    const auto& doc = host.doc;
    ASSERT_EQ(doc.Pages(), c.pages);
    EXPECT_EQ(doc.SongArtists(c.pages - 1).size(), c.onLast);
    EXPECT_EQ(doc.endCode, kReportEndPreview);
    for (size_t p = 0; p < c.pages; ++p) {
      auto page = doc.Page(p);
      ASSERT_FALSE(page.empty());
      // Each page opens with the 12-point heading font, so a heading is drawn on the empty last
      // page as well.
      EXPECT_EQ(page[0], "Font 12.00 000000 Times New Roman") << "every page starts with a heading";
      // The page number and page count stay as placeholders in one Special call per page.
      EXPECT_EQ(
          std::count(page.begin(), page.end(),
                     "Special 0.50 10.20 0 Nordlicht Records  Page ##pageno## of ##pagecount##"),
          1);
    }
    if (c.songs >= 35) {
      auto artists = doc.SongArtists(0);
      ASSERT_EQ(artists.size(), 35u);
      EXPECT_EQ(artists.back(), "Artist 034");
      // Song rows start at 1.30 in and step 0.25 in, so the 35th row is at 1.30 + 34 × 0.25 = 9.80
      // in.
      EXPECT_NE(std::find(doc.Page(0).begin(), doc.Page(0).end(), "Text 0.50 9.80 0 Artist 034"),
                doc.Page(0).end())
          << "the 35th line sits at 9.8 in";
    }
    if (c.songs == 36) {
      // The one song on page 2 sits where the first song of page 1 does: its separator rule is at
      // 1.53 in, 0.23 in below its 1.30 row.
      EXPECT_EQ(doc.Page(1).back(), "Line 0.50 1.53 8.00 1.53 1.00 969696");
      EXPECT_EQ(doc.SongArtists(1), std::vector<std::string>{"Artist 035"});
    }
  }
}

TEST(Report, EachKindSelectsItsSongsAndTitlesItsReport) {
  // The stored artist is cut to 40 characters. A 45-character search still finds it, while the
  // title keeps all 45.
  std::string longArtist(45, 'Q');  // searched on 40 characters, titled on 45
  std::string longArtistStored = longArtist.substr(0, 40);
  std::vector<Song> songs = {
      {"ABBA", "Waterloo", "Waterloo", "SEABC0500001"},
      {"ABBA", "Mamma Mia", "ABBA", "SEABC2600002"},
      {"Bjork", "Joga", "Homogenic", "ISABC2600003"},
      {"Bjork", "Army of Me", "Post", "ISABC0500004"},
      {"Nocode", "Demo", "Homogenic", ""},
      {longArtistStored, "Long", "Long", "USABC9900005"},
  };
  struct Case {
    ReportKind kind;
    std::string text;
    std::string title;
    std::vector<std::string> artists;
  } cases[] = {
      {ReportKind::kCodesThisYear, "", "Codes Issued This Year", {"Bjork", "ABBA"}},
      {ReportKind::kCodesInYear, "05", "Codes Issued For '05", {"Bjork", "ABBA"}},
      {ReportKind::kCodesInYear, "99", "Codes Issued For '99", {longArtistStored}},
      {ReportKind::kSongsByArtist, "abba", "Songs By abba", {"ABBA", "ABBA"}},
      {ReportKind::kSongsByArtist, " ABBA", "Songs By  ABBA", {}},
      {ReportKind::kSongsByArtist, "Bj", "Songs By Bj", {}},
      {ReportKind::kSongsByArtist, longArtist, "Songs By " + longArtist, {longArtistStored}},
      {ReportKind::kSongsOnAlbum, "homogenic", "Songs From homogenic", {"Bjork", "Nocode"}},
      {ReportKind::kAllSongs,
       "ignored",
       "All Songs: Nordlicht Records",
       {"Bjork", "Nocode", "Bjork", longArtistStored, "ABBA", "ABBA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    MemoryHost host(songs);
    PrintReport(host, {c.kind, c.text});
    auto page = host.doc.Page(0);
    ASSERT_GE(page.size(), 3u);
    // page[2] follows the heading font and the frame Rect. It is the title, centred (align 1) at
    // 4.25 in.
    EXPECT_EQ(page[2], "Text 4.25 0.56 1 " + c.title);
    EXPECT_EQ(host.doc.SongArtists(0), c.artists);
    EXPECT_EQ(host.doc.endCode, kReportEndPreview);
    EXPECT_EQ(host.events.front(), "open");
    // The document title is the same for every kind and ends in the clock's date.
    EXPECT_EQ(host.events[1], "start Vorlan - 12-13-2026");
    EXPECT_EQ(host.events.back(), "close");
  }
}

TEST(Report, TitlesAreCutAndTheLabelIsReadForEachHeading) {
  // The year is drawn with two digits, and a negative year keeps its sign before them. "Songs By "
  // is 9 characters, so 89 means the 80-character artist is not cut. "All Songs: " is 11, so 127
  // leaves 116 of the 200 label characters: the title is capped at 127.
  EXPECT_EQ(ReportTitle(ReportKind::kCodesInYear, {5, ""}, ""), "Codes Issued For '05");
  EXPECT_EQ(ReportTitle(ReportKind::kCodesInYear, {-5, ""}, ""), "Codes Issued For '-05");
  EXPECT_EQ(ReportTitle(ReportKind::kSongsByArtist, {0, std::string(80, 'x')}, "").size(), 89u);
  EXPECT_EQ(ReportTitle(ReportKind::kAllSongs, {}, std::string(200, 'L')).size(), 127u);

  MemoryHost host(Numbered(3));
  // An empty label leaves the title ending in "All Songs: " and the footer starting with the
  // two-space separator.
  host.label = "";
  PrintReport(host, {ReportKind::kAllSongs, ""});
  auto page = host.doc.Page(0);
  EXPECT_EQ(page[2], "Text 4.25 0.56 1 All Songs: ");
  EXPECT_NE(std::find(page.begin(), page.end(),
                      "Special 0.50 10.20 0   Page ##pageno## of ##pagecount##"),
            page.end());
}

TEST(Report, HeadingAndSongLineLayout) {
  // Padded text is drawn trimmed. The length 605 s is 00:10:05. Day numbers count from 1 January
  // 2000 as day 1: day 100 is 9 April 2000, and 465 is 366 days later. The 9000 of the unreleased
  // song falls on 21 August 2024.
  Song s{
      "  Sigur Ros ", " Svefn-g-englar", "Agaetis byrjun  ", "ISXYZ9900042", 605, 100, 465, true};
  Song unreleased{"Nobody", "Untitled", "None", "", 59, 9000, 0, false};
  MemoryHost host({s, unreleased});
  // Stored "  Sigur Ros " does not match "Sigur Ros", so the list stays empty.
  PrintReport(host, {ReportKind::kSongsByArtist, "Sigur Ros"});  // leading spaces count
  EXPECT_TRUE(host.doc.SongArtists(0).empty());

  MemoryHost all({s, unreleased});
  PrintReport(all, {ReportKind::kAllSongs, ""});
  // The red header rows sit at 0.90/1.00 in and the song rows at 1.30/1.40 in, each song 0.25 in
  // below the last. The ISRC is right-aligned at 8.00 in, halfway between a song's rows. A missing
  // ISRC is drawn as the blank dashed pattern, and an unreleased song as "Unreleased".
  std::vector<std::string> want = {
      "Font 12.00 000000 Times New Roman",
      "Rect 0.50 0.50 8.00 0.80 1.00 FFFFFF 000000",
      "Text 4.25 0.56 1 All Songs: Nordlicht Records",
      "Font 8.00 FF0000 Courier New",
      "Text 0.50 0.90 0 Artist",
      "Text 0.80 1.00 0 Album",
      "Text 3.10 0.90 0 Song",
      "Text 3.30 1.00 0 Length",
      "Text 5.70 0.90 0 Date Created",
      "Text 6.00 1.00 0 Date Released",
      "Text 8.00 0.95 2 ISRC",
      "Line 0.50 1.20 8.00 1.20 1.00 000000",
      "Font 6.00 000000 Times New Roman",
      "Special 0.50 10.20 0 Nordlicht Records  Page ##pageno## of ##pagecount##",
      "Text 8.00 10.20 2 Printed on 12-13-2026 at 15:04:05",
      // Title order: "Svefn-g-englar" before "Untitled".
      "Font 8.00 000000 Courier New",
      "Text 0.50 1.30 0 Sigur Ros",
      "Text 0.80 1.40 0 Agaetis byrjun",
      "Text 3.10 1.30 0 Svefn-g-englar",
      "Text 3.80 1.40 2 00:10:05",
      "Text 5.70 1.30 0 04-09-2000",
      "Text 6.00 1.40 0 04-09-2001",
      "Text 8.00 1.35 2 IS-XYZ-99-00042",
      "Line 0.50 1.53 8.00 1.53 1.00 969696",
      "Font 8.00 000000 Courier New",
      "Text 0.50 1.55 0 Nobody",
      "Text 0.80 1.65 0 None",
      "Text 3.10 1.55 0 Untitled",
      "Text 3.80 1.65 2 00:00:59",
      "Text 5.70 1.55 0 08-21-2024",
      "Text 6.00 1.65 0 Unreleased",
      "Text 8.00 1.60 2   -   -  -     ",
      "Line 0.50 1.78 8.00 1.78 1.00 969696",
  };
  // The whole page is compared call by call, so any added, dropped or reordered engine call breaks
  // it.
  EXPECT_EQ(all.doc.Page(0), want);
}

// The song file allows 40 characters a name; in wide letters at 8 points they ran into the next
// column ("...Edicion De00:08:48"). Every kind, and the code check, fits them.
TEST(Report, LongFieldsStayInTheirColumns) {
  const std::string w40(40, 'W'), m40(40, 'M');
  // The escaped letter is a single byte, so the string is 40 bytes, the song file's limit.
  const std::string mixed = "Grandes Exitos: Edici\xF3n De Lujo Remaster";  // 40 characters
  std::vector<Song> songs = {
      {w40, w40, m40, "USABC2600001", 528, 9000, 9100, true},
      {w40, mixed, mixed, "XXABC2600002", 528, 9000, 9100, true},
      {w40, "Short", w40, "XXABC2600002", 59, 9000, 0, false},
  };
  struct Case {
    const char* name;
    void (*run)(MemoryHost&);
    // The second and third songs share one ISRC with an "XX" prefix, which the code check lists.
    bool firstSongListed;  // the song with the album of M's
  } cases[] = {
      {"all songs",
       [](MemoryHost& h) {
         PrintReport(h, {ReportKind::kAllSongs, ""});
       },
       true},
      {"codes this year",
       [](MemoryHost& h) {
         PrintReport(h, {ReportKind::kCodesThisYear, ""});
       },
       true},
      {"songs by an 80-letter artist",
       [](MemoryHost& h) {
         // An 80-letter search matches all three 40-letter stored artists.
         PrintReport(h, {ReportKind::kSongsByArtist, std::string(80, 'W')});
       },
       true},
      {"songs on the album",
       [](MemoryHost& h) {
         PrintReport(h, {ReportKind::kSongsOnAlbum, std::string(40, 'W')});
       },
       false},
      {"code check: the shared unknown prefix", [](MemoryHost& h) { CheckCodes(h); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryHost host(songs);
    // A 200-letter label forces the footer to be cut.
    host.label = std::string(200, 'W');
    c.run(host);
    // The 10 heading texts (title, 7 column names, footer and print time) plus the 7 texts of one
    // song make 17.
    ASSERT_GE(host.doc.texts.size(), 17u);  // the heading and a song at least
    EXPECT_EQ(testing::Overprints(host.doc), std::vector<std::string>{});
    // Names are drawn whole, smaller; the label, already at 6 points, is cut with "...".
    auto drawn = [&](const std::string& text) {
      for (const auto& t : host.doc.texts)
        if (t.text == text) return true;
      return false;
    };
    EXPECT_TRUE(drawn(w40));
    EXPECT_EQ(drawn(m40), c.firstSongListed);
    // The lambdas carry no captures and decay to function pointers, so the comparison picks out
    // the album case. That case is the only one where the second song is not listed.
    EXPECT_EQ(drawn(mixed), c.run != cases[3].run);
    bool labelCut = false;
    for (const auto& t : host.doc.texts)
      labelCut =
          labelCut || t.text.find("W...  Page ##pageno## of ##pagecount##") != std::string::npos;
    EXPECT_TRUE(labelCut);
  }
}

TEST(Report, ProgressCountsEveryRecordReadAndAbortDiscards) {
  MemoryHost all(Numbered(4));
  PrintReport(all, {ReportKind::kAllSongs, ""});
  // One progress value follows each record read, as a percentage of the song count: 4 reads give
  // 25, 50, 75, 100.
  EXPECT_EQ(all.doc.progress, (std::vector<int>{25, 50, 75, 100}));

  // Songs by artist stops at the first other artist: the bar stays low.
  std::vector<Song> songs = Numbered(8);
  // "Aa" sorts before "Artist …" in folded order, so the two matches come first.
  songs[0].artist = songs[1].artist = "Aa";
  MemoryHost byArtist(songs);
  PrintReport(byArtist, {ReportKind::kSongsByArtist, "AA"});
  // There are three reads out of 8 songs: the two matches and the first other artist. Integer
  // percentages give 100/8 = 12, then 25, then 300/8 = 37.
  EXPECT_EQ(byArtist.doc.progress, (std::vector<int>{12, 25, 37}));
  EXPECT_EQ(byArtist.doc.SongArtists(0).size(), 2u);

  MemoryHost aborted(Numbered(10));
  // CheckAbort answers true on its third call. Only two songs are drawn, the document is discarded
  // and the file is still closed.
  aborted.doc.abortAt = 3;
  PrintReport(aborted, {ReportKind::kAllSongs, ""});
  EXPECT_EQ(aborted.doc.SongArtists(0).size(), 2u) << "the record read at Abort is not printed";
  EXPECT_EQ(aborted.doc.endCode, kReportEndDiscard);
  EXPECT_EQ(aborted.events.back(), "close");
}

// The record manager answers 41 when memory ran out inside it: the report throws
// std::bad_alloc, once the file is closed and the document discarded, so the program's guard
// says "Not enough memory to print the report." instead of an error number.
TEST(Report, RecordManagerOutOfMemoryIsThrownWithTheFileClosed) {
  const struct {
    const char* name;
    void (*setup)(MemoryHost&);
    std::vector<std::string> events;
    int endCode;
  } cases[] = {
      {"open", [](MemoryHost& h) { h.openResult = -rm::kOutOfMemory; }, {"open"}, 0},
      {"first read",
       [](MemoryHost& h) {
         h.failReadAt = 1;
         h.failStatus = rm::kOutOfMemory;
       },
       {"open", "close"},
       0},
      {"a read part way",
       [](MemoryHost& h) {
         h.failReadAt = 3;
         h.failStatus = rm::kOutOfMemory;
       },
       {"open", "start Vorlan - 12-13-2026", "close"},
       kReportEndDiscard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryHost host(Numbered(5));
    c.setup(host);
    EXPECT_THROW(PrintReport(host, {ReportKind::kAllSongs, ""}), std::bad_alloc);
    EXPECT_EQ(host.events, c.events);
    EXPECT_EQ(host.doc.endCode, c.endCode);
  }
}

TEST(Report, FailuresShowTheirBoxAndCloseTheFile) {
  struct Case {
    const char* name;
    void (*setup)(MemoryHost&);
    ReportRequest request;
    std::vector<std::string> events;
    // Across the cases below, a failed open shows its box and never closes the file. Bad search
    // data is told after the open and before the close. A failed read closes the file before its
    // box. An engine failure boxes before the close. A start answer of 0 fails like a negative
    // one. The number is padded to two places, so -3 shows with no space.
    int endCode;  // 0: no document was started
  };
  const std::vector<Case> cases = {
      {"open fails",
       [](MemoryHost& h) { h.openResult = -12; },
       {ReportKind::kAllSongs, ""},
       {"open", "box Error Opening Database, Cannot Print!|DB Open Error 12!|error"},
       0},
      {"one-digit year",
       nullptr,
       {ReportKind::kCodesInYear, "5"},
       {"open", "box Invalid Search Data!|Bad Search Data|error", "close"},
       0},
      {"three-digit year",
       nullptr,
       {ReportKind::kCodesInYear, "005"},
       {"open", "box Invalid Search Data!|Bad Search Data|error", "close"},
       0},
      {"empty artist",
       nullptr,
       {ReportKind::kSongsByArtist, ""},
       {"open", "box Invalid Search Data!|Bad Search Data|error", "close"},
       0},
      {"empty album",
       nullptr,
       {ReportKind::kSongsOnAlbum, ""},
       {"open", "box Invalid Search Data!|Bad Search Data|error", "close"},
       0},
      {"first read fails",
       [](MemoryHost& h) {
         h.failReadAt = 1;
         h.failStatus = 5;
       },
       {ReportKind::kAllSongs, ""},
       {"open", "close", "box Error: 5|Database GET_FIRST Error|error"},
       0},
      {"engine does not start",
       [](MemoryHost& h) { h.startResult = -3; },
       {ReportKind::kAllSongs, ""},
       {"open", "start Vorlan - 12-13-2026", "box Error:-3|Print Engine|error", "close"},
       0},
      {"engine answers 0",
       [](MemoryHost& h) { h.startResult = 0; },
       {ReportKind::kAllSongs, ""},
       {"open", "start Vorlan - 12-13-2026", "box Error: 0|Print Engine|error", "close"},
       0},
      {"a read fails part way",
       [](MemoryHost& h) {
         h.failReadAt = 3;
         h.failStatus = 2;
       },
       {ReportKind::kAllSongs, ""},
       {"open", "start Vorlan - 12-13-2026", "close", "box Error: 2|Database GET_NEXT Error|error"},
       kReportEndDiscard},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryHost host(Numbered(5));
    // Cases without setup run with the host's defaults.
    if (c.setup) c.setup(host);
    PrintReport(host, c.request);
    EXPECT_EQ(host.events, c.events);
    EXPECT_EQ(host.doc.endCode, c.endCode);
  }

  // With no songs, the file is opened, an informational box is shown and the file is closed; no
  // document is started.
  MemoryHost empty({});
  PrintReport(empty, {ReportKind::kAllSongs, ""});
  EXPECT_EQ(empty.events, (std::vector<std::string>{
                              "open", "box No Records in Data File!|Nothing To Do|none", "close"}));

  // A first read at the end of the key gives the heading alone, previewed.
  MemoryHost noMatch(Numbered(5));
  // "Zz" sorts after every artist, so the first read lands at the end of the key. That gives one
  // previewed page with the heading only, not a failure box.
  PrintReport(noMatch, {ReportKind::kSongsByArtist, "Zz"});
  EXPECT_EQ(noMatch.doc.Pages(), 1u);
  EXPECT_TRUE(noMatch.doc.SongArtists(0).empty());
  EXPECT_EQ(noMatch.doc.endCode, kReportEndPreview);
}

}  // namespace
}  // namespace app
