// Pass 2 of backing up, one run: the work files' stream written onto one disk after another.
// Private to backup_pass.cpp, which sets the run up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "safe/backup/backup_stream.h"
#include "safe/backup/safe_session.h"

namespace safe {

// One run of pass 2: the state that moves from disk to disk.
class DiskWriter {
 public:
  DiskWriter(SafeSession& session, std::string drive, std::string path, int32_t setId,
             uint8_t countAndLast)
      : s_(session),
        drive_(std::move(drive)),
        path_(std::move(path)),
        floppy_(IsFloppyDrive(drive_)),
        setId_(setId),
        countAndLast_(countAndLast) {}

  // Writes the whole set: the stream from the first disk on, then the file table from
  // `footer` and the last-disk mark. True only after the success message; false when the run
  // ended after a message or a question the user declined.
  bool Run(BackupStream& stream, VolumeFile& footer);

 private:
  // The steps of a run, in order. Each returns false when the run has ended.
  bool StartDisk();
  bool CopyStream(BackupStream& stream);
  bool ReadTable(VolumeFile& footer, Bytes* table);
  bool PutSplicedChecksums(const BackupStream& stream, Bytes* table);
  bool WriteTable(const Bytes& table);
  bool MarkLastDisk();

  // Moving from disk to disk, and ending a run that failed.
  bool HoldsEarlierDiskOfThisSet(unsigned* held);
  bool NextDisk();
  bool SpillToNextDisk(uint64_t at, IoError error);
  bool Abandon(IoError error);
  bool Discard(const Message& why);

  SafeSession& s_;
  std::string drive_, path_;
  bool floppy_;
  int32_t setId_;
  uint8_t countAndLast_;
  unsigned disk_ = 1;
  std::unique_ptr<VolumeFile> out_;
};

}  // namespace safe
