// ShowDatabaseInfo: the song file's figures, or the server's name, database, user and song
// count, lines broken by a bare carriage return.
#include "app/database_info.h"

#include <cstdint>
#include <string>

#include "app/core/number_format.h"
#include "app/file_info.h"
#include "app/song_file_store.h"
#include "app/song_home.h"
#include "server/server_store.h"
#include "winui/message_box.h"

namespace {

// The text is held in a 1024-byte buffer with its terminator.
constexpr size_t kMaxInfoLength = 1023;

}  // namespace

void ShowDatabaseInfo(HWND owner, store::SongStore& songs, int songHandle) {
  auto* file = dynamic_cast<SongFileStore*>(&songs);
  if (auto* server = dynamic_cast<srv::ServerStore*>(&songs)) {
    const srv::ConnectionSettings& c = server->settings();
    const int32_t count = songs.Count(songHandle);
    const std::string counted =
        count >= 0 ? app::GroupThousands(count) : WithStoreReason("(not read)", -count);
    winui::InfoBox(owner,
                   "Server = PostgreSQL " + c.server + ":" + std::to_string(c.port) + "\r" +
                       "Database = " + c.database + "\r" + "User = " + c.user + "\r" +
                       "Record Count = " + counted,
                   "DB File Info");
    return;
  }
  if (!file) return;
  std::string text = "DB File Size = " + app::GroupThousands(file->FileBytes(songHandle)) +
                     " bytes\r" + "Record Count = " + app::GroupThousands(songs.Count(songHandle)) +
                     "\r" + "RM Create Ver = " + file->FileVersion(songHandle) + "\r" +
                     "Last Modified = " + FileTimeText(file->path());
  if (text.size() > kMaxInfoLength) text.resize(kMaxInfoLength);
  winui::InfoBox(owner, text, "DB File Info");
}
