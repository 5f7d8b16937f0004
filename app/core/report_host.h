// What the song reports need from the outside, as two small interfaces: the print engine's
// document calls, and the host that opens the song file, reads songs, knows the clock and the
// label name, starts documents and shows message boxes. The program implements them over
// RECMAN.DLL, PRNDOC.DLL and the settings file; the native tests record the calls.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/bulk_song_reader.h"
#include "app/core/song_record.h"

namespace app {

// The print engine's calls on one document; arguments as the engine takes them (inches, points,
// colours 0x00BBGGRR, alignment 0 left, 1 centre, 2 right).
class ReportDocument {
 public:
  virtual ~ReportDocument() = default;
  virtual void NewPage() = 0;
  virtual void Font(float size, uint32_t colour, const std::string& face) = 0;
  virtual void Text(float x, float y, int align, const std::string& text) = 0;
  // A text holding "##pageno##" and "##pagecount##", replaced by the engine.
  virtual void SpecialText(float x, float y, int align, const std::string& text) = 0;
  virtual void Line(float x1, float y1, float x2, float y2, float width, uint32_t colour) = 0;
  virtual void Rect(float x1, float y1, float x2, float y2, float width, uint32_t fill,
                    uint32_t frame) = 0;
  virtual void SetProgress(int percent) = 0;
  virtual bool CheckAbort() = 0;
  // Ends the document: kReportEndPreview after a normal run, kReportEndDiscard otherwise.
  virtual void End(int code) = 0;
};

inline constexpr int kReportEndPreview = 4;
inline constexpr int kReportEndDiscard = 6;

// The local date (MM-DD-YYYY) and time (hh:mm:ss, 24-hour) texts and the year.
struct ReportClock {
  std::string date;
  std::string time;
  int year = 0;
};

enum class ReportIcon { kError, kNone };

class ReportHost {
 public:
  virtual ~ReportHost() = default;
  // Opens the song file read-only; a handle of 1 or more, or the record manager's failure.
  virtual int32_t OpenSongFile() = 0;
  virtual int32_t CountSongs() = 0;
  // One read on the open file: `op` is a record manager operation, `key` the search value (empty
  // for none), `keyNumber` 0 for none. Returns the status; the song lands in `record`.
  virtual int32_t ReadSong(int32_t op, SongRecord& record, const std::string& key,
                           int32_t keyNumber) = 0;
  // The store's bulk read on the open file, which the walk reads the songs after the first
  // with, many to a call; none (the default) reads them one ReadSong at a time.
  virtual ReadManyCall BulkRead() { return {}; }
  virtual void CloseSongFile() = 0;
  // The RecordLabel setting, read afresh on every call (empty when missing).
  virtual std::string RecordLabel() = 0;
  virtual ReportClock Now() = 0;
  // Starts a document titled `title`: returns the engine's handle (1 or more) with the
  // document in `doc`, or the engine's failure number with `doc` untouched.
  virtual int32_t StartDocument(const std::string& title, ReportDocument*& doc) = 0;
  virtual void ShowMessage(const std::string& text, const std::string& caption,
                           ReportIcon icon) = 0;
};

}  // namespace app
