// ShowDatabaseInfo: the song file's figures, lines broken by a bare carriage return.
#include "app/database_info.h"

#include <cstdint>

#include "app/core/number_format.h"
#include "app/file_info.h"
#include "recman/recman_client.h"
#include "winui/message_box.h"

namespace {

// The text is held in a 1024-byte buffer with its terminator.
constexpr size_t kMaxInfoLength = 1023;

}  // namespace

void ShowDatabaseInfo(HWND owner, int songHandle, const std::string& songFilePath) {
  // The record manager counts the file size in kilobytes.
  int64_t bytes = int64_t{rm::FileSize(songHandle)} * 1024;
  std::string text = "DB File Size = " + app::GroupThousands(bytes) + " bytes\r" +
                     "Record Count = " + app::GroupThousands(rm::Count(songHandle)) + "\r" +
                     "RM Create Ver = " + rm::FileVersion(songHandle) + "\r" +
                     "Last Modified = " + FileTimeText(songFilePath);
  if (text.size() > kMaxInfoLength) text.resize(kMaxInfoLength);
  winui::InfoBox(owner, text, "DB File Info");
}
