// Helpers both directions share: the work files and whole reads.
#include "safe/backup/safe_session.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace safe {

// Existence is checked first, so a work file that is already gone costs no delete call.
void DeleteWorkFiles(SafeSession& session) {
  for (std::string_view name : {kRawDataFile, kFooterFile}) {
    std::string path = session.WorkFile(name);
    if (session.volume.Exists(path)) session.volume.Delete(path);
  }
  session.spliced.clear();
}

unsigned ProgressPercent(uint64_t part, uint64_t whole) {
  // An empty whole counts as finished; otherwise e.g. 3 of 8 gives 300 / 8 = 37, and a part above
  // the whole is held at 100.
  if (whole == 0) return 100;
  return static_cast<unsigned>(std::min<uint64_t>(100, part * 100 / whole));
}

bool HasDriveLetter(const std::string& drive) {
  return drive.size() >= 2 && std::isalpha(static_cast<unsigned char>(drive[0])) && drive[1] == ':';
}

IoError ReadFully(VolumeFile& file, void* buffer, size_t n, size_t* got) {
  *got = 0;
  auto* at = static_cast<uint8_t*>(buffer);
  while (*got < n) {
    size_t part = 0;
    IoError error = file.Read(at + *got, n - *got, &part);
    if (error != IoError::kNone) return error;
    // A read of 0 bytes is the end of the file: the loop stops with *got below n and still reports
    // no error.
    if (part == 0) break;
    *got += part;
  }
  return IoError::kNone;
}

}  // namespace safe
