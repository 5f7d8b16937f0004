// ExportCsv: the Save As dialog, the songs read through a second, read-only handle, the
// export file written in large blocks, the progress window, and the boxes that end it. A file
// that could not be written whole is deleted and reported, never announced as finished.
#include "app/csv_export.h"

#include <commdlg.h>

#include <string>

#include "app/app_state.h"
#include "app/core/csv_export_run.h"
#include "app/core/number_format.h"
#include "app/core/store_calls.h"
#include "app/progress_pacer.h"
#include "app/song_home.h"
#include "controls/progress_dialog.h"
#include "recman/recman_ops.h"
#include "winui/file_dialogs.h"
#include "winui/guard.h"
#include "winui/message_box.h"

namespace {

constexpr int kIsrcKey = 4;

// The system's own words for an error number, without the line break it ends with.
std::string SystemReason(DWORD error) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string reason = n ? std::string(text, n) : std::string();
  if (text) LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
    reason.pop_back();
  return reason;
}

// Removes an existing target, read-only or not. False when it is there and cannot go.
bool RemoveOldFile(const std::string& path) {
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return DeleteFileA(path.c_str()) != FALSE;
}

bool WriteAll(HANDLE file, const char* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// Songs read a call: a server answers each call with one statement, so a whole walk asks for
// many at once.
constexpr int32_t kSongsPerExportRead = 512;

// The walk over the song file in ISRC order with the window updates in between.
app::CsvExportOutcome Export(HWND mainWindow, const app::ReadManyCall& songs, HANDLE file,
                             int total, DWORD& writeError) {
  HWND progress = OpenProgressDialog(mainWindow, "Exporting Songs", false);
  app::CsvExportIo io;
  app::BulkSongReader reader(songs, rm::kGetFirst, kIsrcKey, kSongsPerExportRead);
  io.read = [&reader](bool, app::SongRecord& song) { return reader.Next(song); };
  io.write = [file, &writeError](const char* data, size_t size) {
    if (WriteAll(file, data, size)) return true;
    writeError = GetLastError();
    return false;
  };
  // Paced: dispatching the main window's messages after every song made the export four times
  // slower under Wine.
  ProgressPacer pacer(mainWindow, progress);
  io.progress = [&pacer](int64_t, int percent) { pacer.Step(percent); };
  io.aborted = [] { return ProgressAborted(); };
  auto end = [&] {
    SetProgress(progress, kProgressBarId, 0);
    CloseProgressDialog(progress);
  };
  try {
    const app::CsvExportOutcome outcome = app::RunCsvExport(io, total);
    end();
    return outcome;
  } catch (...) {
    end();
    throw;
  }
}

void ExportTo(HWND mainWindow, const std::string& path) {
  const app::ReadHandle songs(*songStore);
  if (!songs.ok()) {
    rm::ThrowIfOutOfMemory(songs.failure());
    winui::ErrorBox(
        mainWindow,
        WithStoreReason("Error " + std::to_string(songs.failure()) + " opening Songs Datbase!",
                        songs.failure()),
        "Error!");
    return;
  }
  const int total = songStore->Count(songs.handle());
  if (total <= 0) {
    winui::WarningBox(mainWindow, "Nothing to do.  Song File has ZERO records!", "Nothing to do!");
    return;
  }
  if (!RemoveOldFile(path)) {
    winui::ErrorBox(mainWindow, "Error Deleting Original CSV file!", "Cannot Continue!");
    return;
  }
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    winui::ErrorBox(mainWindow, "Error # " + std::to_string(error) + " opening file:\r\r" + path,
                    "Cannot Continue");
    return;
  }

  DWORD writeError = 0;
  app::CsvExportOutcome outcome;
  try {
    outcome = Export(mainWindow, songs.readMany(), file, total, writeError);
  } catch (...) {
    // As after a failed write: no half-written file is left.
    CloseHandle(file);
    DeleteFileA(path.c_str());
    throw;
  }
  if (!CloseHandle(file) && !outcome.writeFailed) writeError = GetLastError();

  if (outcome.writeFailed || writeError != 0) {
    // A file that is not whole is worse than none: it would pass for the catalogue.
    const bool deleted = DeleteFileA(path.c_str()) != FALSE;
    winui::ErrorBox(
        mainWindow,
        "Error # " + std::to_string(writeError) + " writing file:\r\r" + path + "\r\r" +
            SystemReason(writeError) + "\r\r" +
            (deleted ? "No export file was kept." : "The incomplete file could not be deleted."),
        "Cannot Continue");
    return;
  }
  const std::string count = app::GroupThousands(outcome.count);
  if (outcome.readStatus != 0 && outcome.readStatus != 9) {
    rm::ThrowIfOutOfMemory(outcome.readStatus);
    winui::ErrorBox(mainWindow,
                    WithStoreReason("Error " + std::to_string(outcome.readStatus) +
                                        " reading the song file: the export holds only the first " +
                                        count + " songs!",
                                    outcome.readStatus),
                    "Error!");
    return;
  }
  winui::InfoBox(mainWindow, count + " song records exported!",
                 outcome.aborted ? "Aborted!" : "Finished!");
}

}  // namespace

void ExportCsv(HWND mainWindow) {
  winui::Activity activity("export the songs");
  // The main window stays usable while an export runs; a second export is not started inside
  // the first.
  static bool running = false;
  if (running) return;
  std::string path;
  DWORD flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!winui::SaveFileDialog(mainWindow, "Save CSV Export File As", path, "",
                             "CSV Files (*.csv)|*.csv", "csv", flags)) {
    return;
  }
  running = true;
  try {
    ExportTo(mainWindow, path);
  } catch (...) {
    running = false;
    throw;
  }
  running = false;
}
