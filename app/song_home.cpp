// OpenSongs / CloseSongs: the song file with its lock, or the server catalogue reached with the
// connection Setup keeps, asking for the password when none is remembered.
#include "app/song_home.h"

#include <memory>

#include "app/app_state.h"
#include "app/core/server_connection.h"
#include "app/lock_file.h"
#include "app/server_dialogs.h"
#include "app/core/song_server_layout.h"
#include "app/setup_dialog.h"
#include "app/song_file.h"
#include "app/song_file_store.h"
#include "app/song_home_settings.h"
#include "recman/recman_ops.h"
#include "server/server_store.h"
#include "winui/message_box.h"

namespace {

constexpr int kProgramBits = sizeof(void*) * 8;

bool OpenFile(HWND owner) {
  auto file = std::make_unique<SongFileStore>(SongFilePath());
  songHandle = OpenSongFile(owner, *file);
  if (songHandle == 0) return false;
  songStore = std::move(file);
  return true;
}

// One attempt: 0 with songStore set, or the failed status with the server's reason.
int32_t Connect(srv::ConnectionSettings settings, std::string& reason) {
  auto server = std::make_unique<srv::ServerStore>(std::move(settings), app::SongServerLayout());
  // Others may save or delete the shown song meanwhile: a save over theirs is refused and the
  // form asks what to do (SaveIfChanged).
  server->SetVersionCheck(true);
  int32_t status = server->Connect();
  if (status == 0) {
    const int handle = server->Open(rm::kModeReadWrite);
    if (handle > 0) {
      songHandle = handle;
      songStore = std::move(server);
      return 0;
    }
    status = -handle;
  }
  reason = server->LastReason();
  return status;
}

}  // namespace

std::string ConnectionFailureText(int32_t status, const std::string& reason,
                                  const srv::ConnectionSettings& c, bool nameServer) {
  std::string text = app::ServerFailureText(status, reason, c.user, c.driver, kProgramBits);
  if (text.empty()) text = "Error " + std::to_string(status) + " on the server.";
  if (!nameServer) return text;
  return "PostgreSQL server " + c.server + ":" + std::to_string(c.port) + ", database " +
         c.database + "\r\r" + text;
}

bool OpenSongs(HWND owner) {
  SongHomeSettings home = ReadSongHome();
  std::string password = home.connection.password;
  for (;;) {
    if (!home.useServer) return OpenFile(owner);
    srv::ConnectionSettings c = home.connection;
    if (password.empty() &&
        !AskServerPassword(owner, c.server + ", database " + c.database, c.user, password)) {
      return false;
    }
    c.password = password;
    std::string reason;
    const int32_t status = Connect(c, reason);
    if (status == 0) return true;
    if (status == store::kLoginRefused && !home.rememberPassword) password.clear();
    switch (AskAfterConnectFailure(owner, ConnectionFailureText(status, reason, c))) {
      case ConnectChoice::kTryAgain: break;
      case ConnectChoice::kSetup:
        ShowSetupDialog(owner);
        home = ReadSongHome();
        password = home.connection.password;
        // Start-up took no lock for a server; the song file chosen instead needs it.
        if (!home.useServer && !TakeLock()) {
          winui::ErrorBox(owner, "Program Already Running!", "Cannot Run 2nd Copy!");
          return false;
        }
        break;
      case ConnectChoice::kQuit: return false;
    }
  }
}

void CloseSongs() {
  if (songStore && songHandle > 0) songStore->Close(songHandle);
  songHandle = 0;
  songStore.reset();
}

std::string WithStoreReason(const std::string& text, int32_t status) {
  const std::string reason = SongStoreFailureText(status);
  return reason.empty() ? text : text + "\r\r" + reason;
}

bool SongsOnServer() { return dynamic_cast<srv::ServerStore*>(songStore.get()) != nullptr; }

std::string SongStoreFailureText(int32_t status) {
  auto* server = dynamic_cast<srv::ServerStore*>(songStore.get());
  if (!server) return {};
  const srv::ConnectionSettings& c = server->settings();
  return app::ServerFailureText(status, server->LastReason(), c.user, c.driver, kProgramBits);
}
