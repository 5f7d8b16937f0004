// The five song reports: which songs each selects and in what order, its title, the page
// heading, one line per song, 35 lines a page, the progress and Abort, and every failure
// message, all as calls on a ReportHost and a ReportDocument.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/report_host.h"
#include "app/core/song_record.h"

namespace app {

enum class ReportKind : int {
  kCodesThisYear = 1,
  kCodesInYear = 2,
  kSongsByArtist = 3,
  kSongsOnAlbum = 4,
  kAllSongs = 5,
};

// What the Print Songs dialog hands over: the kind and the raw text of its edit box.
struct ReportRequest {
  ReportKind kind = ReportKind::kCodesThisYear;
  std::string text;
};

// The heading's parameter: nothing (kinds 1 and 5), the year value (kind 2) or a text cut to
// 80 characters (kinds 3 and 4).
struct ReportParameter {
  int32_t number = 0;
  std::string text;
};

// Line positions in inches: the first line of a page, the step, and the last y a line may take.
inline constexpr float kFirstLineY = 1.3f;
inline constexpr float kLineStep = 0.25f;
inline constexpr float kLastLineLimit = 9.9f;

// A font as the document takes it: size in points, colour 0x00BBGGRR, face.
struct ReportFont {
  float size;
  uint32_t colour;
  const char* face;
};
// The song lines' font: 8-point black Courier.
inline constexpr ReportFont kSongFont{8, 0x000000, "Courier New"};
// The free space kept between a text and the next column, in inches.
inline constexpr float kColumnGap = 0.1f;

// Where a text goes: its point and alignment, and the column it must stay within (inches).
struct TextPlace {
  float x, y;
  int align;
  float left, right;
};

// A text as it fits a column: the size to draw it at and what is drawn.
struct FittedText {
  float size;
  std::string text;
};

// No text overprints another: one that is wider than `room` inches in `font` is drawn smaller,
// at the largest tenth of a point down to 6 points at which it fits, and one still too wide at
// 6 points is cut where it fits with "..." after it. Widths are the print engine's standard font
// widths, those its PDF is written with.
FittedText Fit(const ReportFont& font, float room, const std::string& text);
// Draws `text` fitted to its column; `font` is the document's current font, set again after a
// text drawn smaller.
void FitText(ReportDocument& doc, const ReportFont& font, const TextPlace& place,
             const std::string& text);

// A column head of a page heading: position in inches, alignment, text.
struct ColumnHead {
  float x, y;
  int align;
  const char* text;
};

// One report's part of a walk over the song file: the page heading, what it makes of each song
// read, and what it adds after the last one. RunReportWalk drives it.
class ReportPass {
 public:
  virtual ~ReportPass() = default;
  // Draws the heading of the current page.
  virtual void Heading(ReportDocument& doc) = 0;
  // Takes the song just read; returns false to end the walk (the report's range is over).
  virtual bool Take(ReportDocument& doc, const SongRecord& record) = 0;
  // Called once when the walk ended at the end of the key or by Take, never after Abort or a
  // failed read.
  virtual void Finish(ReportDocument& doc) { (void)doc; }
};

// Where a walk starts: the first read's operation, its 40- or 12-byte key (empty for none) and
// the key number walked.
struct ReportWalk {
  int32_t firstOp = 0;
  std::string key;
  int32_t keyNumber = 0;
};

// Opens the song file read-only and counts its songs. On an open failure or an empty file it
// shows the reports' message box, closes what it opened and returns false.
bool OpenReportFile(ReportHost& host, int32_t& count);
// Runs a walk on the file OpenReportFile opened (`count` songs): the first read, the document
// titled "Vorlan - " and `date`, the first heading, then every song in key order into `pass`,
// with progress over `count` and Abort; closes the file and ends the document (preview after a
// normal run, discarded after Abort or a failed read). Failures show the reports' boxes.
void RunReportWalk(ReportHost& host, int32_t count, const ReportWalk& walk, const std::string& date,
                   ReportPass& pass);

// Draws the title band with `title`, the column heads in blue Courier, the rule under them and
// the footers (the record label name and page numbers, the time printed).
void PrintPageFrame(ReportHost& host, ReportDocument& doc, const std::string& recordLabel,
                    const std::string& title, const ColumnHead* heads, size_t headCount);
// y + 0.25; past 9.9 it starts a new page, has `pass` draw its heading and returns 1.3.
float AdvanceLine(ReportDocument& doc, float y, ReportPass& pass);

// Runs the report: opens the song file, checks the request, walks the kind's key, builds the
// document and ends it (preview after a normal run, discarded after Abort or a failed read).
// Every failure is shown through host.ShowMessage.
void PrintReport(ReportHost& host, const ReportRequest& request);

// The title of a report of `kind` ("Codes Issued This Year", ...), cut to 127 characters.
std::string ReportTitle(ReportKind kind, const ReportParameter& parameter,
                        const std::string& recordLabel);

// Draws the title band, column heads, rule and footers of the current page.
void PrintPageHeading(ReportHost& host, ReportDocument& doc, ReportKind kind,
                      const ReportParameter& parameter);
// Draws the song line of `record` at y.
void PrintSongLine(ReportDocument& doc, float y, const SongRecord& record);
// y + 0.25; past 9.9 it starts a new page with the kind's heading and returns 1.3.
float NextLine(ReportHost& host, ReportDocument& doc, float y, ReportKind kind,
               const ReportParameter& parameter);
// The parts every song line shares: the Courier font with the artist, album and title at its
// start, each fitted to its column; the ISRC text at the right edge and the grey rule under the
// line at its end.
void PrintSongNames(ReportDocument& doc, float y, const SongRecord& record);
void PrintLineEnd(ReportDocument& doc, float y, const std::string& isrc);
// The left edge, in inches, of `isrc` printed by PrintLineEnd.
float IsrcLeftEdge(const std::string& isrc);
// The ISRC as shown in a song line: CC-XXX-YY-NNNNN.
std::string IsrcWithDashes(const SongRecord& record);

}  // namespace app
