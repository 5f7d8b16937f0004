// The code check against a recording document: which songs it lists and why, in ISRC order with
// shared codes together, its summary, its page look, and Abort and a failed read. The listing
// cases run over the in-memory song file and over a real one, whose key order is the record
// manager's own.
#include "app/core/code_check_run.h"

#include <gtest/gtest.h>

#include "recman/recman_ops.h"
#include "tests/native/app/report_fakes.h"
#include "tests/native/app/temp_song_file.h"

namespace app {
namespace {

using testing::MemoryHost;
using testing::RecordingDocument;
using testing::Song;

// The listed songs as "artist|problem|ISRC", in document order over every page: a song line
// starts with the black Courier font; the summary is the last text.
std::vector<std::string> Listed(const RecordingDocument& doc) {
  // Each song line gets one entry, built from the Text calls made after the black Courier font and
  // before the next font change. For example, "Text 0.50 1.30 0 Sigur Ros" adds the artist, and
  // the calls at x 5.70 and 8.00 add "|Shared code" and "|IS-XYZ-99-00042".
  std::vector<std::string> listed;
  bool inLine = false;
  for (const std::string& c : doc.calls) {
    if (c == "Font 8.00 000000 Courier New") {
      listed.push_back("");
      inLine = true;
    } else if (c.rfind("Font", 0) == 0) {
      inLine = false;
    } else if (inLine && c.rfind("Text ", 0) == 0) {
      // This assumes x and y are written with four characters each. In "Text 0.50 1.30 0 Sigur
      // Ros", substr(5, 4) is "0.50", and the first space from index 15 is the one after the
      // alignment digit, so the text starts at index 17.
      std::string x = c.substr(5, 4);
      std::string text = c.substr(c.find(' ', 15) + 1);
      // Only the artist, problem and ISRC columns are kept. The album (x 0.80) and the song title
      // (x 3.10) come from S and are the same for every song.
      if (x == "0.50") listed.back() += text;
      if (x == "5.70" || x == "8.00") listed.back() += "|" + text;
    }
  }
  return listed;
}

// This takes the text of the last call, cut the same way as in Listed. It gives the summary only
// when the document's last call is the summary's Text call.
std::string Summary(const RecordingDocument& doc) {
  const std::string& last = doc.calls.back();
  return last.substr(last.find(' ', 15) + 1);
}

Song S(const std::string& artist, const std::string& isrc) {
  return {artist, "Song", "Album", isrc};
}

// The report host over a real song file: the songs inserted in the order given, read through a
// read-only handle of the record manager engine.
class SongFileHost : public MemoryHost {
 public:
  // The base MemoryHost gets no songs. The songs go into file_, which is built before this body
  // runs, so the record manager sets their order and not the order of this vector.
  explicit SongFileHost(const std::vector<Song>& songs) : MemoryHost({}) {
    for (const Song& s : songs) {
      SongRecord r = testing::MakeSong(s);
      EXPECT_EQ(file_.Insert(r), rm::kOk);
    }
  }
  int32_t OpenSongFile() override {
    events.push_back("open");
    // This opens a second handle, read-only, on the same path. CountSongs, ReadSong and
    // CloseSongFile use reader_, so they are only meaningful after this call.
    reader_ = file_.rm().Open(file_.path().c_str(), rm::kModeReadOnly);
    return reader_;
  }
  int32_t CountSongs() override { return file_.rm().Count(reader_); }
  int32_t ReadSong(int32_t op, SongRecord& record, const std::string& key,
                   int32_t keyNumber) override {
    return file_.rm().Op(op, reader_, record.bytes, kSongRecordSize, key.data(),
                         int32_t(key.size()), keyNumber);
  }
  void CloseSongFile() override {
    events.push_back("close");
    file_.rm().Close(reader_);
  }

 private:
  TempSongFile file_{"code_check.dat"};
  int32_t reader_ = 0;
};

// Each case lists songs in ISRC key order, and songs that share a code keep the order they were
// added in. In the "unknown prefix" case, "US-ABC-26-1" sorts before "USAB1" because '-' comes
// before 'A', then "XXABC2600001" comes last. C's valid, unshared code is not listed. A
// well-formed code is shown with dashes; a malformed one is shown as stored.
TEST(CodeCheck, ListsMalformedUnknownPrefixAndSharedCodes) {
  struct Case {
    const char* name;
    std::vector<Song> songs;
    std::vector<std::string> listed;
    std::string summary;
  } cases[] = {
      {"clean, with songs not coded yet",
       {S("A", "USABC2600001"), S("B", ""), S("C", "QMABC2600002"), S("D", "")},
       {},
       "4 songs checked: 0 malformed, 0 with an unknown country prefix, 0 sharing 0 codes; 2 "
       "without a code yet"},
      {"one pair among others, found whatever order it was added in",
       {S("A", "USABC2600003"), S("B", "USABC2600001"), S("C", "USABC2600002"),
        S("D", "USABC2600001")},
       {"B|Shared code|US-ABC-26-00001", "D|Shared code|US-ABC-26-00001"},
       "4 songs checked: 0 malformed, 0 with an unknown country prefix, 2 sharing 1 code; 0 "
       "without a code yet"},
      {"a triple and a pair at the ends of the file",
       {S("A", "GBXYZ9900009"), S("B", "ATABC0000001"), S("C", "GBXYZ9900009"),
        S("D", "ATABC0000001"), S("E", "GBXYZ9900009"), S("F", "DEABC1200005")},
       {"B|Shared code|AT-ABC-00-00001", "D|Shared code|AT-ABC-00-00001",
        "A|Shared code|GB-XYZ-99-00009", "C|Shared code|GB-XYZ-99-00009",
        "E|Shared code|GB-XYZ-99-00009"},
       "6 songs checked: 0 malformed, 0 with an unknown country prefix, 5 sharing 2 codes; 0 "
       "without a code yet"},
      {"codes differing in letter case are one code",
       {S("A", "usabc2600001"), S("B", "USABC2600001")},
       {"A|Shared code|us-abc-26-00001", "B|Shared code|US-ABC-26-00001"},
       "2 songs checked: 0 malformed, 0 with an unknown country prefix, 2 sharing 1 code; 0 "
       "without a code yet"},
      // The key folds accents as well as case: the three are one code, and the song file keeps
      // them in the order added, so a comparison weaker than the key's splits the run
      // differently in each order.
      {"codes the key folds alike are one code, added in one order",
       {S("A", "USABC2600001"),
        S("B",
          "US\xC4"
          "BC2600001"),
        S("C", "usabc2600001")},
       {"A|Shared code|US-ABC-26-00001",
        "B|Malformed, shared|US\xC4"
        "BC2600001",
        "C|Shared code|us-abc-26-00001"},
       "3 songs checked: 1 malformed, 0 with an unknown country prefix, 3 sharing 1 code; 0 "
       "without a code yet"},
      {"codes the key folds alike are one code, added in another order",
       {S("C", "usabc2600001"), S("A", "USABC2600001"),
        S("B",
          "US\xC4"
          "BC2600001")},
       {"C|Shared code|us-abc-26-00001", "A|Shared code|US-ABC-26-00001",
        "B|Malformed, shared|US\xC4"
        "BC2600001"},
       "3 songs checked: 1 malformed, 0 with an unknown country prefix, 3 sharing 1 code; 0 "
       "without a code yet"},
      {"unknown prefix and malformed, one of them shared",
       {S("A", "XXABC2600001"), S("B", "USAB1"), S("C", "USABC2600001"), S("D", "USAB1"),
        S("E", "US-ABC-26-1")},
       {"E|Malformed|US-ABC-26-1", "B|Malformed, shared|USAB1", "D|Malformed, shared|USAB1",
        "A|Unknown prefix|XX-ABC-26-00001"},
       "5 songs checked: 3 malformed, 1 with an unknown country prefix, 2 sharing 1 code; 0 "
       "without a code yet"},
      {"songs without a code do not share one",
       {S("A", ""), S("B", ""), S("C", "")},
       {},
       "3 songs checked: 0 malformed, 0 with an unknown country prefix, 0 sharing 0 codes; 3 "
       "without a code yet"},
  };
  // "No problems found" sits where the first song line would go (y 1.30), so it must appear
  // exactly when nothing is listed. The events show the report starts once, between opening and
  // closing the song file.
  auto check = [](MemoryHost& host, const Case& c) {
    CheckCodes(host);
    EXPECT_EQ(Listed(host.doc), c.listed);
    EXPECT_EQ(Summary(host.doc), c.summary);
    auto page = host.doc.Page(0);
    bool clean =
        std::find(page.begin(), page.end(), "Text 0.50 1.30 0 No problems found") != page.end();
    EXPECT_EQ(clean, c.listed.empty());
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"open", "start Vorlan - 12-13-2026", "close"}));
    EXPECT_EQ(host.doc.endCode, kReportEndPreview);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("in memory");
      MemoryHost host(c.songs);
      check(host, c);
    }
    // This runs the same case again on a real file, after the in-memory host's scope has ended. It
    // checks that the listing does not depend on the host's read order.
    SCOPED_TRACE("song file");
    SongFileHost host(c.songs);
    check(host, c);
  }
}

// Each song line is drawn as two rows. Artist, song and problem go at y, the ISRC at y+0.05 and
// the album at y+0.10. A grey rule goes at y+0.23, and the next line starts 0.25 lower (1.30, then
// 1.55). The summary goes 0.02 below the last rule (1.78 to 1.80).
TEST(CodeCheck, PageLookIsTheReports) {
  MemoryHost host({S("Sigur Ros", "ISXYZ9900042"), S("Sigur Ros", "ISXYZ9900042")});
  CheckCodes(host);
  std::vector<std::string> want = {
      "Font 12.00 000000 Times New Roman",
      "Rect 0.50 0.50 8.00 0.80 1.00 FFFFFF 000000",
      "Text 4.25 0.56 1 ISRC Code Check",
      "Font 8.00 FF0000 Courier New",
      "Text 0.50 0.90 0 Artist",
      "Text 0.80 1.00 0 Album",
      "Text 3.10 0.90 0 Song",
      "Text 5.70 0.90 0 Problem",
      "Text 8.00 0.95 2 ISRC",
      "Line 0.50 1.20 8.00 1.20 1.00 000000",
      "Font 6.00 000000 Times New Roman",
      "Special 0.50 10.20 0 Nordlicht Records  Page ##pageno## of ##pagecount##",
      "Text 8.00 10.20 2 Printed on 12-13-2026 at 15:04:05",
      "Font 8.00 000000 Courier New",
      "Text 0.50 1.30 0 Sigur Ros",
      "Text 0.80 1.40 0 Album",
      "Text 3.10 1.30 0 Song",
      "Text 5.70 1.30 0 Shared code",
      "Text 8.00 1.35 2 IS-XYZ-99-00042",
      "Line 0.50 1.53 8.00 1.53 1.00 969696",
      "Font 8.00 000000 Courier New",
      "Text 0.50 1.55 0 Sigur Ros",
      "Text 0.80 1.65 0 Album",
      "Text 3.10 1.55 0 Song",
      "Text 5.70 1.55 0 Shared code",
      "Text 8.00 1.60 2 IS-XYZ-99-00042",
      "Line 0.50 1.78 8.00 1.78 1.00 969696",
      "Font 10.00 000000 Times New Roman",
      "Text 0.50 1.80 0 2 songs checked: 0 malformed, 0 with an unknown country prefix, 2 sharing "
      "1 code; 0 without a code yet",
  };
  EXPECT_EQ(host.doc.Page(0), want);
}

TEST(CodeCheck, ThirtyFiveLinesAPageWithTheSummaryAfterTheLast) {
  // 1,200 songs sharing codes in 35s: every line is a fault; 35 lines fill a page exactly.
  std::vector<Song> songs;
  // The divisor i/35 gives 35 codes, numbered 10000 to 10034. Each of the first 34 is shared by 35
  // songs, and the last by 1200 - 34*35 = 10 songs, so every song is a shared-code fault.
  for (int i = 0; i < 1200; ++i)
    songs.push_back(S("Artist", "USABC26" + std::to_string(10000 + i / 35)));
  MemoryHost host(songs);
  CheckCodes(host);
  // 34 pages of 35 lines hold 1,190 lines. The last page's tenth line starts at 1.30 + 9*0.25 =
  // 3.55, its rule is at 3.78, and the summary is at 3.80.
  ASSERT_EQ(host.doc.Pages(), 35u);  // 34 full pages, then 10 lines and the summary
  EXPECT_EQ(Listed(host.doc).size(), 1200u);
  // The title is the third call of every page, so the heading is drawn again on each new page.
  for (size_t p = 0; p < host.doc.Pages(); ++p)
    EXPECT_EQ(host.doc.Page(p)[2], "Text 4.25 0.56 1 ISRC Code Check") << p;
  EXPECT_EQ(host.doc.calls.back(),
            "Text 0.50 3.80 0 1,200 songs checked: 0 malformed, 0 with an unknown country prefix, "
            "1,200 sharing 35 codes; 0 without a code yet");
}

TEST(CodeCheck, AbortAndAFailedReadDiscardTheDocument) {
  std::vector<Song> songs = {S("A", "XX0002600001"), S("B", "XX0002600002"), S("C", "XX0002600003"),
                             S("D", "XX0002600004")};
  // The document reports Abort at its abortAt point. Only the song that was already settled gets
  // listed, the document is discarded, and the song file is still closed.
  MemoryHost aborted(songs);
  aborted.doc.abortAt = 3;
  CheckCodes(aborted);
  EXPECT_EQ(aborted.doc.endCode, kReportEndDiscard);
  EXPECT_EQ(Listed(aborted.doc).size(), 1u) << "A settled when B was read; B waits for C";
  EXPECT_EQ(aborted.events.back(), "close");

  // The failed read's box comes after "close", so the song file is closed before the error is
  // shown. The status 2 appears in the box text.
  MemoryHost failed(songs);
  failed.failReadAt = 3;
  failed.failStatus = 2;
  CheckCodes(failed);
  EXPECT_EQ(failed.events,
            (std::vector<std::string>{"open", "start Vorlan - 12-13-2026", "close",
                                      "box Error: 2|Database GET_NEXT Error|error"}));
  EXPECT_EQ(failed.doc.endCode, kReportEndDiscard);
  EXPECT_EQ(Listed(failed.doc).size(), 1u);
  EXPECT_EQ(failed.doc.calls.back().find("checked"), std::string::npos)
      << "no summary for a walk cut short";

  // An empty file shows its box between open and close and never starts a report.
  MemoryHost empty({});
  CheckCodes(empty);
  EXPECT_EQ(empty.events, (std::vector<std::string>{
                              "open", "box No Records in Data File!|Nothing To Do|none", "close"}));
}

}  // namespace
}  // namespace app
