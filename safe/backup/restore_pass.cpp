// Restoring: ReadBackupDisks (disks into the work files) and RestoreFiles (work files into the
// program and data folders).
#include "safe/backup/restore_pass.h"

#include <algorithm>
#include <cctype>

#include "safe/backup/backup_reader.h"
#include "safe/backup/safe_messages.h"

namespace safe {

namespace {

// Only kMedia gets the media message; every other error shows the general read error.
Message ReadFailure(IoError error) {
  return error == IoError::kMedia ? msg::MediaError() : msg::ReadError();
}

bool WriteAll(VolumeFile& file, const uint8_t* data, size_t n) {
  return file.Write(data, n) == IoError::kNone;
}

// kNextDisk moves on to the next number, kRetryDisk reads the same number again after the user
// answered OK, kDone means the table was copied, and kStop means the run ended after a message.
enum class Step { kNextDisk, kRetryDisk, kDone, kStop };

// One run of pass 1.
class DiskReader {
 public:
  DiskReader(SafeSession& session, std::string drive, std::string path, VolumeFile& raw,
             VolumeFile& footer)
      : s_(session), drive_(std::move(drive)), path_(std::move(path)), raw_(raw), footer_(footer) {}

  // disk_ grows only on kNextDisk, and the prompt for that disk is shown before it is read.
  bool Run() {
    for (;;) {
      switch (ReadDisk()) {
        case Step::kDone: return true;
        case Step::kStop: return false;
        case Step::kRetryDisk: break;
        case Step::kNextDisk:
          ++disk_;
          s_.ui.Show(msg::NextDiskForRestore(disk_));
          break;
      }
    }
  }

 private:
  // Only OK retries the same disk; any other answer stops the restore.
  Step Refuse(const Message& question) {
    return s_.ui.Show(question) == Answer::kOk ? Step::kRetryDisk : Step::kStop;
  }
  Step ReadDisk();
  Step CopySlice(VolumeFile& in, const DiskLayout& layout, uint64_t length);
  Step CopyTable(VolumeFile& in, const DiskLayout& layout);

  SafeSession& s_;
  std::string drive_, path_;
  VolumeFile& raw_;
  VolumeFile& footer_;
  unsigned disk_ = 1;
  // Stays 0 until disk 1 passes its checks; CheckSequence compares later disks with it.
  int32_t firstSetId_ = 0;
};

Step DiskReader::ReadDisk() {
  s_.ui.SetStatus("Reading Disk #" + std::to_string(disk_));
  s_.ui.Pump();
  IoError error;
  // The file is opened afresh for each disk, so a swapped floppy is read from its start.
  auto in = s_.volume.Open(path_, OpenMode::kRead, &error);
  DiskLayout layout;
  // Starting at kNotBackupFile makes a file that would not open count as an invalid file.
  DiskProblem problem = DiskProblem::kNotBackupFile;
  uint64_t length = 0;
  if (in) {
    length = in->Length();
    uint8_t head[kHeaderSize];
    size_t got = 0;
    // A failed header read stops at once, whereas an invalid header may still ask for another
    // disk.
    if (IoError read = ReadFully(*in, head, sizeof head, &got); read != IoError::kNone) {
      s_.ui.Show(ReadFailure(read));
      return Step::kStop;
    }
    problem = ReadDiskLayout(head, got, length, &layout);
    s_.ui.SetProgress(ProgressPercent(in->Position() + 1, length));
  }
  if (problem != DiskProblem::kNone) {
    in.reset();
    s_.ui.Show(msg::InvalidFile());
    // Only a floppy drive gets a chance to insert another disk; on any other drive an invalid file
    // ends the restore.
    if (!IsFloppyDrive(drive_)) return Step::kStop;
    return Refuse(msg::AnotherDisk(disk_));
  }
  switch (CheckSequence(layout.header, disk_, firstSetId_)) {
    case SequenceProblem::kWrongNumber:
      in.reset();
      // diskIndex counts from 0, so diskIndex 2 is reported as Disk #3.
      return Refuse(msg::WrongNumber(layout.header.diskIndex + 1u, disk_));
    case SequenceProblem::kWrongSet: in.reset(); return Refuse(msg::WrongSet());
    case SequenceProblem::kNone: break;
  }
  if (disk_ == 1) firstSetId_ = layout.header.setId;
  // Anything other than kNextDisk means the slice copy ended the run.
  if (Step step = CopySlice(*in, layout, length); step != Step::kNextDisk) return step;
  if (layout.header.IsLast()) return CopyTable(*in, layout);
  return Step::kNextDisk;
}

// Appends the disk's slice to the data stream in chunks; on the last disk the chunks stop where
// the table starts. Chunks are large: the slice is the same whatever their size, and small
// reads cost a system call each.
Step DiskReader::CopySlice(VolumeFile& in, const DiskLayout& layout, uint64_t length) {
  const bool last = layout.header.IsLast();
  // For example, a 300 KB slice gets one 300 KB buffer, while a 5 MB slice is read in kReadChunk
  // (1 MiB) pieces; a tiny slice still gets at least kBlockSize.
  Bytes chunk(static_cast<size_t>(
      std::clamp<uint64_t>(layout.sliceEnd - layout.sliceStart, kBlockSize, kReadChunk)));
  uint64_t position = layout.sliceStart;
  for (;;) {
    size_t want = chunk.size();
    // On the last disk reads stop at sliceEnd, where the table starts; on the others they run
    // until Read returns nothing.
    if (last) want = static_cast<size_t>(std::min<uint64_t>(want, layout.sliceEnd - position));
    size_t got = 0;
    // A want of 0 skips the read, leaves got at 0 and ends the loop.
    if (want > 0) {
      if (IoError read = in.Read(chunk.data(), want, &got); read != IoError::kNone) {
        s_.ui.Show(ReadFailure(read));
        return Step::kStop;
      }
    }
    if (got > 0 && !WriteAll(raw_, chunk.data(), got)) {
      s_.ui.Show(msg::CannotWriteWorkFile(s_.WorkFile(kRawDataFile)));
      return Step::kStop;
    }
    position += got;
    if (got > 0) s_.ui.SetProgress(ProgressPercent(position + 1, length));
    if (got == 0 || (last && position >= layout.sliceEnd)) return Step::kNextDisk;
  }
}

Step DiskReader::CopyTable(VolumeFile& in, const DiskLayout& layout) {
  Bytes table(layout.header.TableLength());
  size_t got = 0;
  // The table sits right after the slice, and its length comes from the header.
  IoError read = in.Seek(layout.sliceEnd);
  if (read == IoError::kNone) read = ReadFully(in, table.data(), table.size(), &got);
  if (read != IoError::kNone) {
    s_.ui.Show(ReadFailure(read));
    return Step::kStop;
  }
  // ReadFully can succeed yet come up short when the file ends early; that counts as a read error
  // too.
  if (got != table.size()) {
    s_.ui.Show(msg::ReadError());
    return Step::kStop;
  }
  if (!WriteAll(footer_, table.data(), table.size())) {
    s_.ui.Show(msg::CannotWriteWorkFile(s_.WorkFile(kFooterFile)));
    return Step::kStop;
  }
  return Step::kDone;
}

}  // namespace

std::string ChooseBackupFile(SafeSession& session, const std::string& drive) {
  std::vector<std::string> names = session.volume.List(drive, "VORLAN*.BKP");
  // With no match the default name is returned, so the caller's Exists check reports that there is
  // no backup.
  if (names.empty()) return drive + "\\VORLAN.BKP";
  if (names.size() == 1) return drive + "\\" + names.front();
  std::string chosen = session.ui.ChooseBackupFile(drive, names);
  return chosen.empty() ? std::string() : drive + "\\" + chosen;
}

bool ReadBackupDisks(SafeSession& session) {
  WorkFileGuard guard(session);
  if (!HasDriveLetter(session.drive)) {
    session.ui.Show(msg::DriveLetter());
    return false;
  }
  // Keeps the drive letter and colon: "A:\DATA" gives "A:".
  std::string drive = session.drive.substr(0, 2);
  std::string path = ChooseBackupFile(session, drive);
  if (path.empty()) return false;
  if (!session.volume.Exists(path)) {
    session.ui.Show(msg::NoBackup(drive));
    return false;
  }
  IoError error;
  // kCreate empties any leftover work files. The error codes are not read; a null handle decides.
  auto raw = session.volume.Open(session.WorkFile(kRawDataFile), OpenMode::kCreate, &error);
  auto footer = session.volume.Open(session.WorkFile(kFooterFile), OpenMode::kCreate, &error);
  if (!raw || !footer) {
    // The message names the first work file that failed.
    session.ui.Show(msg::CannotWriteWorkFile(session.WorkFile(!raw ? kRawDataFile : kFooterFile)));
    return false;
  }
  if (!DiskReader(session, drive, path, *raw, *footer).Run()) return false;
  // Keep is reached only after a complete run; every earlier return leaves the guard unkept.
  guard.Keep();
  return true;
}

namespace {

enum class Written { kOk, kCannotRead, kCannotWrite, kChecksum };

// Writes a file beside its target from `fill` and puts it in the target's place when `fill`
// succeeded. On any failure the target is as it was and the side file is gone.
template <typename Fill>
Written WriteBeside(Volume& volume, const std::string& path, Fill fill) {
  // The side file is the target's path plus ".RST".
  std::string temp = RestoreTempPath(path);
  IoError error;
  auto out = volume.Open(temp, OpenMode::kCreate, &error);
  Written result = out ? fill(*out) : Written::kCannotWrite;
  // The side file is closed before Replace moves it.
  out.reset();
  if (result == Written::kOk && volume.Replace(temp, path) != IoError::kNone) {
    result = Written::kCannotWrite;
  }
  // This also runs when the side file never opened.
  if (result != Written::kOk) volume.Delete(temp);
  return result;
}

// Copies an image stored as it is from the data stream in chunks, taking its checksum on the
// way: a large file never has to fit in memory.
Written CopyStored(VolumeFile& raw, const BackupEntry& entry, VolumeFile& out) {
  // The stream offset is dataStart minus one, so an entry with dataStart 1 starts at byte 0.
  if (raw.Seek(entry.dataStart - 1u) != IoError::kNone) return Written::kCannotRead;
  // The buffer is at most kReadChunk; an empty entry gets no buffer, skips the loop and compares a
  // checksum of 0.
  Bytes chunk(std::min<size_t>(entry.storedLength, kReadChunk));
  uint64_t left = entry.storedLength;
  uint32_t crc = 0;
  while (left > 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), left));
    size_t got = 0;
    if (ReadFully(raw, chunk.data(), want, &got) != IoError::kNone || got != want) {
      return Written::kCannotRead;
    }
    // The running checksum is carried from chunk to chunk.
    crc = FileChecksum(chunk.data(), got, crc);
    if (!WriteAll(out, chunk.data(), got)) return Written::kCannotWrite;
    left -= got;
  }
  // On a mismatch the fully written side file is deleted by WriteBeside and the target stays.
  return crc == entry.checksum ? Written::kOk : Written::kChecksum;
}

// Reads and expands a compressed image.
Written ReadCompressed(SafeSession& session, VolumeFile& raw, const BackupEntry& entry,
                       const std::string& path, Bytes* bytes) {
  // Unlike a stored entry, the whole compressed image is held in memory.
  bytes->resize(entry.storedLength);
  size_t got = 0;
  if (raw.Seek(entry.dataStart - 1u) != IoError::kNone ||
      ReadFully(raw, bytes->data(), bytes->size(), &got) != IoError::kNone ||
      got != bytes->size()) {
    return Written::kCannotRead;
  }
  session.ui.SetStatus("De-Compressing " + path);
  session.ui.Pump();
  *bytes = ExpandImage(bytes->data(), bytes->size(), entry.fileLength).bytes;
  // The expanded result must have exactly fileLength bytes and the recorded checksum.
  bool intact = bytes->size() == entry.fileLength && FileChecksum(*bytes) == entry.checksum;
  return intact ? Written::kOk : Written::kChecksum;
}

// Restores one entry; false (after its message) when it was not.
bool RestoreEntry(SafeSession& session, VolumeFile& raw, uint64_t streamLength,
                  const BackupEntry& entry) {
  Dialogue& ui = session.ui;
  EntryProblem problem = CheckEntry(entry, streamLength);
  // An unsafe name gets its own message; every other entry problem is reported as damage.
  if (problem == EntryProblem::kUnsafeName) {
    ui.Show(msg::UnsafeName(entry.fileName));
    return false;
  }
  if (problem != EntryProblem::kNone) {
    ui.Show(msg::DamagedEntry(entry.fileName));
    return false;
  }
  // The folder follows InDataFolder, and the name is appended to it as it stands.
  std::string path = session.FolderOf(entry.InDataFolder()) + entry.fileName;
  Written result;
  if (entry.IsCompressed()) {
    Bytes bytes;
    result = ReadCompressed(session, raw, entry, path, &bytes);
    ui.SetStatus("Restoring " + path);
    ui.Pump();
    // The target is touched only after a successful expansion, whereas a stored copy is checked
    // while it is written.
    if (result == Written::kOk) {
      result = WriteBeside(session.volume, path, [&](VolumeFile& out) {
        return WriteAll(out, bytes.data(), bytes.size()) ? Written::kOk : Written::kCannotWrite;
      });
    }
  } else {
    ui.SetStatus("Restoring " + path);
    ui.Pump();
    result = WriteBeside(session.volume, path,
                         [&](VolumeFile& out) { return CopyStored(raw, entry, out); });
  }
  switch (result) {
    case Written::kOk: return true;
    case Written::kCannotRead: ui.Show(msg::DamagedEntry(entry.fileName)); return false;
    case Written::kChecksum: ui.Show(msg::ChecksumError(path)); return false;
    case Written::kCannotWrite: ui.Show(msg::CannotRestore(path)); return false;
  }
  // Reached only if result held a value outside the four cases.
  return false;
}

}  // namespace

unsigned RestoreFiles(SafeSession& session) {
  WorkFileGuard guard(session);
  Volume& volume = session.volume;
  std::string footerPath = session.WorkFile(kFooterFile);
  std::string rawPath = session.WorkFile(kRawDataFile);
  // A missing or unopenable work file returns 0 without any message.
  if (!volume.Exists(footerPath) || !volume.Exists(rawPath)) return 0;
  IoError error;
  auto footer = volume.Open(footerPath, OpenMode::kRead, &error);
  auto raw = volume.Open(rawPath, OpenMode::kRead, &error);
  if (!footer || !raw) return 0;
  // A trailing partial entry is ignored: a footer 2.5 entries long yields 2.
  const uint64_t count = footer->Length() / kEntrySize;
  const uint64_t streamLength = raw->Length();
  unsigned errors = 0;
  // Entries count from 1, each at offset (i-1)*kEntrySize; a failed entry read adds an error with
  // no message of its own, and the loop goes on.
  for (uint64_t i = 1; i <= count; ++i) {
    uint8_t bytes[kEntrySize];
    size_t got = 0;
    bool read = footer->Seek((i - 1) * kEntrySize) == IoError::kNone &&
                ReadFully(*footer, bytes, sizeof bytes, &got) == IoError::kNone &&
                got == sizeof bytes;
    if (!read || !RestoreEntry(session, *raw, streamLength, DecodeEntry(bytes))) ++errors;
    session.ui.SetProgress(ProgressPercent(i, count));
  }
  // The work files are closed before the final message.
  footer.reset();
  raw.reset();
  session.ui.Show(msg::RestoreDone(static_cast<unsigned>(count), errors));
  return errors;
}

void RunRestore(SafeSession& session) {
  // Anything but Yes leaves everything untouched.
  if (session.ui.Show(msg::RestoreQuestion()) != Answer::kYes) return;
  DeleteWorkFiles(session);
  session.ui.SetBusy(true);
  // Pass 2 runs only when pass 1 returned a complete set; the status, progress and busy state are
  // reset either way.
  if (ReadBackupDisks(session)) RestoreFiles(session);
  session.ui.SetStatus("Idle");
  session.ui.SetProgress(0);
  session.ui.SetBusy(false);
}

}  // namespace safe
