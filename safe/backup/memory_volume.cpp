// The in-memory volume: disks per drive letter with capacities, swaps and injected faults.
#include "safe/backup/memory_volume.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace safe {

namespace {

// Goes through unsigned char so bytes above 127 never reach toupper as negative values; every
// lookup uses this, so "a:\vorlan.bkp" and "A:\VORLAN.BKP" find the same entry.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The first character picks the disk, upper-cased, so "a:" and "A:" share one; an empty path maps
// to '?', which is a disk of its own.
char DriveLetter(const std::string& path) {
  return path.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

}  // namespace

// Capacity counts file contents only: no space for names or per-file overhead is charged.
uint64_t MemoryVolume::Disk::Used() const {
  uint64_t used = 0;
  for (const auto& [name, bytes] : files) used += bytes.size();
  return used;
}

// An open file: a handle on one disk's entry; the disk stays alive while the file is open,
// even when it has been swapped out of its drive.
class MemoryVolume::File : public VolumeFile {
 public:
  // The faults are copied when the file opens, so FailReads or FailWrites called later does not
  // change a file that is already open.
  File(std::shared_ptr<Disk> disk, std::string key, Fault readFault, Fault writeFault)
      : disk_(std::move(disk)),
        key_(std::move(key)),
        readFault_(readFault),
        writeFault_(writeFault) {}

  // Reads from the current position. A read fault fires only when the requested range reaches past
  // `from` and the position is still inside the file; for example, with from=100, position 90 and
  // n=20, the end 110 > 100, so the error comes back and nothing is copied. At end of file the
  // fault is not raised.
  IoError Read(void* buffer, size_t n, size_t* got) override {
    *got = 0;
    const Bytes& bytes = Contents();
    if (readFault_.error != IoError::kNone && position_ + n > readFault_.from &&
        position_ < bytes.size()) {
      return readFault_.error;
    }
    // At or past the end, got stays 0 with no error, which callers take as end of file.
    if (position_ >= bytes.size()) return IoError::kNone;
    // For example, a 10-byte file, position 6 and n=8 gives take=4.
    size_t take = static_cast<size_t>(std::min<uint64_t>(n, bytes.size() - position_));
    std::memcpy(buffer, bytes.data() + position_, take);
    position_ += take;
    *got = take;
    return IoError::kNone;
  }

  IoError Write(const void* buffer, size_t n) override {
    // A write fault fails before anything is written.
    if (writeFault_.error != IoError::kNone) return writeFault_.error;
    Bytes& bytes = Contents();
    uint64_t end = position_ + n;
    // Only bytes beyond the current end need room; overwriting inside the file always fits.
    uint64_t growth = end > bytes.size() ? end - bytes.size() : 0;
    // Clamped at zero when the capacity was set below what the disk already holds.
    uint64_t room = disk_->capacity - std::min(disk_->capacity, disk_->Used());
    // Like a real disk, a write that does not fit writes what fits and then fails.
    size_t fits = n;
    // For example, a 10-byte file, position 8 and n=6 gives end 14 and growth 4; with room 1, fits
    // = 6 - 3 = 3, so the file grows to 11 bytes and kDiskFull is returned.
    if (growth > room) fits = static_cast<size_t>(n - (growth - room));
    if (position_ + fits > bytes.size()) bytes.resize(position_ + fits);
    if (fits > 0) std::memcpy(bytes.data() + position_, buffer, fits);
    position_ += fits;
    return fits == n ? IoError::kNone : IoError::kDiskFull;
  }

  // Any position is accepted; past the end, Read returns nothing and Write extends the file up to
  // it.
  IoError Seek(uint64_t position) override {
    position_ = position;
    return IoError::kNone;
  }
  uint64_t Position() override { return position_; }
  uint64_t Length() override { return Contents().size(); }
  // Truncate ignores capacity and leaves the position at the new length.
  IoError Truncate(uint64_t length) override {
    Contents().resize(length);
    position_ = length;
    return IoError::kNone;
  }

 private:
  // operator[] means that an entry deleted or moved by Replace while this file is open comes back
  // empty on its next access. Writes go to the Disk held here, even after SwapDisk has taken it
  // out of the drive.
  Bytes& Contents() { return disk_->files[key_]; }

  std::shared_ptr<Disk> disk_;
  std::string key_;
  Fault readFault_, writeFault_;
  uint64_t position_ = 0;
};

// Drops a leading "X:" and upper-cases the rest: "a:\vorlan.bkp" becomes "\VORLAN.BKP". A path
// with no colon second is kept whole.
std::string MemoryVolume::Key(const std::string& path) {
  return Upper(path.size() >= 2 && path[1] == ':' ? path.substr(2) : path);
}

// The first touch of a drive creates an empty disk of unlimited capacity, so even Exists or
// FreeSpace adds one.
std::shared_ptr<MemoryVolume::Disk> MemoryVolume::DiskOf(const std::string& path) {
  auto& disk = disks_[DriveLetter(path)];
  if (!disk) disk = std::make_shared<Disk>();
  return disk;
}

// Open faults are checked first, on the full upper-case path, before existence. A missing file in
// a read mode gives kNotFound. kCreate empties an existing file; the other write modes create a
// missing file and keep an existing one's contents.
std::unique_ptr<VolumeFile> MemoryVolume::Open(const std::string& path, OpenMode mode,
                                               IoError* error) {
  std::string full = Upper(path);
  if (auto fault = openFaults_.find(full); fault != openFaults_.end()) {
    *error = fault->second.error;
    return nullptr;
  }
  auto disk = DiskOf(path);
  std::string key = Key(path);
  bool exists = disk->files.count(key) != 0;
  if (!exists && (mode == OpenMode::kRead || mode == OpenMode::kReadShared)) {
    *error = IoError::kNotFound;
    return nullptr;
  }
  if (mode == OpenMode::kCreate || !exists) disk->files[key].clear();
  *error = IoError::kNone;
  auto faultOf = [&](const std::map<std::string, Fault>& faults) {
    auto found = faults.find(full);
    return found == faults.end() ? Fault{} : found->second;
  };
  return std::make_unique<File>(disk, key, faultOf(readFaults_), faultOf(writeFaults_));
}

bool MemoryVolume::Exists(const std::string& path) {
  return DiskOf(path)->files.count(Key(path)) != 0;
}

bool MemoryVolume::Delete(const std::string& path) {
  // Returns true whether or not the file existed.
  DiskOf(path)->files.erase(Key(path));
  return true;
}

// Moves the contents and overwrites the target; it may cross drives, and the target disk's
// capacity is not checked.
IoError MemoryVolume::Replace(const std::string& from, const std::string& to) {
  auto source = DiskOf(from);
  auto found = source->files.find(Key(from));
  if (found == source->files.end()) return IoError::kNotFound;
  Bytes bytes = std::move(found->second);
  source->files.erase(found);
  DiskOf(to)->files[Key(to)] = std::move(bytes);
  return IoError::kNone;
}

uint64_t MemoryVolume::FreeSpace(const std::string& drive) {
  auto disk = DiskOf(drive);
  return disk->capacity - std::min(disk->capacity, disk->Used());
}

// Only files in the root qualify: the key starts with a backslash and has no other. The names come
// back upper case, without that backslash, in key order.
std::vector<std::string> MemoryVolume::List(const std::string& drive, const std::string& pattern) {
  std::vector<std::string> names;
  for (const auto& [key, bytes] : DiskOf(drive)->files) {
    if (key.size() > 1 && key[0] == '\\' && key.find('\\', 1) == std::string::npos &&
        MatchesPattern(key.substr(1), pattern)) {
      names.push_back(key.substr(1));
    }
  }
  return names;
}

void MemoryVolume::SetCapacity(const std::string& drive, uint64_t capacity) {
  DiskOf(drive)->capacity = capacity;
}

// The disk taken out is returned as a copy; files still open on it keep writing to the shared
// object, not to this copy. An empty slot yields a default Disk.
MemoryVolume::Disk MemoryVolume::SwapDisk(const std::string& drive, Disk next) {
  auto& slot = disks_[DriveLetter(drive)];
  Disk out = slot ? *slot : Disk{};
  slot = std::make_shared<Disk>(std::move(next));
  return out;
}

// Put bypasses both capacity and faults.
void MemoryVolume::Put(const std::string& path, Bytes contents) {
  DiskOf(path)->files[Key(path)] = std::move(contents);
}

// Being const, it never creates a disk: a drive that was never touched gives null.
const Bytes* MemoryVolume::Get(const std::string& path) const {
  auto disk = disks_.find(DriveLetter(path));
  if (disk == disks_.end()) return nullptr;
  auto found = disk->second->files.find(Key(path));
  return found == disk->second->files.end() ? nullptr : &found->second;
}

void MemoryVolume::FailReads(const std::string& path, IoError error, uint64_t from) {
  readFaults_[Upper(path)] = Fault{error, from};
}

void MemoryVolume::FailWrites(const std::string& path, IoError error) {
  writeFaults_[Upper(path)] = Fault{error, 0};
}

void MemoryVolume::FailOpens(const std::string& path, IoError error) {
  openFaults_[Upper(path)] = Fault{error, 0};
}

// The order is by drive letter, then by key, since both are maps.
std::vector<std::string> MemoryVolume::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [letter, disk] : disks_) {
    for (const auto& [key, bytes] : disk->files)
      paths.push_back(std::string(1, letter) + ":" + key);
  }
  return paths;
}

}  // namespace safe
