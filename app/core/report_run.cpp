// The report run and its page layout. Positions are inches on a portrait Letter page; every
// y is a 32-bit float advanced in 32-bit steps, as the engine receives it.
#include "app/core/report_run.h"

#include <cmath>
#include <cstdio>

#include "app/core/date_texts.h"
#include "recman/recman_ops.h"
#include "recman/recman_status.h"
#include "utils/leading_number.h"

namespace app {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0xFF0000;  // RGB(0, 0, 255)
constexpr uint32_t kGrey = 0x969696;  // RGB(150, 150, 150)
constexpr const char* kTimes = "Times New Roman";
constexpr const char* kCourier = "Courier New";
constexpr size_t kTitleLimit = 127;     // 128-byte title buffer
constexpr size_t kParameterLimit = 80;  // a text parameter in the heading
constexpr size_t kDocTitleLimit = 40;   // 41-byte document title buffer
constexpr int kLeft = 0, kCentre = 1, kRight = 2;

std::string Trimmed(const SongRecord& record, Field f) {
  std::string text = ReadFixed(record, f);
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

// "Error:" and the number, a space before a non-negative one.
std::string ErrorText(int32_t number) {
  return std::string("Error:") + (number >= 0 ? " " : "") + std::to_string(number);
}

std::string TwoDigits(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, value < 0 ? "-%02d" : "%02d", int(std::abs(int64_t(value))));
  return text;
}

// What a kind needs for its walk, made from the request.
struct Plan {
  std::string yearCode;  // kinds 1 and 2
  std::string key;       // kinds 3 and 4: 40 bytes
  int32_t keyNumber = 0;
  int32_t firstOp = rm::kGetFirst;
  ReportParameter parameter;
};

bool MakePlan(const ReportRequest& request, const ReportClock& now, Plan& plan) {
  switch (request.kind) {
    case ReportKind::kCodesThisYear:
      plan.yearCode = TwoDigits(now.year % 100);
      plan.keyNumber = 4;
      return true;
    case ReportKind::kCodesInYear:
      if (request.text.size() != 2) return false;
      plan.yearCode = request.text;
      plan.parameter.number = utils::LeadingNumber(request.text);
      plan.keyNumber = 4;
      return true;
    case ReportKind::kSongsByArtist:
    case ReportKind::kSongsOnAlbum:
      if (request.text.empty()) return false;
      plan.key = KeyValue(request.text, 1);
      plan.keyNumber = request.kind == ReportKind::kSongsByArtist ? 1 : 3;
      plan.firstOp = rm::kGetGreaterOrEqual;
      plan.parameter.text = request.text.substr(0, kParameterLimit);
      return true;
    case ReportKind::kAllSongs: plan.keyNumber = 2; return true;
  }
  return false;
}

enum class Filter { kTake, kSkip, kStop };

Filter Apply(ReportKind kind, const Plan& plan, const SongRecord& record) {
  switch (kind) {
    case ReportKind::kCodesThisYear:
    case ReportKind::kCodesInYear:
      return ReadFixed(record, field::isrc).substr(5, 2) == plan.yearCode ? Filter::kTake
                                                                          : Filter::kSkip;
    case ReportKind::kSongsByArtist:
    case ReportKind::kSongsOnAlbum: {
      Field f = kind == ReportKind::kSongsByArtist ? field::artist : field::album;
      return Upper(ReadFixed(record, f)) == Upper(plan.key) ? Filter::kTake : Filter::kStop;
    }
    case ReportKind::kAllSongs: break;
  }
  return Filter::kTake;
}

}  // namespace

std::string IsrcWithDashes(const SongRecord& record) {
  std::string c = ReadFixed(record, field::isrc);
  return c.substr(0, 2) + "-" + c.substr(2, 3) + "-" + c.substr(5, 2) + "-" + c.substr(7, 5);
}

std::string ReportTitle(ReportKind kind, const ReportParameter& parameter,
                        const std::string& recordLabel) {
  std::string title;
  switch (kind) {
    case ReportKind::kCodesThisYear: title = "Codes Issued This Year"; break;
    case ReportKind::kCodesInYear:
      title = "Codes Issued For '" + TwoDigits(parameter.number);
      break;
    case ReportKind::kSongsByArtist: title = "Songs By " + parameter.text; break;
    case ReportKind::kSongsOnAlbum: title = "Songs From " + parameter.text; break;
    case ReportKind::kAllSongs: title = "All Songs: " + recordLabel; break;
  }
  return title.substr(0, kTitleLimit);
}

void PrintPageHeading(ReportHost& host, ReportDocument& doc, ReportKind kind,
                      const ReportParameter& parameter) {
  const std::string label = host.RecordLabel();
  doc.Font(12, kBlack, kTimes);
  doc.Rect(0.5f, 0.5f, 8.0f, 0.8f, 1.0f, kWhite, 0);
  doc.Text(4.25f, 0.56f, kCentre, ReportTitle(kind, parameter, label));
  doc.Font(8, kBlue, kCourier);
  doc.Text(0.5f, 0.9f, kLeft, "Artist");
  doc.Text(0.8f, 1.0f, kLeft, "Album");
  doc.Text(3.1f, 0.9f, kLeft, "Song");
  doc.Text(3.3f, 1.0f, kLeft, "Length");
  doc.Text(5.7f, 0.9f, kLeft, "Date Created");
  doc.Text(6.0f, 1.0f, kLeft, "Date Released");
  doc.Text(8.0f, 0.95f, kRight, "ISRC");
  doc.Line(0.5f, 1.2f, 8.0f, 1.2f, 1.0f, kBlack);
  doc.Font(6, kBlack, kTimes);
  doc.SpecialText(0.5f, 10.2f, kLeft, label + "  Page ##pageno## of ##pagecount##");
  ReportClock now = host.Now();
  doc.Text(8.0f, 10.2f, kRight, "Printed on " + now.date + " at " + now.time);
}

void PrintSongLine(ReportDocument& doc, float y, const SongRecord& record) {
  doc.Font(8, kBlack, kCourier);
  doc.Text(0.5f, y, kLeft, Trimmed(record, field::artist));
  doc.Text(0.8f, y + 0.1f, kLeft, Trimmed(record, field::album));
  doc.Text(3.1f, y, kLeft, Trimmed(record, field::title));
  doc.Text(3.8f, y + 0.1f, kRight, SecondsToTime(GetInt32(record, field::songLength)));
  doc.Text(5.7f, y, kLeft, DaysToDate(GetInt32(record, field::createDate)));
  doc.Text(6.0f, y + 0.1f, kLeft,
           IsReleased(record) ? DaysToDate(GetInt32(record, field::releaseDate)) : "Unreleased");
  doc.Text(8.0f, y + 0.05f, kRight, IsrcWithDashes(record));
  doc.Line(0.5f, y + 0.23f, 8.0f, y + 0.23f, 1.0f, kGrey);
}

float NextLine(ReportHost& host, ReportDocument& doc, float y, ReportKind kind,
               const ReportParameter& parameter) {
  y = y + kLineStep;
  if (y > kLastLineLimit) {
    doc.NewPage();
    PrintPageHeading(host, doc, kind, parameter);
    return kFirstLineY;
  }
  return y;
}

void PrintReport(ReportHost& host, const ReportRequest& request) {
  int32_t handle = host.OpenSongFile();
  if (handle < 1) {
    host.ShowMessage("Error Opening Database, Cannot Print!",
                     "DB Open Error " + std::to_string(std::abs(int64_t(handle))) + "!",
                     ReportIcon::kError);
    return;
  }
  const int32_t count = host.CountSongs();
  if (count == 0) {
    host.ShowMessage("No Records in Data File!", "Nothing To Do", ReportIcon::kNone);
    host.CloseSongFile();
    return;
  }
  ReportClock now = host.Now();
  Plan plan;
  if (!MakePlan(request, now, plan)) {
    host.ShowMessage("Invalid Search Data!", "Bad Search Data", ReportIcon::kError);
    host.CloseSongFile();
    return;
  }
  SongRecord record{};
  int32_t status = host.ReadSong(plan.firstOp, record, plan.key, plan.keyNumber);
  if (status != rm::kOk && status != rm::kEndOfFile) {
    host.CloseSongFile();
    host.ShowMessage(ErrorText(status), "Database GET_FIRST Error", ReportIcon::kError);
    return;
  }
  ReportDocument* doc = nullptr;
  int32_t docHandle = host.StartDocument(("Vorlan - " + now.date).substr(0, kDocTitleLimit), doc);
  if (docHandle < 1 || !doc) {
    host.ShowMessage(ErrorText(docHandle), "Print Engine", ReportIcon::kError);
    host.CloseSongFile();
    return;
  }

  const ReportKind kind = request.kind;
  PrintPageHeading(host, *doc, kind, plan.parameter);
  float y = kFirstLineY;
  int64_t counter = 0;
  int lastPercent = 0;
  bool aborted = false;
  for (;;) {
    if (counter > 0) status = host.ReadSong(rm::kGetNext, record, "", 0);
    if (status != rm::kOk) break;
    ++counter;
    int percent = int(std::floor(100.0 * double(counter) / double(count)));
    if (percent != lastPercent) {
      doc->SetProgress(percent);
      lastPercent = percent;
    }
    if (doc->CheckAbort()) {
      aborted = true;
      break;
    }
    Filter filter = Apply(kind, plan, record);
    if (filter == Filter::kSkip) continue;
    if (filter == Filter::kStop) break;
    PrintSongLine(*doc, y, record);
    y = NextLine(host, *doc, y, kind, plan.parameter);
  }
  host.CloseSongFile();
  // A read that fails part way must not pass for the end of the file: the report would
  // silently lack songs. It is discarded and the status shown.
  bool readFailed = !aborted && status != rm::kOk && status != rm::kEndOfFile;
  doc->End(aborted || readFailed ? kReportEndDiscard : kReportEndPreview);
  if (readFailed)
    host.ShowMessage(ErrorText(status), "Database GET_NEXT Error", ReportIcon::kError);
}

}  // namespace app
