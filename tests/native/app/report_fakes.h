// A recording report document and a host over songs held in memory, for the report tests: the
// host keeps its songs in key order (folded by the record manager's collation, equal keys in the
// order added, as the song file keeps them),
// can fail any read, and records what it was asked; the document records every engine call as
// a line of text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/report_run.h"

namespace app::testing {

struct Song {
  std::string artist, title, album, isrc;
  int32_t length = 0, created = 0, released = 0;
  bool isReleased = false;
};

SongRecord MakeSong(const Song& s);

// A text as drawn: its page (0-based), place, alignment and the font it was drawn in.
struct PlacedText {
  size_t page;
  float x, y;
  int align;
  float size;
  std::string face, text;
};

class RecordingDocument : public ReportDocument {
 public:
  void NewPage() override {
    calls.push_back("NewPage");
    ++page_;
  }
  void Font(float size, uint32_t colour, const std::string& face) override;
  void Text(float x, float y, int align, const std::string& text) override;
  void SpecialText(float x, float y, int align, const std::string& text) override;
  void Line(float x1, float y1, float x2, float y2, float width, uint32_t colour) override;
  void Rect(float x1, float y1, float x2, float y2, float width, uint32_t fill,
            uint32_t frame) override;
  void SetProgress(int percent) override { progress.push_back(percent); }
  bool CheckAbort() override { return ++abortChecks == abortAt; }
  void End(int code) override { endCode = code; }

  // The calls of page `n` (0-based), split at NewPage.
  std::vector<std::string> Page(size_t n) const;
  size_t Pages() const;
  // Song lines on a page: the artist texts at x 0.50 below the heading.
  std::vector<std::string> SongArtists(size_t page) const;

  std::vector<std::string> calls;
  std::vector<PlacedText> texts;  // Text and SpecialText calls
  std::vector<int> progress;
  int abortChecks = 0;
  int abortAt = -1;  // CheckAbort answers true on this call (1-based)
  int endCode = 0;

 private:
  size_t page_ = 0;
  float size_ = 0;
  std::string face_;
};

// The texts of `doc` that overprint another or leave their room, as readable lines (none when
// the layout is sound). Extents are measured with the standard font widths the PDF is written
// with, page numbers taken as five digits: texts whose rows are within 0.05 in of each other
// must not overlap; on the song lines (Courier), the artist and album end before the song column
// (3.1 in);
// every text stays within the rule's ends (0.5 to 8.0 in) and at 6 points or more.
std::vector<std::string> Overprints(const RecordingDocument& doc);

class MemoryHost : public ReportHost {
 public:
  explicit MemoryHost(std::vector<Song> songs) : songs_(std::move(songs)) {}

  int32_t OpenSongFile() override;
  int32_t CountSongs() override { return int32_t(songs_.size()); }
  int32_t ReadSong(int32_t op, SongRecord& record, const std::string& key,
                   int32_t keyNumber) override;
  void CloseSongFile() override;
  std::string RecordLabel() override { return label; }
  ReportClock Now() override { return {"12-13-2026", "15:04:05", 2026}; }
  int32_t StartDocument(const std::string& title, ReportDocument*& doc) override;
  void ShowMessage(const std::string& text, const std::string& caption, ReportIcon icon) override;

  std::string label = "Nordlicht Records";
  int32_t openResult = 1;
  int32_t startResult = 1;
  int failReadAt = -1;  // this read (1-based) answers failStatus
  int32_t failStatus = 0;
  // What happened, in order: "open", "close", "start <title>", "box <text>|<caption>|<icon>".
  std::vector<std::string> events;
  RecordingDocument doc;

 private:
  std::vector<Song> songs_;
  std::vector<size_t> order_;  // song indexes in the walked key's order
  size_t at_ = 0;
  int reads_ = 0;
};

}  // namespace app::testing
