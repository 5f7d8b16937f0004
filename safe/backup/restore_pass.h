// Restoring: pass 1 reads the disks of a set into the work files, pass 2 puts each file of the
// table back in its folder.
#pragma once

#include <string>

#include "safe/backup/safe_session.h"

namespace safe {

// The backup file to read on the drive ("A:"): the only one there, "\VORLAN.BKP" when there is
// none, or the user's choice among several; empty when the user cancelled the choice.
std::string ChooseBackupFile(SafeSession& session, const std::string& drive);

// Pass 1. Reads disk after disk, checking each one's header, number and set, and rebuilds the
// data stream in RAWDATA.BKP and the table in Footer.BKP. True when the work files hold a
// complete set; false when the restore stopped (after a message, or silently when the choice
// was cancelled), with the work files deleted.
bool ReadBackupDisks(SafeSession& session);

// Pass 2. Restores each entry of the table whose name is a plain file name, whose stored image
// lies inside the data stream and whose checksum matches; each file is written beside its
// target first and replaces it only when complete. Every other entry is counted as an error
// with a message and leaves the file on disk untouched. Ends with the restore-done message and
// the work files deleted. Returns the number of entries that were not restored.
unsigned RestoreFiles(SafeSession& session);

// The Restore button: asks first, then runs both passes with the window busy.
void RunRestore(SafeSession& session);

// How much of a disk's slice one read takes.
inline constexpr size_t kReadChunk = 1 << 20;

// The name a file is written under before it replaces the target.
inline std::string RestoreTempPath(const std::string& path) { return path + ".RST"; }

}  // namespace safe
