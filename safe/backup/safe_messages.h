// Every message box that backing up and restoring show, with its caption, text, buttons and
// icon. CR is a bare carriage return; disk numbers are plain decimal.
#pragma once

#include <cstddef>
#include <string>

#include "safe/backup/dialogue.h"

namespace safe::msg {

// Backing up.
Message TooBig(const std::string& name);
Message TooManyFiles(size_t count);
Message DriveLetter();
Message Overwrite();
Message NotReady(const std::string& drive);
Message WriteError(const std::string& drive);
Message DiskComplete(unsigned disk, const std::string& drive);
Message NextDiskForBackup(unsigned disk);
Message SameDiskAgain(unsigned held, unsigned wanted);
Message DriveFull(const std::string& drive);
Message CannotWriteBackup(const std::string& drive);
Message CannotReadFile(const std::string& path);
Message CannotWriteWorkFile(const std::string& path);
Message BackupDone();

// Restoring. Captions and texts are cut after 127 characters, as the window's text buffers do.
Message RestoreQuestion();
Message NoBackup(const std::string& drive);
Message InvalidFile();
Message AnotherDisk(unsigned disk);
Message WrongNumber(unsigned inserted, unsigned wanted);
Message WrongSet();
Message MediaError();
Message ReadError();
Message NextDiskForRestore(unsigned disk);
Message ChecksumError(const std::string& path);
Message UnsafeName(const std::string& name);
Message DamagedEntry(const std::string& name);
Message CannotRestore(const std::string& path);
Message RestoreDone(unsigned count, unsigned errors);

}  // namespace safe::msg
