// Pass 2 of backing up: starting each disk, copying the data stream onto it in blocks, and the
// file table and the last-disk mark at the end of the set.
#include "safe/backup/disk_writer.h"

#include <algorithm>

#include "safe/backup/backup_pass.h"
#include "safe/backup/safe_messages.h"

namespace safe {

// Creates the backup file on the disk in the drive and writes its header, asking again while
// that fails. False when the user gives up.
bool DiskWriter::StartDisk() {
  for (;;) {
    unsigned held = 0;
    if (disk_ > 1 && HoldsEarlierDiskOfThisSet(&held)) {
      if (s_.ui.Show(msg::SameDiskAgain(held, disk_)) != Answer::kOk) return false;
      continue;
    }
    IoError error;
    out_ = s_.volume.Open(path_, OpenMode::kCreate, &error);
    if (!out_) {
      if (s_.ui.Show(msg::NotReady(drive_)) == Answer::kAbort) return false;
      continue;
    }
    auto header = EncodeHeader({countAndLast_, setId_, static_cast<uint8_t>(disk_ - 1)});
    if (out_->Write(header.data(), header.size()) != IoError::kNone) {
      out_.reset();
      if (s_.ui.Show(msg::WriteError(drive_)) == Answer::kAbort) {
        s_.volume.Delete(path_);
        return false;
      }
      continue;
    }
    s_.ui.SetStatus("Writing Disk #" + std::to_string(disk_));
    s_.ui.Pump();
    return true;
  }
}

// A floppy whose backup file is an earlier disk of the set being written was not swapped:
// writing on would destroy that disk.
bool DiskWriter::HoldsEarlierDiskOfThisSet(unsigned* held) {
  if (!s_.volume.Exists(path_)) return false;
  IoError error;
  auto in = s_.volume.Open(path_, OpenMode::kRead, &error);
  if (!in) return false;
  uint8_t bytes[kHeaderSize];
  size_t got = 0;
  BackupHeader header;
  if (ReadFully(*in, bytes, sizeof bytes, &got) != IoError::kNone || got != sizeof bytes ||
      !DecodeHeader(bytes, &header) || header.setId != setId_ || header.diskIndex + 1u >= disk_) {
    return false;
  }
  *held = header.diskIndex + 1u;
  return true;
}

// The disk in the drive is full: says so, asks for the next one and starts it.
bool DiskWriter::NextDisk() {
  out_.reset();
  s_.ui.Show(msg::DiskComplete(disk_, drive_));
  ++disk_;
  if (s_.ui.Show(msg::NextDiskForBackup(disk_)) != Answer::kOk) return false;
  return StartDisk();
}

// Ends the backup without a set: the partial backup file goes and `why` is shown.
bool DiskWriter::Discard(const Message& why) {
  out_.reset();
  s_.volume.Delete(path_);
  s_.ui.Show(why);
  return false;
}

// Ends the backup after a failed write to the backup file (on a fixed drive a full drive ends
// it too, as there is no next disk to ask for).
bool DiskWriter::Abandon(IoError error) {
  return Discard(error == IoError::kDiskFull ? msg::DriveFull(drive_)
                                             : msg::CannotWriteBackup(drive_));
}

// A write that started at `at` failed. A floppy keeps whole blocks only: the file is cut back
// to `at` and the next disk is started for what did not fit. On a fixed drive the backup ends.
bool DiskWriter::SpillToNextDisk(uint64_t at, IoError error) {
  if (!floppy_) return Abandon(error);
  if (out_->Truncate(at) != IoError::kNone) return Abandon(IoError::kOther);
  return NextDisk();
}

// Copies the data stream onto the disks in chunks, a block at a time on a floppy.
bool DiskWriter::CopyStream(BackupStream& stream) {
  const size_t chunk = floppy_ ? kBlockSize : kFixedDriveChunk;
  const uint64_t total = stream.Length();
  Bytes buffer(chunk);
  for (;;) {
    uint64_t from = stream.Position();
    size_t got = 0;
    if (ReadFully(stream, buffer.data(), chunk, &got) != IoError::kNone) {
      return Discard(stream.FailedPath().empty()
                         ? msg::CannotWriteWorkFile(s_.WorkFile(kRawDataFile))
                         : msg::CannotReadFile(stream.FailedPath()));
    }
    if (got == 0) return true;
    uint64_t at = out_->Position();
    IoError error = out_->Write(buffer.data(), got);
    if (error != IoError::kNone) {
      // The block that did not fit starts the next disk.
      stream.Seek(from);
      if (!SpillToNextDisk(at, error)) return false;
      continue;
    }
    s_.ui.SetProgress(ProgressPercent(from + 1 + chunk, total));
  }
}

// Writes the file table after the data, or on a disk of its own (after the header) when it
// does not fit on the last one.
bool DiskWriter::WriteTable(const Bytes& table) {
  if (table.size() <= s_.volume.FreeSpace(drive_)) {
    uint64_t at = out_->Position();
    IoError error = out_->Write(table.data(), table.size());
    if (error == IoError::kNone) return true;
    if (!SpillToNextDisk(at, error)) return false;
  } else {
    if (!floppy_) return Abandon(IoError::kDiskFull);
    if (!NextDisk()) return false;
  }
  if (out_->Write(table.data(), table.size()) != IoError::kNone) {
    return Abandon(IoError::kOther);
  }
  return true;
}

// Sets the last-disk flag in the header of the disk in the drive.
bool DiskWriter::MarkLastDisk() {
  uint8_t header[kHeaderSize];
  size_t got = 0;
  if (out_->Seek(0) != IoError::kNone ||
      ReadFully(*out_, header, sizeof header, &got) != IoError::kNone || got != sizeof header) {
    return Abandon(IoError::kOther);
  }
  header[2] |= kLastDisk;
  if (out_->Seek(0) != IoError::kNone || out_->Write(header, sizeof header) != IoError::kNone) {
    return Abandon(IoError::kOther);
  }
  return true;
}

// Reads the file table pass 1 left in Footer.BKP.
bool DiskWriter::ReadTable(VolumeFile& footer, Bytes* table) {
  table->resize(static_cast<size_t>(footer.Length()));
  size_t got = 0;
  if (footer.Seek(0) != IoError::kNone ||
      ReadFully(footer, table->data(), table->size(), &got) != IoError::kNone ||
      got != table->size()) {
    return Discard(msg::CannotWriteWorkFile(s_.WorkFile(kFooterFile)));
  }
  return true;
}

// Puts into the table the checksums of the spliced files, which the stream took while copying
// them.
bool DiskWriter::PutSplicedChecksums(const BackupStream& stream, Bytes* table) {
  for (const SplicedFile& file : s_.spliced) {
    if (!stream.ChecksumsComplete() || (file.entry + 1) * kEntrySize > table->size()) {
      return Discard(msg::CannotReadFile(file.path));
    }
    uint8_t* at = table->data() + file.entry * kEntrySize;
    BackupEntry entry = DecodeEntry(at);
    entry.checksum = file.checksum;
    auto bytes = EncodeEntry(entry);
    std::copy(bytes.begin(), bytes.end(), at);
  }
  return true;
}

bool DiskWriter::Run(BackupStream& stream, VolumeFile& footer) {
  if (!StartDisk() || !CopyStream(stream)) return false;
  Bytes table;
  if (!ReadTable(footer, &table) || !PutSplicedChecksums(stream, &table)) return false;
  if (!WriteTable(table) || !MarkLastDisk()) return false;
  out_.reset();
  if (floppy_) s_.ui.Show(msg::DiskComplete(disk_, drive_));
  s_.ui.Show(msg::BackupDone());
  return true;
}

}  // namespace safe
