// The report run and its page layout. Positions are inches on a portrait Letter page; every
// y is a 32-bit float advanced in 32-bit steps, as the engine receives it.
#include "app/core/report_run.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "app/core/date_texts.h"
#include "prndoc/font_metrics.h"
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
constexpr float kPointsPerInch = 72.0f;
constexpr float kSmallestSize = 6.0f;  // a text is not shrunk below this, points
constexpr const char* kCut = "...";

// Width in inches of `text` in `face` at `size` points, by the standard font widths the print
// engine writes its PDF with: exact for the fonts a document is saved in.
float WidthInches(const char* face, float size, std::string_view text) {
  return prndoc::TextWidthPoints(prndoc::PickStandardFont(face, 0), text, size) / kPointsPerInch;
}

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

FittedText Fit(const ReportFont& font, float room, const std::string& text) {
  const float width = WidthInches(font.face, font.size, text);
  if (width <= room) return {font.size, text};
  // The largest size, in tenths of a point, at which the text fits: widths grow in proportion
  // to the size, so rounding the size down keeps the text inside.
  FittedText fitted{std::floor(font.size * room / width * 10.0f) / 10.0f, text};
  if (fitted.size >= kSmallestSize) return fitted;
  fitted.size = kSmallestSize;
  std::string& shown = fitted.text;
  while (!shown.empty() && WidthInches(font.face, fitted.size, shown + kCut) > room)
    shown.pop_back();
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  shown += kCut;
  return fitted;
}

void FitText(ReportDocument& doc, const ReportFont& font, const TextPlace& place,
             const std::string& text) {
  const FittedText fitted = Fit(font, place.right - place.left, text);
  if (fitted.size == font.size) {
    doc.Text(place.x, place.y, place.align, fitted.text);
    return;
  }
  doc.Font(fitted.size, font.colour, font.face);
  doc.Text(place.x, place.y, place.align, fitted.text);
  doc.Font(font.size, font.colour, font.face);
}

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

void PrintPageFrame(ReportHost& host, ReportDocument& doc, const std::string& recordLabel,
                    const std::string& title, const ColumnHead* heads, size_t headCount) {
  const ReportFont titleFont{12, kBlack, kTimes};
  doc.Font(titleFont.size, titleFont.colour, titleFont.face);
  doc.Rect(0.5f, 0.5f, 8.0f, 0.8f, 1.0f, kWhite, 0);
  FitText(doc, titleFont, {4.25f, 0.56f, kCentre, 0.5f + kColumnGap, 8.0f - kColumnGap}, title);
  doc.Font(8, kBlue, kCourier);
  for (size_t i = 0; i < headCount; ++i)
    doc.Text(heads[i].x, heads[i].y, heads[i].align, heads[i].text);
  doc.Line(0.5f, 1.2f, 8.0f, 1.2f, 1.0f, kBlack);
  // The footer: the label is cut where the page numbers (room for five digits each) and the
  // time printed would begin.
  const ReportFont footFont{6, kBlack, kTimes};
  doc.Font(footFont.size, footFont.colour, footFont.face);
  ReportClock now = host.Now();
  const std::string printed = "Printed on " + now.date + " at " + now.time;
  const std::string pages = "  Page ##pageno## of ##pagecount##";
  const float labelRight = 8.0f - WidthInches(kTimes, footFont.size, printed) - kColumnGap -
                           WidthInches(kTimes, footFont.size, "  Page 00000 of 00000");
  doc.SpecialText(0.5f, 10.2f, kLeft, Fit(footFont, labelRight - 0.5f, recordLabel).text + pages);
  doc.Text(8.0f, 10.2f, kRight, printed);
}

void PrintPageHeading(ReportHost& host, ReportDocument& doc, ReportKind kind,
                      const ReportParameter& parameter) {
  static constexpr ColumnHead kHeads[] = {
      {0.5f, 0.9f, kLeft, "Artist"},       {0.8f, 1.0f, kLeft, "Album"},
      {3.1f, 0.9f, kLeft, "Song"},         {3.3f, 1.0f, kLeft, "Length"},
      {5.7f, 0.9f, kLeft, "Date Created"}, {6.0f, 1.0f, kLeft, "Date Released"},
      {8.0f, 0.95f, kRight, "ISRC"},
  };
  const std::string label = host.RecordLabel();
  PrintPageFrame(host, doc, label, ReportTitle(kind, parameter, label), kHeads, std::size(kHeads));
}

void PrintSongNames(ReportDocument& doc, float y, const SongRecord& record) {
  doc.Font(kSongFont.size, kSongFont.colour, kSongFont.face);
  // The artist and album end before the song column, the title before the next column (5.7 in:
  // the dates, or the code check's problem).
  FitText(doc, kSongFont, {0.5f, y, kLeft, 0.5f, 3.1f - kColumnGap},
          Trimmed(record, field::artist));
  FitText(doc, kSongFont, {0.8f, y + 0.1f, kLeft, 0.8f, 3.1f - kColumnGap},
          Trimmed(record, field::album));
  FitText(doc, kSongFont, {3.1f, y, kLeft, 3.1f, 5.7f - kColumnGap}, Trimmed(record, field::title));
}

void PrintLineEnd(ReportDocument& doc, float y, const std::string& isrc) {
  doc.Text(8.0f, y + 0.05f, kRight, isrc);
  doc.Line(0.5f, y + 0.23f, 8.0f, y + 0.23f, 1.0f, kGrey);
}

float IsrcLeftEdge(const std::string& isrc) {
  return 8.0f - WidthInches(kSongFont.face, kSongFont.size, isrc);
}

void PrintSongLine(ReportDocument& doc, float y, const SongRecord& record) {
  PrintSongNames(doc, y, record);
  doc.Text(3.8f, y + 0.1f, kRight, SecondsToTime(GetInt32(record, field::songLength)));
  doc.Text(5.7f, y, kLeft, DaysToDate(GetInt32(record, field::createDate)));
  doc.Text(6.0f, y + 0.1f, kLeft,
           IsReleased(record) ? DaysToDate(GetInt32(record, field::releaseDate)) : "Unreleased");
  PrintLineEnd(doc, y, IsrcWithDashes(record));
}

namespace {

// The song reports' part of a walk: the kind's filter, one line per song taken.
class SongReportPass : public ReportPass {
 public:
  SongReportPass(ReportHost& host, ReportKind kind, const Plan& plan)
      : host_(host), kind_(kind), plan_(plan) {}
  void Heading(ReportDocument& doc) override {
    PrintPageHeading(host_, doc, kind_, plan_.parameter);
  }
  bool Take(ReportDocument& doc, const SongRecord& record) override {
    Filter filter = Apply(kind_, plan_, record);
    if (filter == Filter::kSkip) return true;
    if (filter == Filter::kStop) return false;
    PrintSongLine(doc, y_, record);
    y_ = NextLine(host_, doc, y_, kind_, plan_.parameter);
    return true;
  }

 private:
  ReportHost& host_;
  ReportKind kind_;
  const Plan& plan_;
  float y_ = kFirstLineY;
};

}  // namespace

float NextLine(ReportHost& host, ReportDocument& doc, float y, ReportKind kind,
               const ReportParameter& parameter) {
  // A pass that only draws the kind's heading, for the page break.
  class HeadingOnly : public ReportPass {
   public:
    HeadingOnly(ReportHost& host, ReportKind kind, const ReportParameter& parameter)
        : host_(host), kind_(kind), parameter_(parameter) {}
    void Heading(ReportDocument& doc) override { PrintPageHeading(host_, doc, kind_, parameter_); }
    bool Take(ReportDocument&, const SongRecord&) override { return true; }

   private:
    ReportHost& host_;
    ReportKind kind_;
    const ReportParameter& parameter_;
  } heading(host, kind, parameter);
  return AdvanceLine(doc, y, heading);
}

float AdvanceLine(ReportDocument& doc, float y, ReportPass& pass) {
  y = y + kLineStep;
  if (y > kLastLineLimit) {
    doc.NewPage();
    pass.Heading(doc);
    return kFirstLineY;
  }
  return y;
}

bool OpenReportFile(ReportHost& host, int32_t& count) {
  int32_t handle = host.OpenSongFile();
  if (handle < 1) {
    rm::ThrowIfOutOfMemory(handle);
    host.ShowMessage("Error Opening Database, Cannot Print!",
                     "DB Open Error " + std::to_string(std::abs(int64_t(handle))) + "!",
                     ReportIcon::kError);
    return false;
  }
  count = host.CountSongs();
  if (count == 0) {
    host.ShowMessage("No Records in Data File!", "Nothing To Do", ReportIcon::kNone);
    host.CloseSongFile();
    return false;
  }
  return true;
}

void RunReportWalk(ReportHost& host, int32_t count, const ReportWalk& walk, const std::string& date,
                   ReportPass& pass) {
  SongRecord record{};
  int32_t status = host.ReadSong(walk.firstOp, record, walk.key, walk.keyNumber);
  if (status != rm::kOk && status != rm::kEndOfFile) {
    host.CloseSongFile();
    rm::ThrowIfOutOfMemory(status);
    host.ShowMessage(ErrorText(status), "Database GET_FIRST Error", ReportIcon::kError);
    return;
  }
  ReportDocument* doc = nullptr;
  int32_t docHandle = host.StartDocument(("Vorlan - " + date).substr(0, kDocTitleLimit), doc);
  if (docHandle < 1 || !doc) {
    host.ShowMessage(ErrorText(docHandle), "Print Engine", ReportIcon::kError);
    host.CloseSongFile();
    return;
  }

  pass.Heading(*doc);
  int64_t counter = 0;
  int lastPercent = 0;
  bool aborted = false;
  // The songs after the first come many to a read where the host has the bulk read.
  std::optional<BulkSongReader> rest;
  if (ReadManyCall bulk = host.BulkRead())
    rest.emplace(std::move(bulk), rm::kGetNext, walk.keyNumber);
  for (;;) {
    if (counter > 0)
      status = rest ? rest->Next(record) : host.ReadSong(rm::kGetNext, record, "", 0);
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
    if (!pass.Take(*doc, record)) break;
  }
  host.CloseSongFile();
  // A read that fails part way must not pass for the end of the file: the report would
  // silently lack songs. It is discarded and the status shown.
  bool readFailed = !aborted && status != rm::kOk && status != rm::kEndOfFile;
  if (!aborted && !readFailed) pass.Finish(*doc);
  doc->End(aborted || readFailed ? kReportEndDiscard : kReportEndPreview);
  if (readFailed) {
    rm::ThrowIfOutOfMemory(status);
    host.ShowMessage(ErrorText(status), "Database GET_NEXT Error", ReportIcon::kError);
  }
}

void PrintReport(ReportHost& host, const ReportRequest& request) {
  int32_t count = 0;
  if (!OpenReportFile(host, count)) return;
  ReportClock now = host.Now();
  Plan plan;
  if (!MakePlan(request, now, plan)) {
    host.ShowMessage("Invalid Search Data!", "Bad Search Data", ReportIcon::kError);
    host.CloseSongFile();
    return;
  }
  SongReportPass pass(host, request.kind, plan);
  RunReportWalk(host, count, {plan.firstOp, plan.key, plan.keyNumber}, now.date, pass);
}

}  // namespace app
