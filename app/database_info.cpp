// ShowDatabaseInfo: the song file's figures, or the server's name, database, user and song
// count, lines broken by a bare carriage return.
#include "app/database_info.h"

#include <cstdint>
#include <string>

#include "app/core/change_watch.h"
#include "app/core/number_format.h"
#include "app/file_info.h"
#include "app/song_file_store.h"
#include "app/song_home.h"
#include "server/server_store.h"
#include "winui/message_box.h"

namespace {

// The text is held in a 1024-byte buffer with its terminator.
constexpr size_t kMaxInfoLength = 1023;
constexpr char kCaption[] = "DB File Info";

// How often the open box asks the server whether anybody changed the songs.
constexpr UINT kPollMilliseconds = 1000;

// The server box while it is open (one at a time: it is modal).
struct LiveBox {
  store::SongStore* songs = nullptr;
  int handle = 0;
  std::string heading;  // the lines above the count
  app::ChangeWatch changes;  // the change number the shown count belongs to
};
LiveBox live;

std::string ServerText(const std::string& heading, int32_t count) {
  const std::string counted =
      count >= 0 ? app::GroupThousands(count) : WithStoreReason("(not read)", -count);
  return heading + "Record Count = " + counted;
}

BOOL CALLBACK FindInfoBox(HWND window, LPARAM found) {
  char text[64] = "", type[16] = "";
  GetClassNameA(window, type, sizeof type);
  GetWindowTextA(window, text, sizeof text);
  if (std::string(type) != "#32770" || std::string(text) != kCaption) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Each tick reads the newest change number (one key read on the server); only when it moved is
// the count read again, the store's cached count dropped first, and the box's text replaced.
void CALLBACK PollChanges(HWND, UINT, UINT_PTR, DWORD) {
  if (!live.songs || !live.changes.Moved(*live.songs)) return;
  live.songs->Refresh();
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindInfoBox, reinterpret_cast<LPARAM>(&box));
  // The message box shows its text in the static control 0xFFFF.
  if (box)
    SetDlgItemTextA(box, 0xFFFF, ServerText(live.heading, live.songs->Count(live.handle)).c_str());
}

}  // namespace

void ShowDatabaseInfo(HWND owner, store::SongStore& songs, int songHandle) {
  auto* file = dynamic_cast<SongFileStore*>(&songs);
  if (auto* server = dynamic_cast<srv::ServerStore*>(&songs)) {
    const srv::ConnectionSettings& c = server->settings();
    live = LiveBox{&songs, songHandle,
                   "Server = PostgreSQL " + c.server + ":" + std::to_string(c.port) + "\r" +
                       "Database = " + c.database + "\r" + "User = " + c.user + "\r", {}};
    // Other people's added and deleted songs show while the box is open: the count read here
    // belongs to the change number read before it.
    live.changes.Start(songs);
    songs.Refresh();
    const UINT_PTR timer = SetTimer(nullptr, 0, kPollMilliseconds, PollChanges);
    winui::InfoBox(owner, ServerText(live.heading, songs.Count(songHandle)), kCaption);
    if (timer) KillTimer(nullptr, timer);
    live = LiveBox{};
    return;
  }
  if (!file) return;
  std::string text = "DB File Size = " + app::GroupThousands(file->FileBytes(songHandle)) +
                     " bytes\r" + "Record Count = " + app::GroupThousands(songs.Count(songHandle)) +
                     "\r" + "RM Create Ver = " + file->FileVersion(songHandle) + "\r" +
                     "Last Modified = " + FileTimeText(file->path());
  if (text.size() > kMaxInfoLength) text.resize(kMaxInfoLength);
  winui::InfoBox(owner, text, kCaption);
}
