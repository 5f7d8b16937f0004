// The two copies between the song file and the server catalogue. Songs go to the server many
// to a statement (ServerStore::InsertMany) and come back in the order they were stored there,
// so a song file made from a server lists duplicates as the server does.
#include "app/copy_songs.h"

#include <commdlg.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/core/number_format.h"
#include "app/core/song_record.h"
#include "app/core/store_calls.h"
#include "app/progress_pacer.h"
#include "app/server_dialogs.h"
#include "app/core/song_server_layout.h"
#include "app/song_file_store.h"
#include "app/song_home.h"
#include "app/song_home_settings.h"
#include "controls/progress_dialog.h"
#include "recman/recman_ops.h"
#include "recman/recman_status.h"
#include "server/server_store.h"
#include "winui/file_dialogs.h"
#include "winui/message_box.h"

namespace {

// These captions serve both as the progress window titles and as the titles of every message box
// of each copy.
constexpr char kToServer[] = "Copy Songs to Server";
constexpr char kToFile[] = "Copy Songs to a Song File";
// Songs sent to the server in one statement.
constexpr size_t kSongsPerStatement = 256;

// The main window takes no input while a copy runs (it still repaints), and the progress
// window is closed whatever happened.
class CopyWindow {
 public:
  // The members are initialised in their declared order, so the progress window already exists
  // when pacer_ is built from it. The main window is disabled only after that.
  CopyWindow(HWND mainWindow, const char* caption)
      : mainWindow_(mainWindow),
        progress_(OpenProgressDialog(mainWindow, caption, false)),
        pacer_(mainWindow, progress_) {
    EnableWindow(mainWindow_, FALSE);
  }
  // This runs on every way out of the scope that holds a CopyWindow, including the early returns
  // on failure or abort.
  ~CopyWindow() {
    EnableWindow(mainWindow_, TRUE);
    CloseProgressDialog(progress_);
  }
  // Progress is given as a percentage. For example, 512 done of 1,024 gives 50. A total of 0
  // reports 100 rather than dividing by zero.
  void Step(int64_t done, int64_t total) { pacer_.Step(total > 0 ? int(done * 100 / total) : 100); }

 private:
  HWND mainWindow_;
  HWND progress_;
  ProgressPacer pacer_;
};

// The server catalogue of Setup, connected; null after the user was told why.
std::unique_ptr<srv::ServerStore> ConnectTarget(HWND owner) {
  // An empty server or database name stops the copy with a box. A cancelled password question
  // stops it silently, because the user already chose not to go on.
  SongHomeSettings home = ReadSongHome();
  srv::ConnectionSettings c = home.connection;
  if (c.server.empty() || c.database.empty()) {
    winui::ErrorBox(owner,
                    "Choose the PostgreSQL server and its database in Setup first, then copy "
                    "the songs.",
                    kToServer);
    return nullptr;
  }
  if (c.password.empty() &&
      !AskServerPassword(owner, c.server + ", database " + c.database, c.user, c.password)) {
    return nullptr;
  }
  auto server = std::make_unique<srv::ServerStore>(c, app::SongServerLayout());
  const int32_t status = server->Connect();
  if (status != 0) {
    winui::ErrorBox(owner, ConnectionFailureText(status, server->LastReason(), c), kToServer);
    return nullptr;
  }
  return server;
}

// Every song of `read`'s handle, in ISRC order (the song file's own order on disk), sent in
// blocks inside the open batch of `server`. Returns 0, kAborted, or the failed status with
// `fromServer` telling whose it was.
constexpr int32_t kAborted = -1;

// The songs are read in key 4 order, starting with Get First on key 4 and then using Get Next.
// They are gathered into blocks of 256 songs. `done` counts the songs handed to InsertMany, even
// when that call fails. Abort is checked only after each full block is sent.
int32_t SendSongs(srv::ServerStore& server, const app::RecordOp& read, int64_t total,
                  CopyWindow& window, int64_t& done, bool& fromServer) {
  std::vector<uint8_t> block;
  block.reserve(kSongsPerStatement * app::kSongRecordSize);
  auto flush = [&] {
    // The song count is the byte size divided by the record size, so a full block holds 256
    // records.
    const int32_t status = server.InsertMany(block.data(), block.size() / app::kSongRecordSize);
    done += int64_t(block.size() / app::kSongRecordSize);
    block.clear();
    return status;
  };
  app::SongRecord song;
  for (bool first = true;; first = false) {
    const int32_t status = first ? read(rm::kGetFirst, song.bytes, sizeof song.bytes, nullptr, 0, 4)
                                 : read(rm::kGetNext, song.bytes, sizeof song.bytes, nullptr, 0, 0);
    if (status == rm::kEndOfFile) break;
    // fromServer is set to false here so the caller reports a song file read error and not a
    // server error.
    if (status != rm::kOk) {
      fromServer = false;
      return status;
    }
    block.insert(block.end(), song.bytes, song.bytes + sizeof song.bytes);
    if (block.size() / app::kSongRecordSize == kSongsPerStatement) {
      fromServer = true;
      if (const int32_t sent = flush(); sent != 0) return sent;
      window.Step(done, total);
      if (ProgressAborted()) return kAborted;
    }
  }
  fromServer = true;
  // The last partial block is sent here. With exactly 512 songs, both blocks have already gone
  // out, so the block is empty and 0 is returned without a third call.
  return block.empty() ? 0 : flush();
}

}  // namespace

void CopySongsToServer(HWND mainWindow) {
  if (SongsOnServer()) {
    winui::InfoBox(mainWindow,
                   "The songs are on the server already. Choose \"This computer (song file)\" "
                   "in Setup and start the program again to copy a song file to the server.",
                   kToServer);
    return;
  }
  std::unique_ptr<srv::ServerStore> server = ConnectTarget(mainWindow);
  if (!server) return;
  // Open returns a handle above zero or a negative failure. That makes `already` zero only for an
  // open, empty catalogue. For example, an Open result of -3 is reported as failure 3.
  const int target = server->Open(rm::kModeReadWrite);
  const int32_t already = target > 0 ? server->Count(target) : target;
  if (already != 0) {
    winui::ErrorBox(mainWindow,
                    already > 0
                        ? "The server catalogue already holds " + app::GroupThousands(already) +
                              " songs. Songs are copied only into an empty catalogue."
                        : ConnectionFailureText(-already, server->LastReason(), server->settings()),
                    kToServer);
    return;
  }
  const app::ReadHandle source(*songStore);
  if (!source.ok()) {
    winui::ErrorBox(mainWindow,
                    "Error " + std::to_string(source.failure()) + " opening Songs Datbase!",
                    kToServer);
    return;
  }
  // The total is used only for the progress percentage.
  const int64_t total = songStore->Count(source.handle());
  int64_t done = 0;
  bool fromServer = true;
  // Every insert runs inside this batch and is committed only after all songs are sent. Any
  // failure or abort drops the whole batch, so the catalogue stays empty.
  int32_t status = server->BeginBatch(target);
  if (status == 0) {
    // The window lives only inside this block. The main window is enabled again and the progress
    // window closed before any result box appears.
    CopyWindow window(mainWindow, kToServer);
    status = SendSongs(*server, source.op(), total, window, done, fromServer);
    if (status == 0) {
      status = server->CommitBatch(target);
    } else {
      server->AbortBatch(target);
    }
  }
  // kAborted is checked first, so an abort is never shown as an error.
  if (status == kAborted) {
    winui::InfoBox(mainWindow, "Nothing was copied: the server catalogue stays empty.", "Aborted!");
  } else if (status != 0) {
    const std::string why =
        fromServer ? ConnectionFailureText(status, server->LastReason(), server->settings())
                   : "Error " + std::to_string(status) + " reading the song file.";
    winui::ErrorBox(mainWindow, why + "\r\rNothing was copied: the server catalogue stays empty.",
                    kToServer);
  } else {
    winui::InfoBox(mainWindow,
                   app::GroupThousands(done) + " songs copied to " + server->settings().server +
                       ", database " + server->settings().database + ".",
                   "Finished!");
  }
}

void CopySongsToSongFile(HWND mainWindow) {
  // Copying to a song file is offered only when the open store is the server catalogue.
  auto* server = dynamic_cast<srv::ServerStore*>(songStore.get());
  if (!server) {
    winui::InfoBox(mainWindow,
                   "The songs are in the song file on this computer already. Choose "
                   "\"PostgreSQL server\" in Setup and start the program again to copy the "
                   "server's songs to a song file.",
                   kToFile);
    return;
  }
  std::string path = "VORLAN.DAT";
  // The user is asked before an existing file is overwritten, and the chosen folder must already
  // exist.
  DWORD flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!winui::SaveFileDialog(mainWindow, "Copy Songs to a Song File", path, "",
                             "Song Files (*.DAT)|*.DAT", "DAT", flags)) {
    return;
  }
  SongFileStore file(path);
  if (!file.Create()) {
    winui::ErrorBox(mainWindow, "The song file could not be made:\r\r" + path, kToFile);
    return;
  }
  const int target = file.Open(rm::kModeReadWrite);
  // A negative handle becomes its positive status. Otherwise the inserts start inside one batch on
  // the new file.
  int32_t status = target > 0 ? file.BeginBatch(target) : -target;
  int64_t done = 0;
  bool fromServer = false;
  if (status == 0) {
    const int32_t total = songStore->Count(songHandle);
    CopyWindow window(mainWindow, kToFile);
    app::SongRecord song;
    // Each server record is copied into `song` and inserted. Returning false ends ReadAll.
    // `status` then holds either the insert failure or kAborted.
    const int32_t read = server->ReadAll([&](const uint8_t* record) {
      std::memcpy(song.bytes, record, sizeof song.bytes);
      status = file.Op(rm::kInsert, target, song.bytes, sizeof song.bytes, nullptr, 0, 0);
      if (status != 0) return false;
      // The progress window is updated and Abort checked only every 256 songs, at 256, 512 and so
      // on.
      if (++done % kSongsPerStatement == 0) {
        window.Step(done, total);
        if (ProgressAborted()) {
          status = kAborted;
          return false;
        }
      }
      return true;
    });
    // ReadAll's own status counts only when no insert failed first. This is the one path that sets
    // fromServer, so the reason added to the message then comes from the server.
    if (status == 0 && read != 0) {
      status = read;
      fromServer = true;
    }
    if (status == 0) {
      status = file.CommitBatch(target);
    } else {
      file.AbortBatch(target);
    }
  }
  // The handle is closed before the file may be deleted just below.
  if (target > 0) file.Close(target);
  if (status == 0) {
    winui::InfoBox(mainWindow, app::GroupThousands(done) + " songs copied to " + path + ".",
                   "Finished!");
    return;
  }
  // Nothing half-copied is left behind to pass for the catalogue.
  DeleteFileA(path.c_str());
  if (status == kAborted) {
    winui::InfoBox(mainWindow, "Nothing was copied: no song file was kept.", "Aborted!");
    return;
  }
  // The store's reason is added only when the server's read failed. A write failure reports just
  // its status.
  const std::string why =
      fromServer ? WithStoreReason(
                       "Error " + std::to_string(status) + " reading the server's songs.", status)
                 : "Error " + std::to_string(status) + " writing the song file.";
  winui::ErrorBox(mainWindow, why + "\r\rNothing was copied: no song file was kept.", kToFile);
}
