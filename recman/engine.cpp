// Handles and operations: argument checks, the per-handle current record and key path, and
// the sharing of one open Store by every handle on the same file.
#include "recman/engine.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "recman/format.h"
#include "recman/key_def.h"
#include "recman/store.h"

namespace rm {

// One Shared exists per canonical file name in files_, and every Handle on that file points at it.
// refs counts those handles: Open increments it, and Close closes the Store and erases the entry
// when it drops to zero, so the Store's batch state and cache are common to all handles on the
// file.
struct RecordManager::Shared {
  std::string name;
  std::unique_ptr<Store> store;
  int refs = 0;
};

// Per-handle cursor state. pos keeps, for each key, the entry (key bytes followed by an 8-byte
// record id) of the last record read or written. Next and Previous step from pos, so they still
// work after that record is deleted, when hasCurrent is false but hasPos stays true.
struct RecordManager::Handle {
  Shared* file = nullptr;
  bool writable = false;
  int keyPath = 0;          // 0-based key followed by Next/Previous with key number 0
  bool hasPos = false;      // pos holds the entries of the last record read or written
  bool hasCurrent = false;  // that record still exists as far as this handle knows
  uint64_t currentId = 0;
  std::vector<std::string> pos;
  // The cached tree position is valid only for key atKey; a read on any other key resets it before
  // use, and -1 means nothing is cached.
  TreePosition at;  // where the last positioning read left key tree atKey
  int atKey = -1;
};

RecordManager::RecordManager(FileSystem* fs) : fs_(fs) {}

// The ids are copied out first because Close erases from handles_, which would invalidate an
// iterator over the same map.
RecordManager::~RecordManager() {
  std::vector<int32_t> open;
  for (auto& kv : handles_) open.push_back(kv.first);
  for (int32_t h : open) Close(h);
}

// A single function-local instance, built on the first call; C++11 makes that construction
// thread-safe.
RecordManager& RecordManager::Default() {
  static RecordManager rm;
  return rm;
}

RecordManager::Handle* RecordManager::Find(int32_t handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : it->second.get();
}

// The name and definition are checked and parsed before anything touches the file system. A file
// this manager currently has open, compared by canonical name, is refused with kFileInUse instead
// of being recreated under open handles.
Status RecordManager::Create(const char* path, const void* definition, int32_t len) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!path || !*path) return kBadFileName;
  if (!definition || len < 0) return kBadDefinition;
  FileDef def;
  Status s = ParseDefinition(static_cast<const uint8_t*>(definition), size_t(len), &def);
  if (s != kOk) return s;
  if (files_.count(fs_->CanonicalName(path))) return kFileInUse;
  return Store::Create(fs_, path, def);
}

// Returns a positive handle, or a Status negated. The first open of a canonical name opens the
// Store and registers it; later opens share that Store whatever path spelling they used.
int32_t RecordManager::Open(const char* path, int32_t mode) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!path || !*path) return -kBadFileName;
  if (mode != kModeReadWrite && mode != kModeReadOnly) return -kBadOpenMode;
  std::string name = fs_->CanonicalName(path);
  auto it = files_.find(name);
  Shared* shared;
  if (it == files_.end()) {
    std::unique_ptr<Shared> sh(new Shared);
    sh->name = name;
    Status s = Store::Open(fs_, path, &sh->store);
    if (s != kOk) return -s;
    shared = sh.get();
    files_[name] = std::move(sh);
  } else {
    shared = it->second.get();
  }
  // When refs is zero, the Shared was created just above for this call, so it is dropped again
  // (destroying its Store) rather than left registered with no handle.
  if (mode == kModeReadWrite && shared->store->ReadOnly()) {
    if (shared->refs == 0) files_.erase(name);
    return -kAccessDenied;
  }
  // Skips ids still in use and wraps from INT32_MAX back to 1, so a handle is always positive and
  // cannot be mistaken for a negated error.
  while (handles_.count(nextHandle_) || nextHandle_ < 1)
    nextHandle_ = nextHandle_ == std::numeric_limits<int32_t>::max() ? 1 : nextHandle_ + 1;
  int32_t id = nextHandle_++;
  std::unique_ptr<Handle> h(new Handle);
  h->file = shared;
  h->writable = mode == kModeReadWrite;
  ++shared->refs;
  handles_[id] = std::move(h);
  return id;
}

// An unknown handle is ignored. Closing the last handle on a file closes its Store.
void RecordManager::Close(int32_t handle) {
  std::lock_guard<std::mutex> lock(mu_);
  Handle* h = Find(handle);
  if (!h) return;
  Shared* shared = h->file;
  handles_.erase(handle);
  if (--shared->refs == 0) {
    shared->store->Close();
    files_.erase(shared->name);
  }
}

// Clamped to INT32_MAX, because a larger value cast to int32_t could turn negative and read as an
// error.
int32_t RecordManager::Count(int32_t handle) {
  std::lock_guard<std::mutex> lock(mu_);
  Handle* h = Find(handle);
  if (!h) return -kBadHandle;
  uint64_t n = h->file->store->Count();
  return n > uint64_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                           : int32_t(n);
}

int32_t RecordManager::FileSize(int32_t handle) {
  std::lock_guard<std::mutex> lock(mu_);
  Handle* h = Find(handle);
  if (!h) return -kBadHandle;
  // Rounds up to whole KiB: 1 byte gives 1, 1024 gives 1, 1025 gives 2.
  uint64_t kb = (h->file->store->FileBytes() + 1023) / 1024;
  return kb > uint64_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                            : int32_t(kb);
}

Status RecordManager::FileVersion(int32_t handle, std::string* version) {
  std::lock_guard<std::mutex> lock(mu_);
  Handle* h = Find(handle);
  if (!h) return kBadHandle;
  *version = h->file->store->CreatorVersion();
  return kOk;
}

Status RecordManager::SetKeyPath(int32_t handle, int32_t key) {
  std::lock_guard<std::mutex> lock(mu_);
  Handle* h = Find(handle);
  if (!h) return kBadHandle;
  // Key numbers are 1-based at the interface and stored 0-based.
  if (key < 1 || key > h->file->store->KeyCount()) return kBadKeyNumber;
  h->keyPath = key - 1;
  return kOk;
}

// Computes the entry of every key from the record bytes and id, so a later Next or Previous on any
// key continues from this record.
void RecordManager::SetCurrent(Handle* h, const uint8_t* rec, uint64_t id) {
  Store* st = h->file->store.get();
  h->pos.resize(size_t(st->KeyCount()));
  for (int k = 0; k < st->KeyCount(); ++k) st->KeyEntry(k, rec, id, &h->pos[size_t(k)]);
  h->hasPos = h->hasCurrent = true;
  h->currentId = id;
}

// An entry's length is the key length plus 8 for the id. The record is read into record_, its
// entry for key k is rebuilt, and the two must match. On success record_ holds the record; record_
// and check_ are shared scratch protected by mu_.
Status RecordManager::Fetch(Handle* h, int k, const std::string& entry) {
  Store* st = h->file->store.get();
  if (entry.size() != st->def().keys[size_t(k)].length + 8) return kCorrupt;  // not this key's
  const uint64_t id = Store::EntryId(entry);
  Status s = st->ReadRecord(id, &record_);
  if (s != kOk) return s;
  st->KeyEntry(k, record_.data(), id, &check_);
  if (check_ != entry) return kCorrupt;  // key tree and record disagree: never hand out such data
  return kOk;
}

// Reads the record behind key entry `entry` of key k into the caller's buffer.
Status RecordManager::Read(Handle* h, int k, const std::string& entry, void* rec, int32_t recLen) {
  Status s = Fetch(h, k, entry);
  if (s != kOk) return s;
  // A record longer than the buffer fails before anything is copied, so the handle's position is
  // left unchanged.
  if (record_.size() > size_t(recLen)) return kBadRecordLength;
  std::memcpy(rec, record_.data(), record_.size());
  SetCurrent(h, record_.data(), Store::EntryId(entry));
  h->keyPath = k;
  return kOk;
}

// Delivers up to *count records in key order, each in a slot of recordLength bytes (truncated or
// zero-padded), along with their ids in numbers. A recordLength of 0 walks only the keys. *count
// is reset first, so early errors report zero records.
Status RecordManager::GetMany(int32_t op, int32_t handle, void* records, int32_t recordLength,
                              uint64_t* numbers, int32_t* count, int32_t keyNo) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!count) return kBadRecordLength;
  const int32_t wanted = *count;
  *count = 0;
  Handle* h = Find(handle);
  if (!h) return kBadHandle;
  Store* st = h->file->store.get();
  if (op != kGetFirst && op != kGetLast && op != kGetNext && op != kGetPrev) return kBadOperation;
  if ((op == kGetNext || op == kGetPrev) && keyNo == 0) keyNo = h->keyPath + 1;
  if (keyNo < 1 || keyNo > st->KeyCount()) return kBadKeyNumber;
  if (recordLength < 0 || wanted < 0) return kBadRecordLength;
  if (!records && recordLength > 0 && wanted > 0) return kBadRecordBuffer;
  const int k = keyNo - 1;
  const bool forward = op == kGetFirst || op == kGetNext;
  if ((op == kGetNext || op == kGetPrev) && !h->hasPos) return kNoCurrentRecord;
  if (h->atKey != k) h->at = {};
  auto* out = static_cast<uint8_t*>(records);
  // The entry last delivered; the handle's position follows it only at the end, so the steps
  // in between cost no more than the walk itself.
  std::string& entry = entry_;
  // An empty `last` means start at an end of the tree; an entry is never empty because it always
  // carries 8 id bytes.
  std::string last = op == kGetFirst || op == kGetLast ? std::string() : h->pos[size_t(k)];
  Status s = kOk;
  int32_t n = 0;
  while (n < wanted) {
    bool found = false;
    if (last.empty()) {
      s = st->FindKey(k, forward ? Seek::kFirst : Seek::kLast, {}, &entry, &found, &h->at);
    } else {
      s = st->StepKey(k, &h->at, last, forward, &entry, &found);
    }
    if (s != kOk) break;
    if (!found) {
      s = kEndOfFile;
      break;
    }
    if (recordLength > 0) {
      if ((s = Fetch(h, k, entry)) != kOk) break;
      const size_t part = std::min(record_.size(), size_t(recordLength));
      uint8_t* slot = out + size_t(n) * size_t(recordLength);
      std::memcpy(slot, record_.data(), part);
      std::memset(slot + part, 0, size_t(recordLength) - part);
    } else if (entry.size() != st->def().keys[size_t(k)].length + 8) {
      s = kCorrupt;
      break;
    }
    if (numbers) numbers[n] = Store::EntryId(entry);
    last.swap(entry);
    // The cache stays bounded however many records one call asks for.
    if (++n % 256 == 0 && (s = st->Settle()) != kOk) break;
  }
  // The cached position is kept only when the loop filled the whole request; on end of file or an
  // error it is discarded.
  h->atKey = s == kOk ? k : -1;
  if (n > 0) {
    // The last record delivered becomes the current one, with its entries in every key.
    Status r = kOk;
    // record_ holds the last record only when records were copied and the loop ended cleanly;
    // otherwise it is fetched again.
    if (recordLength == 0 || s != kOk) r = Fetch(h, k, last);
    if (r == kOk) {
      SetCurrent(h, record_.data(), Store::EntryId(last));
      h->keyPath = k;
    } else if (s == kOk || s == kEndOfFile) {
      s = r;
    }
  }
  *count = n;
  const Status settle = st->Settle();
  // End of file together with n > 0 records is returned as kEndOfFile with *count = n.
  return s == kOk ? settle : s;
}

Status RecordManager::Position(int32_t op, Handle* h, void* rec, int32_t recLen, const void* key,
                               int32_t keyLen, int32_t keyNo) {
  Store* st = h->file->store.get();
  bool step = op == kGetNext || op == kGetPrev || op == kGetPosition;
  if (step && keyNo == 0) keyNo = h->keyPath + 1;
  if (keyNo < 1 || keyNo > st->KeyCount()) return kBadKeyNumber;
  int k = keyNo - 1;
  // rec is required even for Get Position, which writes 4 bytes into it.
  if (!rec) return kBadRecordBuffer;
  if (recLen < 0) return kBadRecordLength;
  std::string& target = target_;
  std::string& entry = entry_;
  bool found = false;
  Status s;
  switch (op) {
    case kGetEqual:
    case kGetGreaterOrEqual:
    case kGetLessThan: {
      // A key shorter than the key's length is accepted; SearchEntry builds the search target from
      // those bytes with id 0.
      if (keyLen < 0 || uint32_t(keyLen) > st->def().keys[size_t(k)].length) return kBadKeyLength;
      if (!key && keyLen > 0) return kBadKeyBuffer;
      st->SearchEntry(k, static_cast<const uint8_t*>(key), size_t(keyLen), 0, &target);
      s = st->FindKey(k, op == kGetLessThan ? Seek::kLess : Seek::kGreaterEqual, target, &entry,
                      &found, &h->at);
      if (s != kOk) return s;
      // Equality compares everything except the trailing 8 id bytes, so any record whose key bytes
      // equal the target's matches.
      if (op == kGetEqual &&
          (!found || entry.compare(0, entry.size() - 8, target, 0, target.size() - 8) != 0))
        return kKeyNotFound;
      break;
    }
    case kGetFirst:
    case kGetLast:
      s = st->FindKey(k, op == kGetFirst ? Seek::kFirst : Seek::kLast, {}, &entry, &found, &h->at);
      break;
    case kGetPosition: return Ordinal(h, k, static_cast<uint8_t*>(rec), recLen);
    case kGetByPosition: {
      if (keyLen != 4) return kBadKeyLength;
      if (!key) return kBadKeyBuffer;
      uint32_t ordinal = Get32(static_cast<const uint8_t*>(key));
      // The ordinal is zero-based: with 10 records, ordinal 10 gives kEndOfFile.
      if (ordinal >= st->Count()) return kEndOfFile;
      s = st->KeyAt(k, ordinal, &entry, &found, &h->at);
      if (s == kOk && !found) s = kCorrupt;  // fewer entries than records
      break;
    }
    default:  // kGetNext, kGetPrev
      if (!h->hasPos) return kNoCurrentRecord;
      if (h->atKey != k) h->at = {};
      s = st->StepKey(k, &h->at, h->pos[size_t(k)], op == kGetNext, &entry, &found);
      break;
  }
  if (s != kOk) return s;
  // Caches the tree position only when a record was found.
  h->atKey = found ? k : -1;
  if (!found) return kEndOfFile;
  return Read(h, k, entry, rec, recLen);
}

// Get Position: the current record's ordinal in key k's order, as 4 bytes into out.
Status RecordManager::Ordinal(Handle* h, int k, uint8_t* out, int32_t outLen) {
  Store* st = h->file->store.get();
  if (outLen < 4) return kBadRecordLength;
  if (!h->hasCurrent) return kNoCurrentRecord;
  bool exists, present;
  Status s = st->HasRecord(h->currentId, &exists);
  if (s != kOk) return s;
  if (!exists) {
    h->hasCurrent = false;
    return kNoCurrentRecord;
  }
  uint64_t rank;
  if ((s = st->KeyRank(k, h->pos[size_t(k)], &rank, &present)) != kOk) return s;
  if (!present) {  // changed through another handle: its entry as stored now
    if ((s = st->ReadRecord(h->currentId, &record_)) != kOk) return s;
    st->KeyEntry(k, record_.data(), h->currentId, &check_);
    if ((s = st->KeyRank(k, check_, &rank, &present)) != kOk) return s;
    if (!present) return kCorrupt;
  }
  Put32(out, uint32_t(std::min<uint64_t>(rank, UINT32_MAX)));
  return kOk;
}

Status RecordManager::Write(int32_t op, Handle* h, void* rec, int32_t recLen) {
  Store* st = h->file->store.get();
  if (!h->writable) return kReadOnlyHandle;
  if (op == kDelete) {
    if (!h->hasCurrent) return kNoCurrentRecord;
    Status s = st->Delete(h->currentId);
    // kNoCurrentRecord from the Store means the record is already gone, so it is no longer
    // current; pos is kept, so Next and Previous still step from its place.
    if (s == kOk || s == kNoCurrentRecord) h->hasCurrent = false;
    return s;
  }
  if (!rec) return kBadRecordBuffer;
  if (recLen < int32_t(st->def().minRecordLength) || recLen > kMaxRecordLength)
    return kBadRecordLength;
  const uint8_t* r = static_cast<const uint8_t*>(rec);
  if (op == kInsert) {
    uint64_t id;
    Status s = st->Insert(r, size_t(recLen), &id);
    // The inserted record becomes current, with its entries in every key.
    if (s == kOk) SetCurrent(h, r, id);
    return s;
  }
  if (!h->hasCurrent) return kNoCurrentRecord;
  Status s = st->Update(h->currentId, r, size_t(recLen));
  if (s == kOk)
    SetCurrent(h, r, h->currentId);
  else if (s == kNoCurrentRecord)
    h->hasCurrent = false;
  return s;
}

// Settle runs after every operation, even one that failed; the operation's own error takes
// precedence over the Settle result.
Status RecordManager::Op(int32_t op, int32_t handle, void* rec, int32_t recLen, const void* key,
                         int32_t keyLen, int32_t keyNo) {
  std::lock_guard<std::mutex> lock(mu_);
  Handle* h = Find(handle);
  if (!h) return kBadHandle;
  Status s;
  switch (op) {
    case kInsert:
    case kUpdate:
    case kDelete: s = Write(op, h, rec, recLen); break;
    case kGetEqual:
    case kGetNext:
    case kGetPrev:
    case kGetGreaterOrEqual:
    case kGetLessThan:
    case kGetFirst:
    case kGetLast:
    case kGetPosition:
    case kGetByPosition: s = Position(op, h, rec, recLen, key, keyLen, keyNo); break;
    default: return kBadOperation;
  }
  Status settle = h->file->store->Settle();
  return s == kOk ? settle : s;
}

// The batch belongs to the shared Store, so it covers writes through every handle on the file.
// Only beginning a batch requires a writable handle.
Status RecordManager::BeginBatch(int32_t handle) {
  std::lock_guard<std::mutex> lock(mu_);
  Handle* h = Find(handle);
  if (!h) return kBadHandle;
  if (!h->writable) return kReadOnlyHandle;
  return h->file->store->BeginBatch();
}

Status RecordManager::CommitBatch(int32_t handle) {
  std::lock_guard<std::mutex> lock(mu_);
  Handle* h = Find(handle);
  if (!h) return kBadHandle;
  Status s = h->file->store->CommitBatch();
  Status settle = h->file->store->Settle();
  return s == kOk ? settle : s;
}

Status RecordManager::AbortBatch(int32_t handle) {
  std::lock_guard<std::mutex> lock(mu_);
  Handle* h = Find(handle);
  if (!h) return kBadHandle;
  // Whatever AbortBatch reports is not passed on; a known handle always gets kOk.
  h->file->store->AbortBatch();
  return kOk;
}

}  // namespace rm
