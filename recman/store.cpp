// Records and keys of an open file: encoding records into the record tree (inline or in an
// overflow chain), keeping one entry per key in each key tree, reads that merge the trees with
// the overlay of recent writes, and the write operations that put a change in the overlay (or,
// inside a batch, straight into the trees) and then hand it to the commit machinery
// (commit.cpp).
#include "recman/store.h"

#include <cstring>

#include "recman/collation.h"
#include "recman/record_codec.h"

namespace rm {
namespace {

// Stores each record in the record tree under its 8-byte big-endian id and keeps, per key, a key
// tree whose entries are the folded key bytes followed by the big-endian id, so equal keys still
// give distinct entries. Reads check the overlay first and merge its added and removed entries
// with what the trees hold. Outside a batch, a write first records its change in the overlay and
// then passes a log payload to Commit; inside a batch, the Apply methods change the trees
// directly. ApplyOverlay later moves the overlay into the trees and resets it. Encodings longer
// than kInlineRecordMax go to a chain of overflow pages whose first page the tree value names.
std::string IdKey(uint64_t id) {
  std::string k(8, '\0');
  PutBigEndian64(reinterpret_cast<uint8_t*>(k.data()), id);
  return k;
}

}  // namespace

// Builds a (key length + 8)-byte entry: the key's bytes from rec at the key's offset, folded, then
// the id. A 6-byte key gives a 14-byte entry whose last 8 bytes are the id.
void Store::KeyEntry(int k, const uint8_t* rec, uint64_t id, std::string* entry) const {
  const KeySpec& ks = def_.keys[k];
  entry->resize(ks.length + 8);
  uint8_t* e = reinterpret_cast<uint8_t*>(entry->data());
  FoldKey(rec + ks.offset, ks.length, e);
  PutBigEndian64(e + ks.length, id);
}

// The entry is space-filled first, so a short value is padded with spaces; bytes past the key
// length are ignored. For key length 6 and value "AB", two folded bytes come first, then four
// spaces, then the id.
void Store::SearchEntry(int k, const uint8_t* value, size_t n, uint64_t id,
                        std::string* entry) const {
  const KeySpec& ks = def_.keys[k];
  entry->assign(ks.length + 8, ' ');
  uint8_t* e = reinterpret_cast<uint8_t*>(entry->data());
  if (n > ks.length) n = ks.length;
  if (n) FoldKey(value, n, e);
  PutBigEndian64(e + ks.length, id);
}

// The id is always the entry's last 8 bytes, so the entry must hold at least 8.
uint64_t Store::EntryId(const std::string& entry) {
  return GetBigEndian64(reinterpret_cast<const uint8_t*>(entry.data()) + entry.size() - 8);
}

Status Store::FindKey(int k, Seek mode, const std::string& target, std::string* entry, bool* found,
                      TreePosition* at) {
  if (failed_) return failed_;
  if (overlay_.KeyEmpty(k)) return KeyTree(k).Find(mode, target, entry, nullptr, found, at);
  // Merge the tree and the overlay: the tree's candidate, passing entries the overlay removed,
  // against the overlay's first present entry in the same direction; the nearer one wins.
  if (at) at->idx = -1;  // no stepping inside a leaf while the overlay holds entries of this key
  const std::map<std::string, Overlay::Entry>& over = overlay_.Entries(k);
  // Any mode not listed here searches backward.
  bool forward = mode == Seek::kFirst || mode == Seek::kGreaterEqual || mode == Seek::kGreater;
  std::string tree;
  bool inTree;
  TreePosition pos;
  Status s = KeyTree(k).Find(mode, target, &tree, nullptr, &inTree, &pos);
  // Skips tree entries that the overlay marks removed, stepping inside the leaf when it can and
  // otherwise searching again strictly past the skipped entry. The loop stops at the first entry
  // that the overlay does not hold or holds as present.
  while (s == kOk && inTree) {
    auto it = over.find(tree);
    if (it == over.end() || it->second.present) break;
    bool stepped;
    s = KeyTree(k).StepInLeaf(&pos, tree, forward, &tree, &stepped);
    if (s == kOk && !stepped)
      s = KeyTree(k).Find(forward ? Seek::kGreater : Seek::kLess, tree, &tree, nullptr, &inTree,
                          &pos);
  }
  if (s != kOk) return s;

  // The overlay's nearest present entry in the search direction, or null when it has none.
  const std::string* added = nullptr;
  if (forward) {
    auto it = mode == Seek::kFirst     ? over.begin()
              : mode == Seek::kGreater ? over.upper_bound(target)
                                       : over.lower_bound(target);
    while (it != over.end() && !it->second.present) ++it;
    if (it != over.end()) added = &it->first;
  } else {
    auto it = mode == Seek::kLast ? over.end() : over.lower_bound(target);
    while (it != over.begin()) {
      --it;
      if (it->second.present) {
        added = &it->first;
        break;
      }
    }
  }
  *found = inTree || added;
  // Forward takes the smaller candidate and backward the larger, so tree "B" against overlay "A"
  // gives "A" going forward.
  if (!added)
    *entry = std::move(tree);
  else if (!inTree)
    *entry = *added;
  else
    *entry = (forward ? *added < tree : *added > tree) ? *added : std::move(tree);
  return kOk;
}

// The tree's rank, plus the added entries below entry, minus the removed entries below it. Tree
// rank 10, two added below and one removed below give 11. Membership in added is checked last, so
// it decides presence.
Status Store::KeyRank(int k, const std::string& entry, uint64_t* rank, bool* present) {
  if (failed_) return failed_;
  Status s = KeyTree(k).Rank(entry, rank, present);
  if (s != kOk || overlay_.KeyEmpty(k)) return s;
  const RankedSet& added = overlay_.Added(k);
  const RankedSet& removed = overlay_.Removed(k);
  *rank = *rank + added.order_of_key(entry) - removed.order_of_key(entry);
  if (removed.find(entry) != removed.end()) *present = false;
  if (added.find(entry) != added.end()) *present = true;
  return kOk;
}

Status Store::KeyAt(int k, uint64_t ordinal, std::string* entry, bool* found, TreePosition* at) {
  if (failed_) return failed_;
  BTree tree = KeyTree(k);
  if (overlay_.KeyEmpty(k)) return tree.Select(ordinal, entry, found, at);
  if (at) at->idx = -1;  // no stepping inside a leaf while the overlay holds entries of this key
  // The merged order is the tree's entries without `removed`, with `added` among them. First
  // the added entries in front of the one sought: the ordinal of the i-th added entry grows
  // with i, so a binary search finds how many lie at or below `ordinal`.
  const RankedSet& added = overlay_.Added(k);
  const RankedSet& removed = overlay_.Removed(k);
  Status s = kOk;
  // The merged ordinal of the i-th added entry: tree entries below it, plus the i added entries
  // below it, minus removed entries below it. Any failure stays in s for the caller.
  auto mergedRank = [&](std::string_view e, uint64_t i, uint64_t* r) {
    bool inTree;
    s = tree.Rank(e, r, &inTree);
    *r = *r + i - removed.order_of_key(e);
    return s == kOk;
  };
  // When the loop ends, lo is the number of added entries whose merged ordinal is at most ordinal.
  uint64_t lo = 0, hi = added.size(), r = 0;
  while (lo < hi) {
    uint64_t mid = (lo + hi) / 2;
    if (!mergedRank(*added.find_by_order(mid), mid, &r)) return s;
    if (r <= ordinal)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo > 0) {
    const std::string_view last = *added.find_by_order(lo - 1);
    if (!mergedRank(last, lo - 1, &r)) return s;
    if (r == ordinal) {
      *entry = last;
      *found = true;
      return kOk;
    }
  }
  // Otherwise it is the j-th tree entry that was not taken away, j = ordinal - lo. The removed
  // entries in front of it are those with at most j kept entries below them; their number
  // grows with their own, so a second binary search finds it.
  uint64_t j = ordinal - lo;
  // r - mid counts kept tree entries below the mid-th removed entry. Removed entries at tree ranks
  // 1 and 6 with j = 3 give rlo = 1, and Select(4) returns the fourth kept entry.
  uint64_t rlo = 0, rhi = removed.size();
  while (rlo < rhi) {
    uint64_t mid = (rlo + rhi) / 2;
    bool inTree;
    if ((s = tree.Rank(*removed.find_by_order(mid), &r, &inTree)) != kOk) return s;
    if (r - mid <= j)
      rlo = mid + 1;
    else
      rhi = mid;
  }
  return tree.Select(j + rlo, entry, found);
}

// With no overlay entries for key k, it tries a cheap step inside the cached leaf first. At a leaf
// edge, or whenever the overlay holds entries of k, it searches strictly past current through
// FindKey.
Status Store::StepKey(int k, TreePosition* at, const std::string& current, bool forward,
                      std::string* entry, bool* found) {
  if (failed_) return failed_;
  if (overlay_.KeyEmpty(k)) {
    Status s = KeyTree(k).StepInLeaf(at, current, forward, entry, found);
    if (s != kOk || *found) return s;
  }
  return FindKey(k, forward ? Seek::kGreater : Seek::kLess, current, entry, found, at);
}

Status Store::StoreValue(const std::string& enc, std::string* value) {
  value->clear();
  // An inline value is one kind byte followed by the encoding.
  if (enc.size() <= kInlineRecordMax) {
    value->push_back(char(kValueInline));
    value->append(enc);
    return kOk;
  }
  // Overflow chain, written back to front so each page knows its successor.
  size_t pages = (enc.size() + kOvflCapacity - 1) / kOvflCapacity;
  uint32_t next = 0;
  for (size_t i = pages; i-- > 0;) {
    Page* p;
    Status s = pager_->Allocate(kPageOverflow, &p);
    if (s != kOk) return s;
    size_t off = i * kOvflCapacity;
    size_t len = std::min(kOvflCapacity, enc.size() - off);
    Put32(p->data + kOvflNext, next);
    Put16(p->data + kOvflLen, uint16_t(len));
    std::memcpy(p->data + kOvflData, enc.data() + off, len);
    next = p->pgno;
  }
  // An overflow value has a fixed size and holds only the kind, the encoding's total length and
  // the first page.
  value->resize(kValueOverflowSize);
  uint8_t* v = reinterpret_cast<uint8_t*>(value->data());
  v[kValueKind] = kValueOverflow;
  Put32(v + kValueEncLength, uint32_t(enc.size()));
  Put32(v + kValueFirstPage, next);
  return kOk;
}

Status Store::LoadValue(const std::string& value, std::string* enc) {
  if (value.empty()) return kCorrupt;
  if (value[kValueKind] == char(kValueInline)) {
    enc->assign(value, kValueInlineAt, std::string::npos);
    return kOk;
  }
  if (value[kValueKind] != char(kValueOverflow) || value.size() != kValueOverflowSize)
    return kCorrupt;
  const uint8_t* v = reinterpret_cast<const uint8_t*>(value.data());
  size_t total = Get32(v + kValueEncLength);
  uint32_t pgno = Get32(v + kValueFirstPage);
  // Bounds the length read from a possibly damaged value before any pages are read.
  if (total > 2u * kMaxRecordLength) return kCorrupt;
  enc->clear();
  // Each page must be an overflow page that adds at least one byte and no more than is still
  // missing. The total therefore always grows, so a damaged chain ends in kCorrupt or an error
  // instead of a loop.
  while (enc->size() < total) {
    Page* p;
    Status s = pager_->Get(pgno, &p);
    if (s != kOk) return s;
    size_t len = Get16(p->data + kOvflLen);
    if (p->data[kOffType] != kPageOverflow || len == 0 || len > kOvflCapacity ||
        len > total - enc->size())
      return kCorrupt;
    enc->append(reinterpret_cast<const char*>(p->data + kOvflData), len);
    pgno = Get32(p->data + kOvflNext);
  }
  return kOk;
}

// Inline values and values of any other shape own no pages, so nothing is freed for them.
Status Store::FreeValue(const std::string& value) {
  if (value.empty() || value[kValueKind] != char(kValueOverflow) ||
      value.size() != kValueOverflowSize)
    return kOk;
  const uint8_t* v = reinterpret_cast<const uint8_t*>(value.data());
  // The page count comes from the stored length exactly as in StoreValue. Each successor is read
  // before its page is freed.
  size_t pages = (Get32(v + kValueEncLength) + kOvflCapacity - 1) / kOvflCapacity;
  uint32_t pgno = Get32(v + kValueFirstPage);
  for (size_t i = 0; i < pages; ++i) {
    Page* p;
    Status s = pager_->Get(pgno, &p);
    if (s != kOk) return s;
    if (p->data[kOffType] != kPageOverflow) return kCorrupt;
    uint32_t next = Get32(p->data + kOvflNext);
    pager_->Free(pgno);
    pgno = next;
  }
  return kOk;
}

Status Store::DecodeTo(const std::string& enc, std::string* rec) {
  size_t n;
  Status s = DecodedLength(enc, &n);
  if (s != kOk) return s;
  // Checks the decoded length before resizing, so a damaged header cannot ask for a huge buffer.
  // DecodeRecord then requires the room to match exactly.
  if (n > size_t(kMaxRecordLength) || n < def_.minRecordLength) return kCorrupt;
  rec->resize(n);
  return DecodeRecord(enc, reinterpret_cast<uint8_t*>(rec->data()), n);
}

Status Store::ReadRecord(uint64_t id, std::vector<uint8_t>* buf) {
  if (failed_) return failed_;
  std::string overflow;
  std::string_view enc;
  Status s = kOk;
  // An overlay entry holding nullopt means the record was deleted after the last checkpoint.
  if (const std::optional<std::string>* over = overlay_.Record(id)) {
    if (!*over) return kCorrupt;  // deleted, yet a key still led here
    enc = **over;
  } else {
    uint8_t key[8];
    PutBigEndian64(key, id);
    std::string_view value;
    bool found;
    s = RecordTree().GetView({reinterpret_cast<const char*>(key), 8}, &value, &found);
    if (s != kOk) return s;
    if (!found || value.empty()) return kCorrupt;
    if (value[kValueKind] == char(kValueInline)) {
      enc = value.substr(kValueInlineAt);
    } else {
      // The overflow string lives outside this branch so that enc, a view of it, stays valid until
      // the decode.
      if ((s = LoadValue(std::string(value), &overflow)) != kOk) return s;
      enc = overflow;
    }
  }
  size_t n;
  if ((s = DecodedLength(enc, &n)) != kOk) return s;
  if (n > size_t(kMaxRecordLength) || n < def_.minRecordLength) return kCorrupt;
  buf->resize(n);
  return DecodeRecord(enc, buf->data(), n);
}

Status Store::HasRecord(uint64_t id, bool* exists) {
  if (failed_) return failed_;
  // The overlay's answer, whether present or deleted, takes precedence over the tree.
  if (const std::optional<std::string>* over = overlay_.Record(id)) {
    *exists = over->has_value();
    return kOk;
  }
  return RecordTree().Get(IdKey(id), nullptr, exists);
}

// The size of the old-entries block that CurrentEntries produces and that OverlayUpdate and
// OverlayDelete read.
size_t Store::EntriesBytes() const {
  size_t n = 0;
  for (const KeySpec& ks : def_.keys) n += ks.length + 8;
  return n;
}

// Reads the record through the overlay and trees, so the entries reflect every write made so far.
Status Store::CurrentEntries(uint64_t id, std::string* out) {
  std::vector<uint8_t> rec;
  Status s = ReadRecord(id, &rec);
  if (s != kOk) return s;
  std::string entry;
  for (int k = 0; k < KeyCount(); ++k) {
    KeyEntry(k, rec.data(), id, &entry);
    out->append(entry);
  }
  return kOk;
}

// Marks every key entry present, stores the encoding, and moves nextId_ past id.
void Store::OverlayInsert(uint64_t id, const std::string& enc, const uint8_t* rec) {
  std::string entry;
  for (int k = 0; k < KeyCount(); ++k) {
    KeyEntry(k, rec, id, &entry);
    overlay_.SetEntry(k, entry, true);
  }
  overlay_.SetRecord(id, enc);
  ++count_;
  if (id >= nextId_) nextId_ = id + 1;
  changed_ = true;
}

void Store::OverlayUpdate(uint64_t id, const std::string& enc, const uint8_t* rec,
                          const uint8_t* old) {
  std::string entry;
  for (int k = 0; k < KeyCount(); ++k) {
    // old holds each key's entry back to back, in key order.
    size_t len = def_.keys[size_t(k)].length + 8;
    std::string before(reinterpret_cast<const char*>(old), len);
    old += len;
    KeyEntry(k, rec, id, &entry);
    // Unchanged keys leave the overlay untouched; a changed key gets its old entry marked removed
    // and its new one marked present.
    if (before == entry) continue;
    overlay_.SetEntry(k, before, false);
    overlay_.SetEntry(k, entry, true);
  }
  overlay_.SetRecord(id, enc);
  changed_ = true;
}

Status Store::OverlayDelete(uint64_t id, const uint8_t* old) {
  // Refuses to let the record count go below zero.
  if (count_ == 0) return kCorrupt;
  for (int k = 0; k < KeyCount(); ++k) {
    size_t len = def_.keys[size_t(k)].length + 8;
    overlay_.SetEntry(k, std::string(reinterpret_cast<const char*>(old), len), false);
    old += len;
  }
  // nullopt records the deletion, which ReadRecord and HasRecord report.
  overlay_.SetRecord(id, std::nullopt);
  --count_;
  changed_ = true;
  return kOk;
}

// Fetches record id's tree value and its decoded bytes. kCorrupt when it is missing.
Status Store::LoadRecord(uint64_t id, std::string* value, std::string* rec) {
  bool found;
  std::string enc;
  Status s = RecordTree().Get(IdKey(id), value, &found);
  if (s != kOk) return s;
  if (!found) return kCorrupt;
  if ((s = LoadValue(*value, &enc)) != kOk) return s;
  return DecodeTo(enc, rec);
}

// The value is stored before the key entries, so when an entry Put fails the record is already in
// the tree; Insert then calls Rollback.
Status Store::ApplyInsert(uint64_t id, const std::string& enc, const uint8_t* rec, size_t n) {
  (void)n;
  std::string value, entry;
  Status s = StoreValue(enc, &value);
  if (s != kOk) return s;
  if ((s = RecordTree().Put(IdKey(id), value)) != kOk) return s;
  for (int k = 0; k < KeyCount(); ++k) {
    KeyEntry(k, rec, id, &entry);
    if ((s = KeyTree(k).Put(entry, {})) != kOk) return s;
  }
  ++count_;
  if (id >= nextId_) nextId_ = id + 1;
  changed_ = true;
  return kOk;
}

// Only keys whose entry changes touch the key trees. A missing old entry means keys and records
// disagree, giving kCorrupt. The old overflow pages are freed before the new value is stored.
Status Store::ApplyUpdate(uint64_t id, const std::string& enc, const uint8_t* rec, size_t n) {
  (void)n;
  std::string oldValue, oldRec, value, oldEntry, newEntry;
  bool found;
  Status s = LoadRecord(id, &oldValue, &oldRec);
  if (s != kOk) return s;
  for (int k = 0; k < KeyCount(); ++k) {
    KeyEntry(k, reinterpret_cast<const uint8_t*>(oldRec.data()), id, &oldEntry);
    KeyEntry(k, rec, id, &newEntry);
    if (oldEntry == newEntry) continue;
    if ((s = KeyTree(k).Erase(oldEntry, &found)) != kOk) return s;
    if (!found) return kCorrupt;
    if ((s = KeyTree(k).Put(newEntry, {})) != kOk) return s;
  }
  if ((s = FreeValue(oldValue)) != kOk) return s;
  if ((s = StoreValue(enc, &value)) != kOk) return s;
  if ((s = RecordTree().Put(IdKey(id), value)) != kOk) return s;
  changed_ = true;
  return kOk;
}

Status Store::ApplyDelete(uint64_t id) {
  std::string value, rec, entry;
  bool found;
  Status s = LoadRecord(id, &value, &rec);
  if (s != kOk) return s;
  for (int k = 0; k < KeyCount(); ++k) {
    KeyEntry(k, reinterpret_cast<const uint8_t*>(rec.data()), id, &entry);
    if ((s = KeyTree(k).Erase(entry, &found)) != kOk) return s;
    if (!found) return kCorrupt;
  }
  if ((s = FreeValue(value)) != kOk) return s;
  if ((s = RecordTree().Erase(IdKey(id), &found)) != kOk) return s;
  --count_;
  changed_ = true;
  return kOk;
}

// Entries whose overlay state matches what the tree already holds are skipped. The pager is
// trimmed after every single tree change.
Status Store::ApplyOverlay() {
  bool found;
  Status s = kOk;
  for (int k = 0; k < KeyCount(); ++k) {
    for (const auto& [entry, state] : overlay_.Entries(k)) {
      if (state.present == state.inTree) continue;  // changed and changed back
      s = state.present ? KeyTree(k).Put(entry, {}) : KeyTree(k).Erase(entry, &found);
      if (s == kOk) s = pager_->Trim();
      if (s != kOk) return s;
    }
  }
  std::string oldValue, value;
  // Any old value's overflow pages are freed first, then the new value is written or the record
  // erased.
  for (const auto& [id, enc] : overlay_.Records()) {
    std::string key = IdKey(id);
    if ((s = RecordTree().Get(key, &oldValue, &found)) != kOk) return s;
    if (found && (s = FreeValue(oldValue)) != kOk) return s;
    if (enc) {
      if ((s = StoreValue(*enc, &value)) == kOk) s = RecordTree().Put(key, value);
    } else if (found) {
      s = RecordTree().Erase(key, &found);
    }
    if (s == kOk) s = pager_->Trim();
    if (s != kOk) return s;
  }
  // Only reached when every change succeeded, so on failure the overlay keeps what was not yet
  // applied.
  overlay_.Reset(size_t(KeyCount()));
  return kOk;
}

Status Store::Insert(const uint8_t* rec, size_t n, uint64_t* id) {
  if (Status s = CanWrite()) return s;
  std::string enc;
  EncodeRecord(rec, n, &enc);
  // nextId_ advances inside ApplyInsert or OverlayInsert, and *id is set only on success.
  uint64_t newId = nextId_;
  Status s = kOk;
  if (batch_) {
    s = ApplyInsert(newId, enc, rec, n);
  } else {
    OverlayInsert(newId, enc, rec);
    s = Commit(LogPayload(kLogInsert, newId, enc));
  }
  if (s != kOk) {
    Rollback();
    return s;
  }
  *id = newId;
  return kOk;
}

// Checks that a write may change record id: file writable and the record still there.
Status Store::CanChange(uint64_t id) {
  Status s = CanWrite();
  if (s != kOk) return s;
  bool exists;
  s = HasRecord(id, &exists);
  if (s != kOk) return s;
  return exists ? kOk : kNoCurrentRecord;
}

Status Store::Update(uint64_t id, const uint8_t* rec, size_t n) {
  Status s = CanChange(id);
  if (s != kOk) return s;
  std::string enc, old;
  EncodeRecord(rec, n, &enc);
  if (batch_) {
    s = ApplyUpdate(id, enc, rec, n);
  } else if ((s = CurrentEntries(id, &old)) == kOk) {
    OverlayUpdate(id, enc, rec, reinterpret_cast<const uint8_t*>(old.data()));
    s = Commit(LogPayload(kLogUpdate, id, old, enc));
  }
  if (s != kOk) Rollback();
  return s;
}

Status Store::Delete(uint64_t id) {
  Status s = CanChange(id);
  if (s != kOk) return s;
  std::string old;
  if (batch_) {
    s = ApplyDelete(id);
  } else if ((s = CurrentEntries(id, &old)) == kOk) {
    s = OverlayDelete(id, reinterpret_cast<const uint8_t*>(old.data()));
    if (s == kOk) s = Commit(LogPayload(kLogDelete, id, old));
  }
  if (s != kOk) Rollback();
  return s;
}

}  // namespace rm
