// ShowDatabaseInfo: the song file's figures, lines broken by a bare carriage return.
#include "app/database_info.h"

#include <cstdint>
#include <string>

#include "app/core/number_format.h"
#include "app/file_info.h"
#include "app/song_file_store.h"
#include "winui/message_box.h"

namespace {

// The text is held in a 1024-byte buffer with its terminator.
constexpr size_t kMaxInfoLength = 1023;

}  // namespace

void ShowDatabaseInfo(HWND owner, store::SongStore& songs, int songHandle) {
  auto* file = dynamic_cast<SongFileStore*>(&songs);
  if (!file) return;
  std::string text = "DB File Size = " + app::GroupThousands(file->FileBytes(songHandle)) +
                     " bytes\r" +
                     "Record Count = " + app::GroupThousands(songs.Count(songHandle)) + "\r" +
                     "RM Create Ver = " + file->FileVersion(songHandle) + "\r" +
                     "Last Modified = " + FileTimeText(file->path());
  if (text.size() > kMaxInfoLength) text.resize(kMaxInfoLength);
  winui::InfoBox(owner, text, "DB File Info");
}
