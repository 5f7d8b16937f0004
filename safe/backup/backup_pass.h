// Backing up: pass 1 stores the data files in the work files, pass 2 writes the work files to
// the backup drive, one backup file per disk.
#pragma once

#include "safe/backup/safe_session.h"

namespace safe {

// Pass 1. Appends each data file's stored image to RAWDATA.BKP and its entry to Footer.BKP; a
// file stored as it is (above the compression limit) is left in place for pass 2 to copy.
// A missing file is left out; a file above 1 GiB is left out after a message; a file of 0
// bytes is deleted and left out. A list of more files than a set holds (kMaxEntries) is refused
// with a message before anything is written. True when the work files are complete; false
// after a message (too many files, a data file that cannot be read, a work file that cannot be
// written), work files deleted.
bool StoreFiles(SafeSession& session);

// Pass 2. Writes the data stream to the backup file in blocks, asking for the next disk when a
// floppy fills, and the file table at the end of the last disk (on a disk of its own when it
// does not fit). On a fixed drive a full drive ends the backup with a message and removes the
// partial backup file. A table of more entries than the header counts is refused with a
// message before the drive is touched. True only after the success message. The work files
// are gone after it on every path.
bool WriteBackupDisks(SafeSession& session);

// The Backup button: removes left-over work files, runs both passes with the window busy, and
// leaves the window idle.
void RunBackup(SafeSession& session);

// How much of the stream one write takes on a fixed drive. A floppy takes 512-byte blocks so
// that each disk ends on a block boundary.
inline constexpr size_t kFixedDriveChunk = 1 << 20;

}  // namespace safe
