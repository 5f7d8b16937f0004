// Helpers both directions share: the work files and whole reads.
#include "safe/safe_session.h"

#include <cstdint>

namespace safe {

// Removes both work files of the session, each only when the volume reports it present, so a file
// already gone is not an error.
void DeleteWorkFiles(SafeSession& session) {
  for (std::string_view name : {kRawDataFile, kFooterFile}) {
    std::string path = session.WorkFile(name);
    if (session.volume.Exists(path)) session.volume.Delete(path);
  }
}

// Repeats Read until n bytes arrived or a read returns none (the end of the file); *got then holds
// the count, less than n only at that end.
IoError ReadFully(VolumeFile& file, void* buffer, size_t n, size_t* got) {
  *got = 0;
  auto* at = static_cast<uint8_t*>(buffer);
  while (*got < n) {
    size_t part = 0;
    IoError error = file.Read(at + *got, n - *got, &part);
    if (error != IoError::kNone) return error;
    if (part == 0) break;
    *got += part;
  }
  return IoError::kNone;
}

}  // namespace safe
