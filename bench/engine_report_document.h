// The report logic's document calls carried straight into a print engine document (no DLL, no
// windows), for the benchmarks that build reports.
#pragma once

#include <chrono>
#include <cstdio>

#include "app/core/report_host.h"
#include "prndoc/document.h"
#include "recman/engine.h"

namespace bench {

class EngineReportDocument : public app::ReportDocument {
 public:
  explicit EngineReportDocument(prndoc::Document& doc) : doc_(doc) {}
  void NewPage() override { doc_.NewPage(); }
  void Font(float size, uint32_t colour, const std::string& face) override {
    doc_.Font(0, size, colour, face);
  }
  void Text(float x, float y, int align, const std::string& text) override {
    doc_.Text(x, y, uint8_t(align), text);
  }
  void SpecialText(float x, float y, int align, const std::string& text) override {
    doc_.Text(x, y, uint8_t(align), text, true);
  }
  void Line(float x1, float y1, float x2, float y2, float width, uint32_t colour) override {
    doc_.Line(x1, y1, x2, y2, width, colour);
  }
  void Rect(float x1, float y1, float x2, float y2, float width, uint32_t fill,
            uint32_t frame) override {
    doc_.Rect(x1, y1, x2, y2, width, fill, frame);
  }
  void SetProgress(int) override {}
  bool CheckAbort() override { return false; }
  // Finishes the document; the code is kept for the caller to check.
  void End(int code) override {
    doc_.Finish();
    endCode = code;
  }
  int endCode = 0;

 private:
  prndoc::Document& doc_;
};

// A report host's fixed parts for benchmarks: a fixed label name and clock, the document
// started on the engine document, messages to stderr. Subclasses supply the songs.
class EngineReportHost : public app::ReportHost {
 public:
  explicit EngineReportHost(prndoc::Document& doc) : engineDoc(doc), doc_(doc) {}
  std::string RecordLabel() override { return "Nordlicht Records"; }
  app::ReportClock Now() override { return {"12-13-2026", "15:04:05", 2026}; }
  int32_t StartDocument(const std::string&, app::ReportDocument*& doc) override {
    doc_.NewPage();
    doc = &engineDoc;
    return 1;
  }
  void ShowMessage(const std::string& text, const std::string& caption, app::ReportIcon) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
  EngineReportDocument engineDoc;

 private:
  prndoc::Document& doc_;
};

// A report host over a song file read through the record manager engine, timing the reads.
class SongFileReportHost : public EngineReportHost {
 public:
  SongFileReportHost(const char* path, prndoc::Document& doc)
      : EngineReportHost(doc), path_(path) {}
  int32_t OpenSongFile() override { return handle_ = rm_.Open(path_, rm::kModeReadOnly); }
  int32_t CountSongs() override { return count = rm_.Count(handle_); }
  int32_t ReadSong(int32_t op, app::SongRecord& record, const std::string& key,
                   int32_t keyNumber) override {
    auto start =
        timeReads ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    int32_t status = rm_.Op(op, handle_, record.bytes, int32_t(sizeof record.bytes),
                            key.empty() ? nullptr : key.data(), int32_t(key.size()), keyNumber);
    if (timeReads)
      readSeconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status;
  }
  // The engine's bulk read as the program's host offers it, unless `bulk` is off.
  app::ReadManyCall BulkRead() override {
    if (!bulk) return {};
    return [this](int32_t op, int32_t keyNumber, void* records, int32_t recordLength,
                  uint64_t* numbers, int32_t* n) {
      auto start =
          timeReads ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
      const int32_t status = rm_.GetMany(op, handle_, records, recordLength, numbers, n, keyNumber);
      if (timeReads)
        readSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return status;
    };
  }
  void CloseSongFile() override { rm_.Close(handle_); }
  int32_t count = 0;
  bool bulk = true;        // off: every song through ReadSong, one call each
  bool timeReads = true;   // off where two clock reads a song would weigh in the figure
  double readSeconds = 0;  // time inside the record manager

 private:
  const char* path_;
  rm::RecordManager rm_;
  int32_t handle_ = 0;
};

}  // namespace bench
