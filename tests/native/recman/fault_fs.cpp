// The fault-injecting in-memory file system. Each file keeps its durable bytes (as of the last
// sync), the bytes readers see now, and the writes made since the last sync, so a power cut can
// be replayed onto the durable bytes with some of them lost or torn.
#include "tests/native/recman/fault_fs.h"

#include <algorithm>
#include <cstring>

namespace rmtest {

// Each file's state is shared by the map in FaultFs and by every FaultFile opened on it. durable
// holds the bytes as of the last sync, current holds what reads see, and unsynced lists the writes
// and truncates since that sync, in order. locked is true while a handle is open.
struct FaultFs::Data {
  std::vector<uint8_t> durable, current;
  struct Pending {
    uint64_t offset;
    std::vector<uint8_t> bytes;
    bool truncate;
  };
  std::vector<Pending> unsynced;
  Pending inFlight;
  bool hasInFlight = false;
  bool locked = false;
};

namespace {

// Zero-fills any gap before writing. For example, a 10-byte file written with 4 bytes at offset 12
// grows to 16 bytes, and bytes 10 and 11 are zero.
void Apply(std::vector<uint8_t>* file, uint64_t offset, const uint8_t* p, size_t n) {
  if (file->size() < offset + n) file->resize(offset + n, 0);
  std::memcpy(file->data() + offset, p, n);
}

}  // namespace

class FaultFile : public rm::File {
 public:
  // Open refuses a second handle on a locked file with kFileInUse, and the destructor clears the
  // lock.
  FaultFile(FaultFs* fs, std::shared_ptr<FaultFs::Data> d) : fs_(fs), d_(std::move(d)) {
    d_->locked = true;
  }
  ~FaultFile() override { d_->locked = false; }

  rm::Status ReadAt(uint64_t offset, void* buf, size_t n, size_t* got) override {
    const auto& c = d_->current;
    *got = offset >= c.size() ? 0 : std::min<uint64_t>(n, c.size() - offset);
    if (*got) std::memcpy(buf, c.data() + offset, *got);
    return rm::kOk;
  }

  rm::Status WriteAt(uint64_t offset, const void* buf, size_t n) override {
    // The index is taken before the crash check, so writes after a crash still advance the count.
    int64_t index = fs_->writes++;
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    if (fs_->crashed) return rm::kIOError;
    if (index == fs_->crashAtWrite) {
      fs_->crashed = true;
      // The write where the power goes never reaches current or unsynced. Only PowerCut may apply
      // part of it.
      d_->inFlight = {offset, std::vector<uint8_t>(p, p + n), false};
      d_->hasInFlight = true;
      return rm::kIOError;
    }
    if (index == fs_->failWrite) return rm::kIOError;
    if (offset + n > fs_->diskLimit) {
      // Only the part below the limit is written and kept for syncing. With a limit of 4096,
      // offset 4000 and n 200, the write keeps 96 bytes.
      size_t fit = offset >= fs_->diskLimit ? 0 : size_t(fs_->diskLimit - offset);
      Apply(&d_->current, offset, p, fit);
      d_->unsynced.push_back({offset, std::vector<uint8_t>(p, p + fit), false});
      return rm::kDiskFull;
    }
    Apply(&d_->current, offset, p, n);
    d_->unsynced.push_back({offset, std::vector<uint8_t>(p, p + n), false});
    return rm::kOk;
  }

  rm::Status Sync() override {
    if (fs_->crashed) return rm::kIOError;
    // Syncs after a crash are not counted.
    int64_t index = fs_->syncs++;
    for (const auto& w : d_->unsynced) {  // replayed rather than copied: files grow large
      if (w.truncate)
        d_->durable.resize(w.offset);
      else
        Apply(&d_->durable, w.offset, w.bytes.data(), w.bytes.size());
    }
    d_->unsynced.clear();
    // Failure is decided after the writes are already durable. With failSync 5 and failSyncs 2,
    // syncs 5 and 6 fail.
    bool fail =
        fs_->failSync >= 0 && index >= fs_->failSync && index < fs_->failSync + fs_->failSyncs;
    return fail ? rm::kIOError : rm::kOk;
  }

  rm::Status Size(uint64_t* size) override {
    *size = d_->current.size();
    return rm::kOk;
  }

  rm::Status Truncate(uint64_t size) override {
    if (fs_->crashed) return rm::kIOError;
    d_->current.resize(size);
    // Recorded as pending so that Sync and PowerCut shrink the durable bytes too.
    d_->unsynced.push_back({size, {}, true});
    return rm::kOk;
  }

 private:
  FaultFs* fs_;
  std::shared_ptr<FaultFs::Data> d_;
};

rm::Status FaultFs::Open(const std::string& path, rm::OpenHow how, std::unique_ptr<rm::File>* out) {
  auto it = files_.find(path);
  if (it == files_.end()) {
    // Only kCreate makes a missing file.
    if (how != rm::OpenHow::kCreate) return rm::kFileNotFound;
    it = files_.emplace(path, std::make_shared<Data>()).first;
  }
  if (it->second->locked) return rm::kFileInUse;
  out->reset(new FaultFile(this, it->second));
  return rm::kOk;
}

void FaultFs::PowerCut(std::mt19937* rng, double keepChance, bool tear) {
  std::uniform_real_distribution<double> coin(0, 1);
  for (auto& kv : files_) {
    Data& d = *kv.second;
    std::vector<uint8_t> disk = d.durable;
    for (const auto& w : d.unsynced) {
      // Each unsynced write is kept or lost independently, so later writes can survive while
      // earlier ones are lost.
      if (coin(*rng) >= keepChance) continue;
      if (w.truncate)
        disk.resize(w.offset);
      else
        Apply(&disk, w.offset, w.bytes.data(), w.bytes.size());
    }
    if (d.hasInFlight && tear && !d.inFlight.bytes.empty()) {
      // A torn write keeps a prefix of at least 1 byte.
      size_t len = std::uniform_int_distribution<size_t>(1, d.inFlight.bytes.size())(*rng);
      Apply(&disk, d.inFlight.offset, d.inFlight.bytes.data(), len);
    }
    // After the cut, readers see exactly the disk, and nothing remains pending.
    d.current = d.durable = std::move(disk);
    d.unsynced.clear();
    d.hasInFlight = false;
  }
  crashed = false;
  crashAtWrite = -1;
}

std::vector<uint8_t>& FaultFs::Bytes(const std::string& path) {
  auto& d = files_[path];
  if (!d) d = std::make_shared<Data>();
  return d->current;
}

const std::vector<uint8_t>& FaultFs::Durable(const std::string& path) {
  auto& d = files_[path];
  if (!d) d = std::make_shared<Data>();
  return d->durable;
}

// The bytes become both durable and current, and any pending writes are dropped.
void FaultFs::SetBytes(const std::string& path, std::vector<uint8_t> bytes) {
  auto& d = files_[path];
  if (!d) d = std::make_shared<Data>();
  d->durable = bytes;
  d->current = std::move(bytes);
  d->unsynced.clear();
}

}  // namespace rmtest
