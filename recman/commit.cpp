// Making changes durable and getting them back: creating a file, reading the meta pages and
// the free list, replaying the commit log, appending to it, checkpoints, and rolling the
// in-memory state back to what is on disk after a failed write.
#include "recman/store.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "recman/crc32c.h"
#include "recman/record_codec.h"

namespace rm {
namespace {

using Extents = std::vector<std::pair<uint32_t, uint32_t>>;

Extents ToExtents(const std::set<uint32_t>& pages) {
  Extents out;
  for (uint32_t p : pages) {
    if (!out.empty() && out.back().first + out.back().second == p)
      ++out.back().second;
    else
      out.push_back({p, 1});
  }
  return out;
}

struct MetaFields {
  uint64_t gen = 0, count = 0, nextId = 1;
  uint32_t npages = 2, logStart = 0, logPages = 0, freePage = 0, recordRoot = 0;
  const FileDef* def = nullptr;
  const uint32_t* keyRoots = nullptr;
  const std::string* creator = nullptr;
  const Extents* free = nullptr;
};

void BuildMeta(const MetaFields& m, int slot, uint8_t* page) {
  std::memset(page, 0, kPageSize);
  page[kOffType] = kPageMeta;
  std::memcpy(page + kMetaMagic, kMagic, sizeof kMagic);
  Put32(page + kMetaVersion, kFormatVersion);
  Put32(page + kMetaPageSize, kPageSize);
  Put64(page + kMetaGeneration, m.gen);
  Put64(page + kMetaCount, m.count);
  Put64(page + kMetaNextId, m.nextId);
  Put32(page + kMetaPages, m.npages);
  Put32(page + kMetaLogStart, m.logStart);
  Put32(page + kMetaLogPages, m.logPages);
  Put32(page + kMetaFreeCount, m.free ? uint32_t(m.free->size()) : 0);
  Put32(page + kMetaFreePage, m.freePage);
  Put32(page + kMetaRecordRoot, m.recordRoot);
  page[kMetaKeyCount] = uint8_t(m.def->keys.size());
  std::memcpy(page + kMetaDefHeader, m.def->header, 3);
  std::memcpy(page + kMetaKeyBlocks, m.def->blocks.data(), m.def->blocks.size());
  for (size_t k = 0; k < m.def->keys.size(); ++k)
    Put32(page + kMetaKeyRoots + 4 * k, m.keyRoots[k]);
  std::memcpy(page + kMetaCreator, m.creator->data(), std::min<size_t>(m.creator->size(), 15));
  if (m.free)
    for (size_t i = 0; i < m.free->size() && i < kMetaFreeInlineMax; ++i) {
      Put32(page + kMetaFreeInline + 8 * i, (*m.free)[i].first);
      Put32(page + kMetaFreeInline + 8 * i + 4, (*m.free)[i].second);
    }
  Pager::Seal(uint32_t(slot), page);
}

}  // namespace

Status Store::Create(FileSystem* fs, const std::string& path, const FileDef& def) {
  std::unique_ptr<File> file;
  Status s = fs->Open(path, OpenHow::kCreate, &file);
  if (s != kOk) return s;
  if ((s = file->Truncate(0)) != kOk) return s;
  std::vector<uint32_t> roots(def.keys.size(), 0);
  std::string creator = kCreatorVersion;
  std::vector<uint8_t> pages(2 * kPageSize);
  for (int slot = 0; slot < 2; ++slot) {
    MetaFields m;
    m.gen = uint64_t(slot);
    m.def = &def;
    m.keyRoots = roots.data();
    m.creator = &creator;
    BuildMeta(m, slot, pages.data() + slot * kPageSize);
  }
  if ((s = file->WriteAt(0, pages.data(), pages.size())) != kOk) return s;
  return file->Sync();
}

Status Store::Open(FileSystem* fs, const std::string& path, std::unique_ptr<Store>* out) {
  std::unique_ptr<Store> st(new Store);
  Status s = fs->Open(path, OpenHow::kExisting, &st->file_);
  if (s == kAccessDenied) {
    s = fs->Open(path, OpenHow::kExistingReadOnly, &st->file_);
    st->readOnly_ = true;
  }
  if (s != kOk) return s;
  st->pager_.reset(new Pager(st->file_.get(), kCacheBytes / kPageSize));
  constexpr uint64_t kAll = std::numeric_limits<uint64_t>::max();
  if ((s = st->Load(kAll, kAll)) != kOk) return s;
  if (st->version_ < kFormatVersion && !st->readOnly_ && (s = st->Upgrade()) != kOk) return s;
  *out = std::move(st);
  return kOk;
}

Store::~Store() = default;

Status Store::ReadMeta(int slot, bool* valid, bool* magic, uint64_t* gen,
                       std::vector<uint8_t>* page) {
  page->assign(kPageSize, 0);
  size_t got = 0;
  Status s = file_->ReadAt(uint64_t(slot) * kPageSize, page->data(), kPageSize, &got);
  if (s != kOk) return s;
  const uint8_t* p = page->data();
  *magic =
      got >= kMetaMagic + sizeof kMagic && std::memcmp(p + kMetaMagic, kMagic, sizeof kMagic) == 0;
  *valid = *magic && got == kPageSize && Pager::Check(uint32_t(slot), p) == kOk &&
           p[kOffType] == kPageMeta;
  *gen = Get64(p + kMetaGeneration);
  return kOk;
}

// Reads both meta pages and picks the valid one of the newest generation not above
// maxGeneration. Falling back to the older one past a damaged newer one is allowed only when
// that cannot lose acknowledged writes.
Status Store::ChooseMeta(uint64_t maxGeneration, std::vector<uint8_t>* meta) {
  bool valid[2], magic[2];
  uint64_t gens[2];
  std::vector<uint8_t> pages[2];
  for (int slot = 0; slot < 2; ++slot) {
    Status s = ReadMeta(slot, &valid[slot], &magic[slot], &gens[slot], &pages[slot]);
    if (s != kOk) return s;
    // A meta page of a checkpoint that failed may be on disk when it could not be wiped.
    if (gens[slot] > maxGeneration) valid[slot] = false;
  }
  if (!magic[0] && !magic[1]) return kNotRecordFile;
  int slot;
  if (valid[0] && valid[1])
    slot = gens[1] > gens[0] ? 1 : 0;
  else if (valid[0] || valid[1])
    slot = valid[0] ? 0 : 1;
  else
    return kCorrupt;
  if (magic[1 - slot] && !valid[1 - slot]) {
    Status s = CheckNoNewerLog(pages[slot].data(), pages[1 - slot].data());
    if (s != kOk) return s;
  }
  *meta = std::move(pages[slot]);
  return kOk;
}

namespace {

// The file definition a meta page holds, rebuilt from its header and key blocks and checked
// like a new one.
Status MetaDefinition(const uint8_t* m, FileDef* def) {
  size_t nkeys = m[kMetaKeyCount];
  if (nkeys == 0 || nkeys > size_t(kMaxKeys) || m[kMetaDefHeader] != nkeys) return kCorrupt;
  std::string bytes(reinterpret_cast<const char*>(m + kMetaDefHeader), 3);
  bytes.append(reinterpret_cast<const char*>(m + kMetaKeyBlocks), nkeys * 30);
  if (ParseDefinition(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), def) != kOk)
    return kCorrupt;
  return kOk;
}

// Checks that the log extent and every tree root of a meta page lie inside its page count, and
// gives the key trees' roots.
Status MetaPlacement(const uint8_t* m, size_t nkeys, std::vector<uint32_t>* roots) {
  uint32_t npages = Get32(m + kMetaPages);
  uint32_t logStart = Get32(m + kMetaLogStart), logPages = Get32(m + kMetaLogPages);
  if (npages < 2 || (logPages && (logStart < 2 || uint64_t(logStart) + logPages > npages)))
    return kCorrupt;
  if (Get32(m + kMetaRecordRoot) >= npages) return kCorrupt;
  roots->resize(nkeys);
  for (size_t k = 0; k < nkeys; ++k) {
    (*roots)[k] = Get32(m + kMetaKeyRoots + 4 * k);
    if ((*roots)[k] >= npages) return kCorrupt;
  }
  return kOk;
}

}  // namespace

// The free pages a meta page records: its inline extents, then a chain of free-list pages
// (whose numbers go to *chain).
Status Store::ReadFreeList(const uint8_t* m, std::set<uint32_t>* free,
                           std::vector<uint32_t>* chain) {
  uint32_t npages = Get32(m + kMetaPages);
  uint32_t total = Get32(m + kMetaFreeCount);
  auto addExtent = [&](const uint8_t* e) {
    uint32_t first = Get32(e), n = Get32(e + 4);
    if (first < 2 || n == 0 || uint64_t(first) + n > npages || n > npages) return false;
    for (uint32_t i = 0; i < n; ++i) free->insert(first + i);
    return true;
  };
  uint32_t done = 0;
  for (; done < total && done < kMetaFreeInlineMax; ++done)
    if (!addExtent(m + kMetaFreeInline + 8 * done)) return kCorrupt;
  uint32_t next = Get32(m + kMetaFreePage);
  std::vector<uint8_t> fp(kPageSize);
  while (done < total) {
    if (next < 2 || next >= npages || chain->size() > npages) return kCorrupt;
    size_t got = 0;
    Status s = file_->ReadAt(uint64_t(next) * kPageSize, fp.data(), kPageSize, &got);
    if (s != kOk) return s;
    if (got != kPageSize || Pager::Check(next, fp.data()) != kOk || fp[kOffType] != kPageFreeList)
      return kCorrupt;
    uint32_t here = Get32(fp.data() + kFreeCount);
    if (here == 0 || here > kFreePerPage || here > total - done) return kCorrupt;
    for (uint32_t i = 0; i < here; ++i, ++done)
      if (!addExtent(fp.data() + kFreeExtents + 8 * i)) return kCorrupt;
    chain->push_back(next);
    next = Get32(fp.data() + kFreeNext);
  }
  return kOk;
}

Status Store::Load(uint64_t maxLogRecords, uint64_t maxGeneration) {
  std::vector<uint8_t> page;
  Status s = ChooseMeta(maxGeneration, &page);
  if (s != kOk) return s;
  const uint8_t* m = page.data();
  uint32_t version = Get32(m + kMetaVersion);
  if (version == 0 || version > kFormatVersion) return kUnsupportedFormat;
  if (Get32(m + kMetaPageSize) != kPageSize) return kCorrupt;
  FileDef def;
  std::vector<uint32_t> roots, chain;
  std::set<uint32_t> free;
  if ((s = MetaDefinition(m, &def)) != kOk ||
      (s = MetaPlacement(m, def.keys.size(), &roots)) != kOk ||
      (s = ReadFreeList(m, &free, &chain)) != kOk)
    return s;

  // Everything checked: the in-memory state becomes the meta page's.
  size_t nkeys = def.keys.size();
  def_ = std::move(def);
  creator_.assign(reinterpret_cast<const char*>(m + kMetaCreator),
                  strnlen(reinterpret_cast<const char*>(m + kMetaCreator), 16));
  gen_ = Get64(m + kMetaGeneration);
  count_ = Get64(m + kMetaCount);
  nextId_ = Get64(m + kMetaNextId);
  recordRoot_ = Get32(m + kMetaRecordRoot);
  keyRoots_ = std::move(roots);
  logStart_ = Get32(m + kMetaLogStart);
  logPages_ = Get32(m + kMetaLogPages);
  logBytes_ = logRecords_ = 0;
  freeListPages_ = std::move(chain);
  changed_ = false;
  batch_ = false;
  logVersion_ = version_ = version;
  overlay_.Reset(nkeys);
  pager_->Reset(Get32(m + kMetaPages), std::move(free));
  if (version < kFormatVersion && !readOnly_) {
    // Counted branches before the log: records of format 1 are replayed into the trees.
    s = RecordTree().Recount();
    for (int k = 0; k < KeyCount() && s == kOk; ++k) s = KeyTree(k).Recount();
    if (s != kOk) return s;
  }
  return ReplayLog(maxLogRecords);
}

namespace {

size_t LogRecordSpan(uint32_t version, size_t payload) {
  size_t n = kLogHeader + payload;
  return version >= 2 ? (n + kLogAlign - 1) / kLogAlign * kLogAlign : n;
}

// Reads the log extent front to back through a window of a few hundred kilobytes, so that
// replaying and searching it costs no more memory than that, however long the extent.
class LogReader {
 public:
  LogReader(File* file, uint64_t base, uint64_t cap) : file_(file), base_(base), cap_(cap) {}
  uint64_t cap() const { return cap_; }
  // Bytes [pos, pos + n) of the extent, or null (with *s kOk) when the extent or the file ends
  // first. Valid until the next call.
  const uint8_t* Bytes(uint64_t pos, size_t n, Status* s) {
    *s = kOk;
    if (pos + n > cap_) return nullptr;
    if (pos < start_ || pos + n > start_ + len_) {
      if (pos >= start_ + len_ && eof_) return nullptr;
      size_t want = size_t(std::min<uint64_t>(std::max<size_t>(n, kWindow), cap_ - pos));
      window_.resize(want);
      size_t got = 0;
      if ((*s = file_->ReadAt(base_ + pos, window_.data(), want, &got)) != kOk) return nullptr;
      start_ = pos;
      len_ = got;
      eof_ = got < want;
      if (got < n) return nullptr;
    }
    return window_.data() + (pos - start_);
  }

 private:
  static constexpr size_t kWindow = 256u << 10;
  File* file_;
  uint64_t base_, cap_, start_ = 0;
  size_t len_ = 0;
  bool eof_ = false;
  std::vector<uint8_t> window_;
};

// The log record at byte `at` when it is of generation gen, its length fits the extent and its
// CRC holds; null otherwise (or on a read failure, in *s).
const uint8_t* IntactRecord(LogReader* log, uint64_t at, uint64_t gen, Status* s) {
  const uint8_t* head = log->Bytes(at, kLogHeader, s);
  if (!head || Get64(head + kLogGeneration) != gen) return nullptr;
  uint32_t len = Get32(head + kLogLength);
  if (len < kLogParts || len > log->cap() - at - kLogHeader) return nullptr;
  const uint8_t* rec = log->Bytes(at, kLogHeader + len, s);
  return rec && Crc32c(rec + kLogLength, kLogHeader - kLogLength + len) == Get32(rec + kLogCrc)
             ? rec
             : nullptr;
}

}  // namespace

// The other meta page fails its checks. Either a crash tore it while a checkpoint wrote it -
// then nothing after that checkpoint was acknowledged, and the chosen meta page with its log
// holds every acknowledged write - or that checkpoint completed and the page was damaged
// later. Writes acknowledged after a checkpoint of generation g + 1 start its log: a record of
// that generation with sequence 0 at the first byte of a log extent. That extent is the chosen
// page's, the one the damaged page names, or one the newer checkpoint placed at the end of the
// file, past the chosen page's page count. Finding such a record means damage: falling back
// would lose acknowledged writes.
Status Store::CheckNoNewerLog(const uint8_t* chosen, const uint8_t* damaged) {
  uint64_t newer = Get64(chosen + kMetaGeneration) + 1, size;
  Status s = file_->Size(&size);
  if (s != kOk) return s;
  std::vector<uint64_t> starts = {Get32(chosen + kMetaLogStart), Get32(damaged + kMetaLogStart)};
  for (uint64_t p = Get32(chosen + kMetaPages); p < size / kPageSize; ++p) starts.push_back(p);
  uint8_t head[kLogHeader];
  for (uint64_t start : starts) {
    size_t got = 0;
    if (start < 2 || (s = file_->ReadAt(start * kPageSize, head, kLogHeader, &got)) != kOk)
      continue;
    if (got < kLogHeader || Get64(head + kLogGeneration) != newer ||
        Get64(head + kLogSequence) != 0)
      continue;
    LogReader log(file_.get(), start * kPageSize, uint64_t(kLogPages) * kPageSize);
    if (IntactRecord(&log, 0, newer, &s)) return kCorrupt;
    if (s != kOk) return s;
  }
  return s;
}

Status Store::ReplayLog(uint64_t maxRecords) {
  if (logPages_ == 0) return kOk;
  LogReader log(file_.get(), uint64_t(logStart_) * kPageSize, uint64_t(logPages_) * kPageSize);
  Status s = kOk;
  uint64_t pos = 0, n = 0;
  for (; n < maxRecords; ++n) {
    const uint8_t* rec = IntactRecord(&log, pos, gen_, &s);
    if (!rec || Get64(rec + kLogSequence) != n) break;
    uint32_t len = Get32(rec + kLogLength);
    if ((s = ApplyLogRecord(rec + kLogHeader, len)) != kOk) return s;
    pos += LogRecordSpan(logVersion_, len);
  }
  if (s != kOk) return s;
  logBytes_ = pos;
  logRecords_ = n;
  if (n == maxRecords) return kOk;
  // Replay ends at the first record that fails its checks. A crash can only tear the record
  // being appended, the last one; an intact record of this generation numbered higher further
  // on means damage in the middle, and the writes after it were acknowledged: report it rather
  // than lose them.
  size_t step = logVersion_ >= 2 ? kLogAlign : 1;
  for (uint64_t at = pos;; at += step) {
    const uint8_t* head = log.Bytes(at, kLogHeader, &s);
    if (!head) return s;
    if (Get64(head + kLogSequence) <= n) continue;
    if (IntactRecord(&log, at, gen_, &s)) return kCorrupt;
    if (s != kOk) return s;
  }
}

std::string Store::LogPayload(uint8_t op, uint64_t id, const std::string& a, const std::string& b) {
  std::string p(kLogParts, '\0');
  p[kLogOp] = char(op);
  Put64(reinterpret_cast<uint8_t*>(p.data()) + kLogId, id);
  p.append(a);
  p.append(b);
  return p;
}

Status Store::ApplyLogRecord(const uint8_t* payload, size_t n) {
  uint8_t op = payload[kLogOp];
  uint64_t id = Get64(payload + kLogId);
  bool current = logVersion_ >= 2;  // records of the first format go straight into the trees
  size_t old = current && op != kLogInsert ? EntriesBytes() : 0;
  if (n < kLogParts + old) return kCorrupt;
  if (op == kLogDelete) {
    if (n != kLogParts + old) return kCorrupt;
    return current ? OverlayDelete(id, payload + kLogParts) : ApplyDelete(id);
  }
  if (op != kLogInsert && op != kLogUpdate) return kCorrupt;
  std::string enc(reinterpret_cast<const char*>(payload + kLogParts + old), n - kLogParts - old),
      rec;
  Status s = DecodeTo(enc, &rec);
  if (s != kOk) return s;
  const uint8_t* r = reinterpret_cast<const uint8_t*>(rec.data());
  if (!current)
    return op == kLogInsert ? ApplyInsert(id, enc, r, rec.size())
                            : ApplyUpdate(id, enc, r, rec.size());
  if (op == kLogInsert)
    OverlayInsert(id, enc, r);
  else
    OverlayUpdate(id, enc, r, payload + kLogParts);
  return kOk;
}

Status Store::Commit(const std::string& payload) {
  if (batch_) return kOk;
  // A log of an older format is not appended to: a checkpoint starts a new one.
  if (logVersion_ == kFormatVersion && logPages_ &&
      logBytes_ + LogRecordSpan(kFormatVersion, payload.size()) <= uint64_t(logPages_) * kPageSize)
    return AppendLog(payload);
  return Checkpoint(false);
}

Status Store::AppendLog(const std::string& payload) {
  std::vector<uint8_t> buf(LogRecordSpan(kFormatVersion, payload.size()), 0);
  Put32(buf.data() + kLogLength, uint32_t(payload.size()));
  Put64(buf.data() + kLogGeneration, gen_);
  Put64(buf.data() + kLogSequence, logRecords_);
  std::memcpy(buf.data() + kLogHeader, payload.data(), payload.size());
  Put32(buf.data() + kLogCrc,
        Crc32c(buf.data() + kLogLength, kLogHeader - kLogLength + payload.size()));
  uint64_t at = uint64_t(logStart_) * kPageSize + logBytes_;
  Status s = file_->WriteAt(at, buf.data(), buf.size());
  if (s == kOk) s = file_->Sync();
  // The record may be on disk whole even so (a sync can land the data and still fail): a
  // record that replay would accept must not outlive the failure reported for it.
  if (s != kOk) return Wipe(at, kLogHeader, s);
  logBytes_ += buf.size();
  ++logRecords_;
  return kOk;
}

// Decides what a checkpoint records: the free set (pages freed since the last one and the
// old free-list pages included), the free-list pages for the extents the meta page has no room
// for, and the log extent. Takes the pages it needs from the end of the file.
Store::CheckpointPlan Store::PlanCheckpoint(bool final) {
  CheckpointPlan plan;
  plan.free = pager_->FreeSetForCheckpoint();
  plan.free.insert(freeListPages_.begin(), freeListPages_.end());
  plan.logStart = logStart_;
  plan.logPages = logPages_;
  if (final) {
    for (uint32_t i = 0; i < logPages_; ++i) plan.free.insert(logStart_ + i);
    plan.logStart = plan.logPages = 0;
  }
  // The log grows with the file (a quarter of it, 64 pages to kLogPages) so that a checkpoint
  // is amortised over many writes. It is kept last in the file, allocated after everything
  // else, so that until it fills the file ends where the log does and opening reads only what
  // was written of it. Moving it frees the old extent.
  uint32_t want = std::clamp<uint32_t>(pager_->PageCount() / 4, 64, kLogPages);
  bool moveLog = !final && (plan.logPages < want / 2 || plan.logPages == 0 ||
                            plan.logStart + plan.logPages != pager_->PageCount());
  if (moveLog)
    for (uint32_t i = 0; i < logPages_; ++i) plan.free.insert(logStart_ + i);
  plan.extents = ToExtents(plan.free);
  size_t overflow =
      plan.extents.size() > kMetaFreeInlineMax ? plan.extents.size() - kMetaFreeInlineMax : 0;
  plan.chainPages = uint32_t((overflow + kFreePerPage - 1) / kFreePerPage);
  plan.chainStart = plan.chainPages ? pager_->AllocateExtent(plan.chainPages) : 0;
  if (moveLog) {
    plan.logPages = want;
    plan.logStart = pager_->AllocateExtent(plan.logPages);
  }
  return plan;
}

// Writes the free-list pages that hold the extents past the meta page's inline ones.
Status Store::WriteFreeListChain(const CheckpointPlan& plan) {
  if (plan.chainPages == 0) return kOk;
  std::vector<uint8_t> chain(size_t(plan.chainPages) * kPageSize, 0);
  size_t e = kMetaFreeInlineMax;
  for (uint32_t i = 0; i < plan.chainPages; ++i) {
    uint8_t* p = chain.data() + size_t(i) * kPageSize;
    uint32_t here = uint32_t(std::min(kFreePerPage, plan.extents.size() - e));
    p[kOffType] = kPageFreeList;
    Put32(p + kFreeNext, i + 1 < plan.chainPages ? plan.chainStart + i + 1 : 0);
    Put32(p + kFreeCount, here);
    for (uint32_t j = 0; j < here; ++j, ++e) {
      Put32(p + kFreeExtents + 8 * j, plan.extents[e].first);
      Put32(p + kFreeExtents + 8 * j + 4, plan.extents[e].second);
    }
    Pager::Seal(plan.chainStart + i, p);
  }
  return file_->WriteAt(uint64_t(plan.chainStart) * kPageSize, chain.data(), chain.size());
}

// Writes and syncs the meta page of the next generation: the moment the checkpoint counts.
Status Store::WriteMeta(const CheckpointPlan& plan) {
  MetaFields m;
  m.gen = gen_ + 1;
  m.count = count_;
  m.nextId = nextId_;
  m.npages = pager_->PageCount();
  m.logStart = plan.logStart;
  m.logPages = plan.logPages;
  m.freePage = plan.chainStart;
  m.recordRoot = recordRoot_;
  m.def = &def_;
  m.keyRoots = keyRoots_.data();
  m.creator = &creator_;
  m.free = &plan.extents;
  int slot = int(m.gen % 2);
  std::vector<uint8_t> page(kPageSize);
  BuildMeta(m, slot, page.data());
  Status s = file_->WriteAt(uint64_t(slot) * kPageSize, page.data(), kPageSize);
  if (s == kOk) s = file_->Sync();
  // A meta page that reached the disk would make the failed checkpoint the file's state.
  if (s != kOk) return Wipe(uint64_t(slot) * kPageSize, kPageHeader, s);
  return kOk;
}

Status Store::Checkpoint(bool final) {
  if (!overlay_.Empty()) {
    Status s = ApplyOverlay();
    if (s != kOk) return s;
  }
  CheckpointPlan plan = PlanCheckpoint(final);
  // Every page the new meta page reaches is durable before the meta page is written.
  Status s = pager_->WriteDirty();
  if (s == kOk) s = WriteFreeListChain(plan);
  if (s == kOk) s = file_->Sync();
  if (s == kOk) s = WriteMeta(plan);
  if (s != kOk) return s;

  ++gen_;
  pager_->CheckpointDone(std::move(plan.free));
  freeListPages_.clear();
  for (uint32_t i = 0; i < plan.chainPages; ++i) freeListPages_.push_back(plan.chainStart + i);
  logStart_ = plan.logStart;
  logPages_ = plan.logPages;
  logBytes_ = logRecords_ = 0;
  logVersion_ = kFormatVersion;
  changed_ = false;
  return kOk;
}

// A file of an older format has branches without entry counts. Load rewrote every tree with
// counted branches through the cache like any change, copy-on-write into pages the meta page
// does not reach; this checkpoint (the log's writes applied too) makes them the file's state
// with a meta page of the current format. Until that meta page is written the file is the
// older file it was; a failure leaves it so, and the open fails.
Status Store::Upgrade() {
  Status s = Checkpoint(false);
  if (s != kOk) return s;
  version_ = kFormatVersion;
  return kOk;
}

Status Store::Wipe(uint64_t at, size_t n, Status failure) {
  uint64_t size;
  Status s = file_->Size(&size);
  if (s == kOk && size > at) {
    std::vector<uint8_t> zeros(size_t(std::min<uint64_t>(n, size - at)), 0);
    s = file_->WriteAt(at, zeros.data(), zeros.size());
    if (s == kOk) s = file_->Sync();
  }
  if (s != kOk) refused_ = true;
  return failure;
}

Status Store::CanWrite() const {
  if (failed_) return failed_;
  if (readOnly_) return kAccessDenied;
  return refused_ ? kWritesRefused : kOk;
}

// The state on disk up to the last acknowledged write: the checkpoint this Store made last
// (never a newer one a failed checkpoint left) and the log records appended since.
void Store::Rollback() {
  Status s = Load(logRecords_, gen_);
  if (s != kOk) failed_ = s;
}

Status Store::BeginBatch() {
  if (Status s = CanWrite()) return s;
  if (batch_) return kBatchActive;
  // Batch writes go to the trees, so whatever the overlay holds goes there first.
  Status s = ApplyOverlay();
  if (s != kOk) {
    Rollback();
    return s;
  }
  batch_ = true;
  return kOk;
}

Status Store::CommitBatch() {
  if (failed_) return failed_;
  if (!batch_) return kBatchActive;
  batch_ = false;
  Status s = Checkpoint(false);
  if (s != kOk) Rollback();
  return s;
}

void Store::AbortBatch() {
  if (batch_) Rollback();
  batch_ = false;
}

Status Store::Settle() {
  if (failed_) return failed_;
  pager_->Reserve(overlay_.Bytes());
  Status s = pager_->Trim();
  if (s == kOk) return kOk;
  bool lostBatch = batch_;
  Rollback();
  return lostBatch ? s : kOk;
}

Status Store::Close() {
  if (failed_ || readOnly_) return failed_;
  AbortBatch();
  if (failed_) return failed_;
  // Writes since the last checkpoint are safe in the log. A short log stays in the file for the
  // next open to replay into the overlay; a longer one is checkpointed now, so that opening
  // never has more than kKeptLogBytes to replay after a clean close. After a failed write
  // that could not be wiped, a checkpoint of the state without it retires the whole log.
  if (logRecords_ > 0 && logBytes_ <= kKeptLogBytes && !refused_) return kOk;
  if (!changed_ && logPages_ == 0) return kOk;
  Status s = Checkpoint(true);
  // Free pages at the end of the file (often the log extent just dropped) are given back: a
  // second meta page records the shorter file, then the file is cut. Both metas stay valid,
  // since neither reaches a page past the cut.
  uint32_t before = pager_->PageCount();
  if (s == kOk) pager_->DropFreeTail();
  if (s == kOk && pager_->PageCount() < before) {
    s = Checkpoint(true);
    if (s == kOk) s = file_->Truncate(uint64_t(pager_->PageCount()) * kPageSize);
  }
  if (s != kOk) failed_ = s;
  return s;
}

}  // namespace rm
