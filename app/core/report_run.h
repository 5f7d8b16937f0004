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
// y + 0.25; past 9.9 it starts a new page with its heading and returns 1.3.
float NextLine(ReportHost& host, ReportDocument& doc, float y, ReportKind kind,
               const ReportParameter& parameter);

// The ISRC as shown in a song line: CC-XXX-YY-NNNNN.
std::string IsrcWithDashes(const SongRecord& record);

}  // namespace app
