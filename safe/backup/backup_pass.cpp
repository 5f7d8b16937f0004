// Backing up: StoreFiles (data files into the work files) and WriteBackupDisks (work files onto
// one or more disks).
#include "safe/backup/backup_pass.h"

#include <utility>

#include "safe/backup/disk_writer.h"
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
  // The disk header counts the table's entries in 7 bits: a longer list would make a set whose
  // restore reads only the first 128.
  if (session.files.size() > kMaxEntries) {
    ui.Show(msg::TooManyFiles(session.files.size()));
    return false;
  }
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
  IoError error;
  auto raw = volume.Open(session.WorkFile(kRawDataFile), OpenMode::kRead, &error);
  auto footer = volume.Open(session.WorkFile(kFooterFile), OpenMode::kRead, &error);
  const uint64_t count = footer ? footer->Length() / kEntrySize : 0;
  // A table longer than the header can count is refused before anything on the drive changes.
  if (count > kMaxEntries) {
    session.ui.Show(msg::TooManyFiles(static_cast<size_t>(count)));
    return false;
  }
  std::string path =
      BackupFilePath(drive, now, [&](const std::string& p) { return volume.Exists(p); });
  if (volume.Exists(path)) {
    if (session.ui.Show(msg::Overwrite()) != Answer::kYes) return false;
    volume.Delete(path);
  }
  if (!raw || count == 0) return false;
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
