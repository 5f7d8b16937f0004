// The report host of the program: RECMAN.DLL for the songs, VORLAN.INI for the label name, the
// local clock, PRNDOC.DLL for the document, and the program's message boxes.
#include "app/print_report.h"

#include <cstdio>
#include <new>

#include "app/app_state.h"
#include "app/core/code_check_run.h"
#include "app/core/store_calls.h"
#include "app/settings.h"
#include "prndoc/prndoc_api.h"
#include "recman/recman_ops.h"
#include "winui/guard.h"
#include "winui/message_box.h"

namespace {

// The engine's document. When the engine runs out of memory the document is kept going (its
// calls change nothing more) and then discarded at its end, which raises std::bad_alloc in the
// program: the window the report was started from shows "Not enough memory to ...".
class EngineDocument : public app::ReportDocument {
 public:
  explicit EngineDocument(int32_t handle) : h_(handle) {}
  // A run that an exception cut short leaves no document open in the engine.
  ~EngineDocument() override {
    if (!ended_) pdEndDoc(h_, app::kReportEndDiscard);
  }
  void NewPage() override { Note(pdNewPage(h_, 1, 0, 7)); }
  void Font(float size, uint32_t colour, const std::string& face) override {
    Note(pdFont(h_, 0, size, int32_t(colour), face.c_str()));
  }
  void Text(float x, float y, int align, const std::string& text) override {
    Note(pdText(h_, x, y, align, text.c_str()));
  }
  void SpecialText(float x, float y, int align, const std::string& text) override {
    Note(pdSpecialText(h_, x, y, align, text.c_str()));
  }
  void Line(float x1, float y1, float x2, float y2, float width, uint32_t colour) override {
    Note(pdLine(h_, x1, y1, x2, y2, width, int32_t(colour)));
  }
  void Rect(float x1, float y1, float x2, float y2, float width, uint32_t fill,
            uint32_t frame) override {
    Note(pdRect(h_, x1, y1, x2, y2, width, int32_t(fill), int32_t(frame)));
  }
  void SetProgress(int percent) override { Note(pdSetProgress(h_, percent)); }
  bool CheckAbort() override { return pdCheckAbort(h_) != 0; }
  void End(int code) override {
    if (outOfMemory_) code = app::kReportEndDiscard;
    ended_ = true;
    Note(pdEndDoc(h_, code));
    if (outOfMemory_) throw std::bad_alloc();
  }

 private:
  void Note(int32_t result) { outOfMemory_ = outOfMemory_ || result == kPdOutOfMemory; }

  int32_t h_;
  bool ended_ = false;
  bool outOfMemory_ = false;
};

class ProgramHost : public app::ReportHost {
 public:
  explicit ProgramHost(HWND owner) : owner_(owner) {}
  // A run that an exception cut short leaves neither the song file nor a document open.
  ~ProgramHost() override {
    if (handle_ > 0) songStore->Close(handle_);
    delete doc_;
  }

  int32_t OpenSongFile() override { return handle_ = songStore->Open(rm::kModeReadOnly); }
  int32_t CountSongs() override { return songStore->Count(handle_); }
  int32_t ReadSong(int32_t op, app::SongRecord& record, const std::string& key,
                   int32_t keyNumber) override {
    return songStore->Op(op, handle_, record.bytes, int(app::kSongRecordSize),
                         key.empty() ? nullptr : key.data(), int(key.size()), keyNumber);
  }
  app::ReadManyCall BulkRead() override { return app::StoreReadMany(*songStore, handle_); }
  void CloseSongFile() override {
    songStore->Close(handle_);
    handle_ = 0;
  }
  std::string RecordLabel() override { return ReadLabelSettings(kSetupCountryDefault).recordLabel; }
  app::ReportClock Now() override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char date[16], time[16];
    std::snprintf(date, sizeof date, "%02u-%02u-%04u", t.wMonth, t.wDay, t.wYear);
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
    return {date, time, int(t.wYear)};
  }
  int32_t StartDocument(const std::string& title, app::ReportDocument*& doc) override {
    // The engine's handle is the low 16 bits, read as a signed number.
    int32_t handle = int16_t(pdStartDoc(0, title.c_str(), "", 0, 1, 0, 7, 4169) & 0xFFFF);
    if (handle == kPdStartOutOfMemory) {
      CloseSongFile();  // the walk does not go on to close it
      throw std::bad_alloc();
    }
    if (handle >= 1) doc = doc_ = new EngineDocument(handle);
    return handle;
  }
  void ShowMessage(const std::string& text, const std::string& caption,
                   app::ReportIcon icon) override {
    if (icon == app::ReportIcon::kError)
      winui::ErrorBox(owner_, text, caption);
    else
      winui::InfoBox(owner_, text, caption);
  }

 private:
  HWND owner_;
  int handle_ = 0;
  EngineDocument* doc_ = nullptr;
};

}  // namespace

void PrintReport(HWND owner, const app::ReportRequest& request) {
  winui::Activity activity("print the report");
  ProgramHost host(owner);
  app::PrintReport(host, request);
}

void CheckCodes(HWND owner) {
  winui::Activity activity("check the codes");
  ProgramHost host(owner);
  app::CheckCodes(host);
}
