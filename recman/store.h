// One open record file: its record tree (id -> encoded record), one key tree per key
// (folded key + id -> nothing), and the commit machinery. All handles on a file in this
// process share one Store, so every read sees every write already made.
//
// Durability: the file holds two meta pages describing the last two checkpoints and a commit
// log extent. A single Insert/Update/Delete goes into the overlay (overlay.h) and is appended
// to the log with one sync; when the log is full a checkpoint applies the overlay to the trees
// and makes them durable (tree pages written copy-on-write, sync, meta page, sync). Opening
// replays the log into the overlay on top of the newest valid checkpoint; a log may stay in the
// file after the last close. A batch applies many writes to the trees directly and makes them
// durable with one checkpoint.
#ifndef RECMAN_STORE_H
#define RECMAN_STORE_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "recman/btree.h"
#include "recman/file_io.h"
#include "recman/key_def.h"
#include "recman/overlay.h"
#include "recman/pager.h"

namespace rm {

class Store {
 public:
  // Page cache size of one open file.
  static constexpr size_t kCacheBytes = 16u << 20;

  // Creates (or empties) the file at path with the given definition, durable on return.
  static Status Create(FileSystem* fs, const std::string& path, const FileDef& def);
  // Opens an existing file; recovery from the log happens here.
  static Status Open(FileSystem* fs, const std::string& path, std::unique_ptr<Store>* out);

  ~Store();
  // Makes everything durable with a final checkpoint that drops the log. The Store is unusable
  // afterwards.
  Status Close();

  const FileDef& def() const { return def_; }
  int KeyCount() const { return static_cast<int>(def_.keys.size()); }
  uint64_t Count() const { return count_; }
  // The file's length as the system reports it (a log extent may reach past it until written),
  // or its page count in bytes when the system cannot say.
  uint64_t FileBytes() const {
    uint64_t n;
    return file_->Size(&n) == kOk ? n : uint64_t(pager_->PageCount()) * kPageSize;
  }
  const std::string& CreatorVersion() const { return creator_; }
  bool ReadOnly() const { return readOnly_; }

  // The key-tree entry of record rec (length n, long enough for every key) under key k (0-based).
  void KeyEntry(int k, const uint8_t* rec, uint64_t id, std::string* entry) const;
  // The entry a search value of length n (space-padded to the key length) seeks for key k.
  void SearchEntry(int k, const uint8_t* value, size_t n, uint64_t id, std::string* entry) const;
  static uint64_t EntryId(const std::string& entry);

  // Finds an entry in key tree k. *found false when none qualifies.
  Status FindKey(int k, Seek mode, const std::string& target, std::string* entry, bool* found,
                 TreePosition* at = nullptr);
  // The ordinal of entry in key k's order (entries below it, the overlay counted in) and
  // whether it is there. O(log n).
  Status KeyRank(int k, const std::string& entry, uint64_t* rank, bool* present);
  // The entry at ordinal `ordinal` of key k's order; *found false past the end. O(log n) on
  // the trees, times the log of the overlay's entries of that key when it holds any.
  Status KeyAt(int k, uint64_t ordinal, std::string* entry, bool* found, TreePosition* at);
  // Next (forward) or previous entry of key tree k after `current`, starting from *at when it
  // is still valid. *found false at the end.
  Status StepKey(int k, TreePosition* at, const std::string& current, bool forward,
                 std::string* entry, bool* found);
  // Reads record id in full into buf (resized to the record, its capacity kept between calls),
  // decoding straight from the cached leaf when the record is stored inline. kCorrupt when it
  // is missing (keys and records disagree).
  Status ReadRecord(uint64_t id, std::vector<uint8_t>* buf);
  // Tells whether record id exists.
  Status HasRecord(uint64_t id, bool* exists);

  // Writes. Each is durable on return unless a batch is open.
  Status Insert(const uint8_t* rec, size_t n, uint64_t* id);
  Status Update(uint64_t id, const uint8_t* rec, size_t n);  // kNoCurrentRecord if id is gone
  Status Delete(uint64_t id);                                // kNoCurrentRecord if id is gone

  Status BeginBatch();
  Status CommitBatch();
  void AbortBatch();
  bool InBatch() const { return batch_; }

  // Bounds the cache after an operation. Called by the handle layer after every call.
  Status Settle();

 private:
  Store() = default;
  // Reads the newest valid meta page of generation maxGeneration or lower and replays up to
  // maxLogRecords log records.
  Status Load(uint64_t maxLogRecords, uint64_t maxGeneration);
  Status ChooseMeta(uint64_t maxGeneration, std::vector<uint8_t>* meta);
  Status ReadFreeList(const uint8_t* meta, std::set<uint32_t>* free, std::vector<uint32_t>* chain);
  Status ReadMeta(int slot, bool* valid, bool* magic, uint64_t* gen, std::vector<uint8_t>* page);
  // kCorrupt when the log holds writes acknowledged after a newer checkpoint than the chosen
  // meta page's, whose own meta page is damaged.
  Status CheckNoNewerLog(const uint8_t* chosen, const uint8_t* damaged);
  Status ReplayLog(uint64_t maxRecords);
  // Gives a file of an older format, its trees recounted by Load, the current format as one
  // checkpoint.
  Status Upgrade();
  Status ApplyLogRecord(const uint8_t* payload, size_t n);
  Status Commit(const std::string& payload);
  // A log record's payload: op, id, then the parts given (old key entries, encoding).
  static std::string LogPayload(uint8_t op, uint64_t id, const std::string& a,
                                const std::string& b = {});
  Status AppendLog(const std::string& payload);
  // After a write at byte `at` failed, overwrites the first n bytes there (as far as the file
  // reaches) with zeros and syncs, so that nothing of it can be read back as a log record or
  // meta page; returns failure. When that cannot be made durable, writes are refused until
  // the file is reopened.
  Status Wipe(uint64_t at, size_t n, Status failure);
  // kOk when the file may be written now, else why not.
  Status CanWrite() const;
  // What a checkpoint records besides the trees: the free set (also as extents), the
  // free-list pages holding the extents the meta page has no room for, and the log extent.
  struct CheckpointPlan {
    std::set<uint32_t> free;
    std::vector<std::pair<uint32_t, uint32_t>> extents;  // first page, pages
    uint32_t chainStart = 0, chainPages = 0;
    uint32_t logStart = 0, logPages = 0;
  };
  // Applies the overlay and makes the trees durable under a new meta page. final drops the log.
  Status Checkpoint(bool final);
  CheckpointPlan PlanCheckpoint(bool final);
  Status WriteFreeListChain(const CheckpointPlan& plan);
  Status WriteMeta(const CheckpointPlan& plan);
  void Rollback();

  Status ApplyInsert(uint64_t id, const std::string& enc, const uint8_t* rec, size_t n);
  Status ApplyUpdate(uint64_t id, const std::string& enc, const uint8_t* rec, size_t n);
  Status ApplyDelete(uint64_t id);
  // The overlay side of a write; rec is the decoded record, old the key entries it replaces
  // (EntriesBytes() bytes: every key's entry in key order).
  void OverlayInsert(uint64_t id, const std::string& enc, const uint8_t* rec);
  void OverlayUpdate(uint64_t id, const std::string& enc, const uint8_t* rec, const uint8_t* old);
  Status OverlayDelete(uint64_t id, const uint8_t* old);
  // Moves everything in the overlay into the trees (in memory; a checkpoint writes them).
  Status ApplyOverlay();
  size_t EntriesBytes() const;
  // Appends record id's current key entries (every key, in key order) to *out.
  Status CurrentEntries(uint64_t id, std::string* out);
  Status LoadRecord(uint64_t id, std::string* value, std::string* rec);
  Status CanChange(uint64_t id);
  Status StoreValue(const std::string& enc, std::string* value);
  Status LoadValue(const std::string& value, std::string* enc);
  Status FreeValue(const std::string& value);
  Status DecodeTo(const std::string& enc, std::string* rec);

  BTree RecordTree() { return BTree(pager_.get(), &recordRoot_); }
  BTree KeyTree(int k) { return BTree(pager_.get(), &keyRoots_[k]); }

  std::unique_ptr<File> file_;
  std::unique_ptr<Pager> pager_;
  FileDef def_;
  std::string creator_;
  bool readOnly_ = false;
  bool batch_ = false;
  bool changed_ = false;  // state differs from the last checkpoint
  Status failed_ = kOk;   // set when the in-memory state could not be rebuilt
  bool refused_ = false;  // a failed write may still be on disk: no writes until reopened

  uint64_t gen_ = 0;  // generation of the newest durable checkpoint
  uint64_t count_ = 0;
  uint64_t nextId_ = 1;
  uint32_t recordRoot_ = 0;
  std::vector<uint32_t> keyRoots_;
  uint32_t logStart_ = 0;
  uint32_t logPages_ = 0;
  uint64_t logBytes_ = 0;    // log bytes in use
  uint64_t logRecords_ = 0;  // log records in use
  uint32_t logVersion_ = 0;  // format of the log records being replayed
  uint32_t version_ = 0;     // format of the checkpoint loaded last
  Overlay overlay_;
  std::vector<uint32_t> freeListPages_;  // pages holding the durable free list
};

}  // namespace rm

#endif
