// Backing up: StoreFiles (data files into the work files) and WriteBackupDisks (work files onto
// one or more disks).
#include "safe/backup/backup_pass.h"

#include <algorithm>
#include <cctype>

#include "safe/backup/safe_messages.h"

namespace safe {

namespace {

// Reads the whole of a data file. False when it cannot be read.
bool ReadWhole(VolumeFile& file, uint64_t length, Bytes* bytes) {
  bytes->resize(static_cast<size_t>(length));
  size_t got = 0;
  return ReadFully(file, bytes->data(), bytes->size(), &got) == IoError::kNone && got == length;
}

enum class Stored { kOk, kCannotRead, kCannotWrite };

// Appends one data file's stored image to the data stream and fills in the entry's lengths,
// checksum and compressed flag. A file up to the compression limit is compressed in memory
// (stored as it is when zlib fails); a larger one stays where it is, spliced into the stream
// at this place for pass 2 to copy and take its checksum.
Stored AppendImage(SafeSession& session, VolumeFile& in, uint64_t length, const std::string& path,
                   VolumeFile& raw, size_t entryIndex, BackupEntry* entry) {
  Dialogue& ui = session.ui;
  entry->fileLength = static_cast<uint32_t>(length);
  if (raw.Seek(raw.Length()) != IoError::kNone) return Stored::kCannotWrite;
  if (length > kLargestCompressed) {
    ui.SetStatus("PASS1: Storing " + path);
    ui.Pump();
    entry->storedLength = static_cast<uint32_t>(length);
    session.spliced.push_back({path, entry->dataStart - 1u, length, entryIndex});
    return Stored::kOk;
  }
  Bytes bytes;
  if (!ReadWhole(in, length, &bytes)) return Stored::kCannotRead;
  entry->checksum = FileChecksum(bytes);
  ui.SetStatus("PASS1: Compressing " + path);
  ui.Pump();
  Image image = CompressImage(bytes.data(), bytes.size());
  if (image.zlibResult == 0) {
    entry->fileFlags |= kCompressed;
    bytes = std::move(image.bytes);
  }
  ui.SetStatus("PASS1: Storing " + path);
  ui.Pump();
  entry->storedLength = static_cast<uint32_t>(bytes.size());
  return raw.Write(bytes.data(), bytes.size()) == IoError::kNone ? Stored::kOk
                                                                 : Stored::kCannotWrite;
}

}  // namespace

bool StoreFiles(SafeSession& session) {
  WorkFileGuard guard(session);
  session.spliced.clear();
  Volume& volume = session.volume;
  Dialogue& ui = session.ui;
  IoError error;
  auto footer = volume.Open(session.WorkFile(kFooterFile), OpenMode::kCreate, &error);
  auto raw = volume.Open(session.WorkFile(kRawDataFile), OpenMode::kCreate, &error);
  if (!footer || !raw) {
    ui.Show(msg::CannotWriteWorkFile(session.WorkFile(!footer ? kFooterFile : kRawDataFile)));
    return false;
  }
  // The list is read as values, a folder selector and then a name per file; the bar moves at
  // each value except a name that was skipped with a message or deleted.
  const size_t values = session.files.size() * 2;
  unsigned counter = 0;
  for (size_t i = 0; i < session.files.size(); ++i) {
    const DataFile& file = session.files[i];
    BackupEntry entry;
    entry.fileFlags = file.inDataFolder ? kInDataFolder : 0;
    ui.SetProgress(ProgressPercent(2 * i + 1, values));

    entry.fileName = file.name;
    uint64_t spliced = 0;
    for (const SplicedFile& f : session.spliced) spliced += f.length;
    entry.dataStart = static_cast<uint32_t>(raw->Length() + spliced + 1);
    std::string path = session.FolderOf(file.inDataFolder) + file.name;
    if (!volume.Exists(path)) {
      ui.SetProgress(ProgressPercent(2 * i + 2, values));
      continue;
    }
    auto in = volume.Open(path, OpenMode::kReadShared, &error);
    if (!in) {
      ui.Show(msg::CannotReadFile(path));
      return false;
    }
    uint64_t length = in->Length();
    if (length > kLargestStored) {
      ui.Show(msg::TooBig(file.name));
      continue;
    }
    if (length == 0) {
      in.reset();
      volume.Delete(path);
      continue;
    }
    switch (AppendImage(session, *in, length, path, *raw, counter, &entry)) {
      case Stored::kOk: break;
      case Stored::kCannotRead: ui.Show(msg::CannotReadFile(path)); return false;
      case Stored::kCannotWrite:
        ui.Show(msg::CannotWriteWorkFile(session.WorkFile(kRawDataFile)));
        return false;
    }
    ++counter;
    auto bytes = EncodeEntry(entry);
    if (footer->Seek(uint64_t{kEntrySize} * (counter - 1)) != IoError::kNone ||
        footer->Write(bytes.data(), bytes.size()) != IoError::kNone) {
      ui.Show(msg::CannotWriteWorkFile(session.WorkFile(kFooterFile)));
      return false;
    }
    ui.SetProgress(ProgressPercent(2 * i + 2, values));
  }
  ui.SetProgress(0);
  guard.Keep();
  return true;
}

namespace {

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

  bool Run(BackupStream& stream, VolumeFile& footer);

 private:
  bool StartDisk();
  bool HoldsEarlierDiskOfThisSet(unsigned* held);
  bool NextDisk();
  bool CopyStream(BackupStream& stream);
  bool ReadTable(BackupStream& stream, VolumeFile& footer, Bytes* table);
  bool WriteTable(const Bytes& table);
  bool MarkLastDisk();
  bool Abandon(IoError error);

  SafeSession& s_;
  std::string drive_, path_;
  bool floppy_;
  int32_t setId_;
  uint8_t countAndLast_;
  unsigned disk_ = 1;
  std::unique_ptr<VolumeFile> out_;
};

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

// Ends the backup without a set: the partial backup file goes and the user is told why (on a
// fixed drive a full drive ends it too, as there is no next disk to ask for).
bool DiskWriter::Abandon(IoError error) {
  out_.reset();
  s_.volume.Delete(path_);
  s_.ui.Show(error == IoError::kDiskFull ? msg::DriveFull(drive_) : msg::CannotWriteBackup(drive_));
  return false;
}

bool DiskWriter::CopyStream(BackupStream& stream) {
  const size_t chunk = floppy_ ? kBlockSize : kFixedDriveChunk;
  const uint64_t total = stream.Length();
  Bytes buffer(chunk);
  for (;;) {
    uint64_t from = stream.Position();
    size_t got = 0;
    if (ReadFully(stream, buffer.data(), chunk, &got) != IoError::kNone) {
      out_.reset();
      s_.volume.Delete(path_);
      s_.ui.Show(stream.FailedPath().empty() ? msg::CannotWriteWorkFile(s_.WorkFile(kRawDataFile))
                                             : msg::CannotReadFile(stream.FailedPath()));
      return false;
    }
    if (got == 0) return true;
    uint64_t at = out_->Position();
    IoError error = out_->Write(buffer.data(), got);
    if (error != IoError::kNone) {
      if (!floppy_) return Abandon(error);
      // The disk keeps whole blocks only; the block that did not fit starts the next disk.
      if (out_->Truncate(at) != IoError::kNone) return Abandon(IoError::kOther);
      stream.Seek(from);
      if (!NextDisk()) return false;
      continue;
    }
    s_.ui.SetProgress(ProgressPercent(from + 1 + chunk, total));
  }
}

bool DiskWriter::WriteTable(const Bytes& table) {
  bool fits = table.size() <= s_.volume.FreeSpace(drive_);
  if (fits) {
    uint64_t at = out_->Position();
    IoError error = out_->Write(table.data(), table.size());
    if (error == IoError::kNone) return true;
    if (!floppy_) return Abandon(error);
    if (out_->Truncate(at) != IoError::kNone) return Abandon(IoError::kOther);
  } else if (!floppy_) {
    return Abandon(IoError::kDiskFull);
  }
  // The table goes on a disk of its own, after the header.
  if (!NextDisk()) return false;
  if (out_->Write(table.data(), table.size()) != IoError::kNone) {
    return Abandon(IoError::kOther);
  }
  return true;
}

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

// Reads the file table from Footer.BKP and puts in the checksums of the spliced files, which
// the stream has just taken.
bool DiskWriter::ReadTable(BackupStream& stream, VolumeFile& footer, Bytes* table) {
  table->resize(static_cast<size_t>(footer.Length()));
  size_t got = 0;
  if (footer.Seek(0) != IoError::kNone ||
      ReadFully(footer, table->data(), table->size(), &got) != IoError::kNone ||
      got != table->size()) {
    out_.reset();
    s_.volume.Delete(path_);
    s_.ui.Show(msg::CannotWriteWorkFile(s_.WorkFile(kFooterFile)));
    return false;
  }
  for (const SplicedFile& file : s_.spliced) {
    if (!stream.ChecksumsComplete() || (file.entry + 1) * kEntrySize > table->size()) {
      out_.reset();
      s_.volume.Delete(path_);
      s_.ui.Show(msg::CannotReadFile(file.path));
      return false;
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
  if (!StartDisk()) return false;
  if (!CopyStream(stream)) return false;
  Bytes table;
  if (!ReadTable(stream, footer, &table)) return false;
  if (!WriteTable(table) || !MarkLastDisk()) return false;
  out_.reset();
  if (floppy_) s_.ui.Show(msg::DiskComplete(disk_, drive_));
  s_.ui.Show(msg::BackupDone());
  return true;
}

}  // namespace

bool WriteBackupDisks(SafeSession& session) {
  WorkFileGuard guard(session);
  LocalTime now = session.clock();
  int32_t setId = NewSetId(now);
  if (!HasDriveLetter(session.drive)) {
    session.ui.Show(msg::DriveLetter());
    return false;
  }
  std::string drive = session.drive.substr(0, 2);
  Volume& volume = session.volume;
  std::string path =
      BackupFilePath(drive, now, [&](const std::string& p) { return volume.Exists(p); });
  if (volume.Exists(path)) {
    if (session.ui.Show(msg::Overwrite()) != Answer::kYes) return false;
    volume.Delete(path);
  }
  IoError error;
  auto raw = volume.Open(session.WorkFile(kRawDataFile), OpenMode::kRead, &error);
  auto footer = volume.Open(session.WorkFile(kFooterFile), OpenMode::kRead, &error);
  uint64_t count = footer ? footer->Length() / kEntrySize : 0;
  if (!raw || count == 0) return false;
  count = std::min<uint64_t>(count, kMaxEntries);
  BackupStream stream(volume, *raw, session.spliced);
  DiskWriter writer(session, drive, path, setId, static_cast<uint8_t>(count - 1));
  return writer.Run(stream, *footer);
}

void RunBackup(SafeSession& session) {
  DeleteWorkFiles(session);
  session.ui.SetBusy(true);
  if (StoreFiles(session)) WriteBackupDisks(session);
  session.ui.SetStatus("Idle");
  session.ui.SetProgress(0);
  session.ui.SetBusy(false);
}

}  // namespace safe
