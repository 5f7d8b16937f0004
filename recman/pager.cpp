// Page cache, copy-on-write and the free page sets. A page is "fresh" when the durable
// checkpoint cannot reach it: it lies past the checkpoint's page count or was taken from the
// free set since. Only fresh pages are ever changed or written; that is what keeps the last
// checkpoint intact on disk until the next one is complete.
#include "recman/pager.h"

#include <algorithm>
#include <cstring>

#include "recman/crc32c.h"
#include "recman/node.h"

namespace rm {

Page* PageMap::Find(uint32_t pgno) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(pgno);; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.page || s.pgno == pgno) return s.page;
  }
}

void PageMap::Insert(Page* page) {
  if ((size_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    size_ = 0;
    for (const Slot& s : old)
      if (s.page) Insert(s.page);
  }
  size_t mask = slots_.size() - 1, i = Home(page->pgno);
  while (slots_[i].page) i = (i + 1) & mask;
  slots_[i] = {page->pgno, page};
  ++size_;
}

void PageMap::Erase(uint32_t pgno) {
  size_t mask = slots_.size() - 1, i = Home(pgno);
  while (slots_[i].page && slots_[i].pgno != pgno) i = (i + 1) & mask;
  if (!slots_[i].page) return;
  // Backward-shift deletion: pull later members of the probe run into the hole.
  for (size_t j = (i + 1) & mask; slots_[j].page; j = (j + 1) & mask) {
    size_t home = Home(slots_[j].pgno);
    bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!between) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = {};
  --size_;
}

void PageMap::Clear() {
  slots_.assign(1024, Slot{});
  shift_ = 64 - 10;
  size_ = 0;
}

Pager::Pager(File* file, size_t capacityPages)
    : file_(file), capacity_(std::max<size_t>(capacityPages, 64)) {}

Pager::~Pager() {
  pages_.ForEach([](Page* p) { delete p; });
}

void Pager::Reset(uint32_t npages, std::set<uint32_t> free) {
  ++version_;
  pages_.ForEach([&](Page* p) { spare_.emplace_back(p); });
  pages_.Clear();
  head_ = tail_ = nullptr;
  dirty_ = 0;
  npages_ = baseNpages_ = npages;
  free_ = std::move(free);
  pending_.clear();
  freshFromFree_.clear();
}

void Pager::Seal(uint32_t pgno, uint8_t* data) {
  Put32(data + kOffPgno, pgno);
  Put32(data + kOffCrc, Crc32c(data + 4, kPageSize - 4));
}

Status Pager::Check(uint32_t pgno, const uint8_t* data) {
  if (Get32(data + kOffCrc) != Crc32c(data + 4, kPageSize - 4)) return kCorrupt;
  if (Get32(data + kOffPgno) != pgno) return kCorrupt;
  return kOk;
}

void Pager::Unlink(Page* p) {
  (p->prev ? p->prev->next : head_) = p->next;
  (p->next ? p->next->prev : tail_) = p->prev;
  p->prev = p->next = nullptr;
}

void Pager::PushFront(Page* p) {
  p->prev = nullptr;
  p->next = head_;
  if (head_) head_->prev = p;
  head_ = p;
  if (!tail_) tail_ = p;
}

// Pages near the front stay put: moving them on every access (tree roots are read by every
// operation) costs more than the order it buys.
void Pager::Touch(Page* p) {
  ++tick_;
  if (tick_ - p->moved < capacity_ / 8) return;
  p->moved = tick_;
  if (head_ == p) return;
  Unlink(p);
  PushFront(p);
}

Page* Pager::NewPage(uint32_t pgno) {
  Page* p;
  if (spare_.empty()) {
    p = new Page;
  } else {
    p = spare_.back().release();
    spare_.pop_back();
  }
  p->pgno = pgno;
  p->dirty = false;
  p->ahead = false;
  p->moved = ++tick_;
  pages_.Insert(p);
  PushFront(p);
  return p;
}

void Pager::Evict(Page* p) {
  Unlink(p);
  pages_.Erase(p->pgno);
  if (p->dirty) --dirty_;
  spare_.emplace_back(p);  // kept for the next miss; Trim gives back what the limit leaves out
}

size_t Pager::Limit() const {
  const size_t floor = capacity_ / 16, give = reserved_ / kPageSize;
  return capacity_ - std::min(give, capacity_ - floor);
}

Status Pager::Get(uint32_t pgno, Page** out) {
  if (Page* hit = pages_.Find(pgno)) {
    if (hit->ahead) {
      hit->ahead = false;
      ++aheadUsed_;
    }
    Touch(hit);
    *out = hit;
    return kOk;
  }
  if (pgno < 2 || pgno >= npages_) return kCorrupt;
  // Misses that move forward through the file (a walk of records stored one after another)
  // read the pages after this one with it, in one call, as long as the pages read so lately
  // were used. A walk in an order the records are not stored in (titles, artists) misses
  // near the previous miss now and then too, and there the pages read with it are wasted.
  const bool forward = pgno > lastMiss_ && pgno - lastMiss_ <= kReadAhead && AheadPays();
  lastMiss_ = pgno;
  Page* p = NewPage(pgno);
  size_t got = 0;
  Status s;
  if (forward) {
    s = ReadAhead(pgno, p);
  } else {
    s = file_->ReadAt(uint64_t(pgno) * kPageSize, p->data, kPageSize, &got);
    if (s == kOk && got != kPageSize) s = kCorrupt;
  }
  if (s == kOk) s = Checked(pgno, p->data);
  if (s != kOk) {
    Evict(p);
    return s;
  }
  *out = p;
  return kOk;
}

Status Pager::Checked(uint32_t pgno, const uint8_t* data) {
  Status s = Check(pgno, data);
  if (s == kOk && (node::IsLeaf(data) || node::IsBranch(data))) s = node::Validate(data);
  return s;
}

Status Pager::ReadAhead(uint32_t pgno, Page* p) {
  const uint32_t n = std::min<uint32_t>(kReadAhead, npages_ - pgno);
  ahead_.resize(size_t(n) * kPageSize);
  size_t got = 0;
  Status s = file_->ReadAt(uint64_t(pgno) * kPageSize, ahead_.data(), ahead_.size(), &got);
  if (s != kOk) return s;
  if (got < kPageSize) return kCorrupt;
  std::memcpy(p->data, ahead_.data(), kPageSize);
  // The pages after it join the cache only when absent and sound; a damaged one is left to
  // be read, and reported, when it is asked for.
  for (uint32_t i = 1; i < n && size_t(i + 1) * kPageSize <= got; ++i) {
    const uint8_t* data = ahead_.data() + size_t(i) * kPageSize;
    if (pages_.Find(pgno + i) || Checked(pgno + i, data) != kOk) continue;
    Page* q = NewPage(pgno + i);
    std::memcpy(q->data, data, kPageSize);
    q->ahead = true;
    ++aheadRead_;
  }
  return kOk;
}

// Reading ahead costs a copy and a check of every page read; it pays when a quarter of them are
// asked for. While it does not, every 64th near miss still reads ahead, to notice when a walk
// that does use them begins.
bool Pager::AheadPays() {
  if (aheadRead_ >= 1024) {
    aheadRead_ /= 2;
    aheadUsed_ /= 2;
  }
  if (aheadUsed_ * 4 >= aheadRead_ || ++aheadSkipped_ >= 64) {
    aheadSkipped_ = 0;
    return true;
  }
  return false;
}

Status Pager::Allocate(uint8_t type, Page** out) {
  ++version_;
  uint32_t pgno;
  if (!free_.empty()) {
    pgno = *free_.begin();
    free_.erase(free_.begin());
    if (pgno < baseNpages_) freshFromFree_.insert(pgno);
  } else {
    pgno = npages_++;
  }
  Page* p = pages_.Find(pgno);  // a clean copy of a page freed earlier may still be cached
  if (p)
    Touch(p);
  else
    p = NewPage(pgno);
  std::memset(p->data, 0, kPageSize);
  p->data[kOffType] = type;
  if (!p->dirty) {
    p->dirty = true;
    ++dirty_;
  }
  *out = p;
  return kOk;
}

Status Pager::Writable(uint32_t pgno, Page** out) {
  Page* p;
  Status s = Get(pgno, &p);
  if (s != kOk) return s;
  if (IsFresh(pgno)) {
    ++version_;
    if (!p->dirty) {
      p->dirty = true;
      ++dirty_;
    }
    *out = p;
    return kOk;
  }
  Page* copy;
  s = Allocate(p->data[kOffType], &copy);
  if (s != kOk) return s;
  std::memcpy(copy->data, p->data, kPageSize);
  Free(pgno);
  *out = copy;
  return kOk;
}

void Pager::Free(uint32_t pgno) {
  ++version_;
  if (IsFresh(pgno)) {
    freshFromFree_.erase(pgno);
    free_.insert(pgno);
    if (Page* cached = pages_.Find(pgno)) Evict(cached);
  } else {
    pending_.insert(pgno);
  }
}

uint32_t Pager::AllocateExtent(uint32_t count) {
  uint32_t first = npages_;
  npages_ += count;
  return first;
}

// Pages go out in page order, one write call each: the operating system's cache then keeps
// the file in page-sized units, so a later change to one page never dirties (and, on kernels
// that account or flush whole units, never writes) a larger unit that a merged write created.
Status Pager::WritePages(std::vector<Page*>& pages) {
  std::sort(pages.begin(), pages.end(), [](Page* a, Page* b) { return a->pgno < b->pgno; });
  for (Page* p : pages) {
    Seal(p->pgno, p->data);
    Status s = file_->WriteAt(uint64_t(p->pgno) * kPageSize, p->data, kPageSize);
    if (s != kOk) return s;
    p->dirty = false;
    --dirty_;
  }
  return kOk;
}

Status Pager::WriteDirty() {
  std::vector<Page*> list;
  list.reserve(dirty_);
  pages_.ForEach([&](Page* p) {
    if (p->dirty) list.push_back(p);
  });
  return WritePages(list);
}

Status Pager::Trim() {
  const size_t limit = Limit();
  Status s = kOk;
  if (pages_.size() > limit) {
    // Clean pages go first, oldest first: dirty pages are often changed again (upper tree
    // levels), and each spill is a write the next checkpoint may repeat.
    size_t target = limit - limit / 4;
    for (Page* p = tail_; p && pages_.size() > target;) {
      Page* prev = p->prev;
      if (!p->dirty) Evict(p);
      p = prev;
    }
    if (dirty_ > limit - limit / 4) {
      // Too many dirty pages: spill the oldest ones to their fresh places in one sorted pass.
      std::vector<Page*> spill;
      for (Page* p = tail_; p && dirty_ - spill.size() > limit / 2; p = p->prev)
        if (p->dirty) spill.push_back(p);
      s = WritePages(spill);
      if (s == kOk)
        for (Page* p : spill) Evict(p);
    }
  }
  // Pages beyond the limit go back to the allocator, where the memory held outside the cache
  // can use them.
  while (!spare_.empty() && pages_.size() + spare_.size() > limit) spare_.pop_back();
  return s;
}

std::set<uint32_t> Pager::FreeSetForCheckpoint() const {
  std::set<uint32_t> f = free_;
  f.insert(pending_.begin(), pending_.end());
  return f;
}

void Pager::DropFreeTail() {
  while (npages_ > 2 && !free_.empty() && *free_.rbegin() == npages_ - 1) {
    free_.erase(std::prev(free_.end()));
    --npages_;
  }
}

void Pager::CheckpointDone(std::set<uint32_t> free) {
  baseNpages_ = npages_;
  freshFromFree_.clear();
  pending_.clear();
  free_ = std::move(free);
}

}  // namespace rm
