// The restore fuzz harness: disks from bytes, a dialogue that answers everything, checks on the
// files left behind.
#include "tests/native/safe/restore_fuzz.h"

#include <algorithm>
#include <cctype>

#include "safe/backup/backup_reader.h"
#include "safe/backup/memory_volume.h"
#include "safe/backup/restore_pass.h"

namespace safe {

namespace {

constexpr const char* kProgram = "C:\\VORLAN\\";
constexpr const char* kData = "C:\\VORLAN\\DATA\\";

// Says OK or Yes to everything except the questions that would loop, inserts the next disk
// whenever one is asked for, and gives up after too many boxes.
class AnsweringDialogue : public Dialogue {
 public:
  AnsweringDialogue(MemoryVolume& volume, std::string drive, std::vector<MemoryVolume::Disk> disks)
      : volume_(volume), drive_(std::move(drive)), disks_(std::move(disks)) {}

  Answer Show(const Message& message) override {
    ++shown;
    if (shown > 1000)
      return message.buttons == Buttons::kAbortRetryIgnore ? Answer::kAbort : Answer::kCancel;
    switch (message.buttons) {
      case Buttons::kYesNo:
      case Buttons::kYesNoDefaultNo: return Answer::kYes;
      case Buttons::kAbortRetryIgnore: return Answer::kAbort;
      case Buttons::kOk:
      case Buttons::kOkCancel:
        // The next disk for a next-disk message; a wrong or invalid disk is tried once more
        // with the following disk, then given up.
        if (message.caption == "Insert Next Disk" || message.buttons == Buttons::kOkCancel) {
          if (next_ < disks_.size()) {
            volume_.SwapDisk(drive_, disks_[next_++]);
            return Answer::kOk;
          }
          return message.buttons == Buttons::kOk ? Answer::kOk : Answer::kCancel;
        }
        return Answer::kOk;
    }
    return Answer::kCancel;
  }
  void SetStatus(const std::string&) override {}
  void SetProgress(unsigned percent) override { maxProgress = std::max(maxProgress, percent); }
  void Pump() override {}
  std::string ChooseBackupFile(const std::string&, const std::vector<std::string>& names) override {
    return names.front();
  }
  void SetBusy(bool) override {}

  unsigned shown = 0;
  unsigned maxProgress = 0;

 private:
  MemoryVolume& volume_;
  std::string drive_;
  std::vector<MemoryVolume::Disk> disks_;
  size_t next_ = 1;
};

bool IsPlainFileIn(const std::string& path, const std::string& folder) {
  if (!path.starts_with(folder)) return false;
  return path.find('\\', folder.size()) == std::string::npos && path.size() > folder.size();
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Every entry of every file table the disks carry: a restore may read the table of any disk
// that says it is the last.
std::vector<BackupEntry> TableEntries(const std::vector<MemoryVolume::Disk>& disks) {
  std::vector<BackupEntry> entries;
  for (const MemoryVolume::Disk& disk : disks) {
    for (const auto& [name, bytes] : disk.files) {
      DiskLayout layout;
      if (ReadDiskLayout(bytes.data(), bytes.size(), bytes.size(), &layout) != DiskProblem::kNone ||
          !layout.header.IsLast()) {
        continue;
      }
      for (size_t i = 0; i < layout.header.EntryCount(); ++i) {
        entries.push_back(DecodeEntry(bytes.data() + layout.sliceEnd + i * kEntrySize));
      }
    }
  }
  return entries;
}

bool IsOneOfTheDisks(const std::string& name, const Bytes& bytes,
                     const std::vector<MemoryVolume::Disk>& disks) {
  for (const MemoryVolume::Disk& disk : disks) {
    if (auto file = disk.files.find(name); file != disk.files.end() && file->second == bytes) {
      return true;
    }
  }
  return false;
}

// True when `bytes` at `path` are what an entry of the tables restores there: the file its
// name and folder give, its length and its checksum.
bool RestoredFromAnEntry(const std::string& path, const Bytes& bytes,
                         const std::vector<BackupEntry>& entries) {
  for (const BackupEntry& entry : entries) {
    const std::string target = Upper((entry.InDataFolder() ? kData : kProgram) + entry.fileName);
    if (target == path && entry.fileLength == bytes.size() &&
        entry.checksum == FileChecksum(bytes)) {
      return true;
    }
  }
  return false;
}

}  // namespace

Bytes PackDisks(bool fixedDrive, const std::vector<Bytes>& disks) {
  Bytes packed{static_cast<uint8_t>(fixedDrive ? 1 : 0)};
  for (const Bytes& disk : disks) {
    packed.push_back(static_cast<uint8_t>(disk.size()));
    packed.push_back(static_cast<uint8_t>(disk.size() >> 8));
    packed.insert(packed.end(), disk.begin(), disk.end());
  }
  return packed;
}

std::string RestoreFromBytes(const uint8_t* data, size_t size,
                             std::map<std::string, Bytes>* after) {
  if (size == 0) return {};
  const bool fixedDrive = (data[0] & 1) != 0;
  const std::string drive = fixedDrive ? "C:" : "A:";
  std::vector<MemoryVolume::Disk> disks;
  for (size_t at = 1; at < size && disks.size() < 8;) {
    size_t length = data[at];
    if (at + 1 < size) length |= size_t{data[at + 1]} << 8;
    at = std::min(size, at + 2);
    length = std::min(length, size - at);
    MemoryVolume::Disk disk;
    disk.files["\\VORLAN.BKP"] = Bytes(data + at, data + at + length);
    disks.push_back(std::move(disk));
    at += length;
  }
  if (disks.empty()) disks.emplace_back();
  // A fixed drive holds the one backup file of the first disk; there is nothing to swap.
  if (fixedDrive) disks.resize(1);

  MemoryVolume volume;
  volume.Put(std::string(kProgram) + "VORLAN.INI", Bytes{'o', 'l', 'd'});
  if (fixedDrive) {
    for (auto& [name, bytes] : disks.front().files) volume.Put(drive + name, bytes);
  } else {
    volume.SwapDisk(drive, disks.front());
  }
  std::map<std::string, Bytes> before;
  for (const std::string& path : volume.Paths()) before[path] = *volume.Get(path);

  AnsweringDialogue ui(volume, drive, disks);
  SafeSession session{volume, ui, kProgram, kData, drive, [] { return LocalTime{}; }};
  RunRestore(session);

  if (ui.shown > 1000) return "the restore did not end";
  if (ui.maxProgress > 100) return "progress above 100";
  const std::vector<BackupEntry> entries = TableEntries(disks);
  for (const auto& [path, bytes] : before) {
    if (!volume.Exists(path)) return "file removed: " + path;
  }
  for (const std::string& path : volume.Paths()) {
    const Bytes& bytes = *volume.Get(path);
    if (!fixedDrive && path.starts_with(drive)) {
      // The dialogue swaps the disks in the drive: what it holds is one of them, untouched.
      if (!IsOneOfTheDisks(path.substr(drive.size()), bytes, disks)) {
        return "a disk was written: " + path;
      }
      continue;
    }
    if (IsPlainFileIn(path, kProgram) || IsPlainFileIn(path, kData)) {
      if (after) (*after)[path] = bytes;
    }
    if (auto old = before.find(path); old != before.end() && old->second == bytes) continue;
    if (path.ends_with(".RST")) return "side file left: " + path;
    if (path == std::string(kProgram) + "RAWDATA.BKP" ||
        path == std::string(kProgram) + "FOOTER.BKP") {
      return "work file left: " + path;
    }
    if (!IsPlainFileIn(path, kProgram) && !IsPlainFileIn(path, kData)) {
      return "written outside the folders: " + path;
    }
    if (!RestoredFromAnEntry(path, bytes, entries)) {
      return "restored bytes that no entry holds: " + path;
    }
  }
  return {};
}

}  // namespace safe
