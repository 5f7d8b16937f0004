// Page cache and page allocation over one record file. Pages are read through a bounded LRU
// cache and checked (CRC, page number) on the way in. Pages reachable from the last durable
// checkpoint are never written in place: Writable() copies such a page to a fresh page number
// (copy-on-write); fresh pages may be changed in place and written out at any time.
#ifndef RECMAN_PAGER_H
#define RECMAN_PAGER_H

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "recman/file_io.h"
#include "recman/format.h"

namespace rm {

struct Page {
  uint32_t pgno = 0;
  bool dirty = false;
  bool ahead = false;    // read ahead and not asked for since
  uint64_t moved = 0;    // access tick when last moved to the front of the LRU list
  Page* prev = nullptr;  // LRU list, most recent first
  Page* next = nullptr;
  alignas(8) uint8_t data[kPageSize];
};

// Page number -> cached page: open addressing with linear probing, doubling when half full.
class PageMap {
 public:
  PageMap() { Clear(); }
  Page* Find(uint32_t pgno) const;
  void Insert(Page* page);  // page->pgno must be absent
  void Erase(uint32_t pgno);
  void Clear();
  size_t size() const { return size_; }
  template <typename Fn>
  void ForEach(Fn fn) const {
    for (const Slot& s : slots_)
      if (s.page) fn(s.page);
  }

 private:
  // The page number sits beside the pointer so that probing never touches the pages.
  struct Slot {
    uint32_t pgno = 0;
    Page* page = nullptr;
  };
  size_t Home(uint32_t pgno) const { return size_t((pgno * 0x9E3779B97F4A7C15ull) >> shift_); }
  std::vector<Slot> slots_;
  size_t size_ = 0;
  int shift_ = 0;
};

class Pager {
 public:
  // capacityPages bounds the cache between operations (dirty pages are spilled to their fresh
  // locations when it overflows).
  Pager(File* file, size_t capacityPages);
  ~Pager();
  Pager(const Pager&) = delete;
  Pager& operator=(const Pager&) = delete;

  // Starts from a durable state: npages pages in the file, free holds the reusable pages.
  // Drops every cached page.
  void Reset(uint32_t npages, std::set<uint32_t> free);

  // Returns the page for reading. kCorrupt when it fails its checks or lies past the end.
  Status Get(uint32_t pgno, Page** out);
  // Returns a page that may be changed. When pgno belongs to the durable state, the page is
  // copied to a fresh number (the old one is freed at the next checkpoint); *out->pgno tells.
  Status Writable(uint32_t pgno, Page** out);
  // Returns a zeroed fresh page of the given type.
  Status Allocate(uint8_t type, Page** out);
  // Gives a page back: at once if fresh, after the next checkpoint otherwise.
  void Free(uint32_t pgno);

  // Takes count contiguous fresh pages from the end of the file (used for the log extent).
  uint32_t AllocateExtent(uint32_t count);

  // Writes every dirty page (sorted by number) and marks it clean.
  Status WriteDirty();
  // Evicts least recently used pages until the cache fits its capacity, spilling dirty ones,
  // and gives the memory of pages it no longer needs back.
  Status Trim();
  // Memory of the open file held outside the cache (the writes since the last checkpoint):
  // the cache gives way to it, down to a sixteenth of its capacity, so the two together stay
  // near the capacity.
  void Reserve(size_t bytes) { reserved_ = bytes; }

  // After a durable checkpoint: every page is ordinary durable state now, and free (the set
  // the checkpoint recorded) is what may be reused.
  void CheckpointDone(std::set<uint32_t> free);

  // The free set a checkpoint records: reusable pages plus pages freed since the last one.
  std::set<uint32_t> FreeSetForCheckpoint() const;

  // Right after a checkpoint: drops the free pages that end the file from the free set and the
  // page count, so the file can be cut there once a meta page says so.
  void DropFreeTail();

  // Changes whenever a page may change content or number (every Writable, Allocate, Free and
  // Reset); positions remembered in tree pages stay valid while it stays the same.
  uint64_t Version() const { return version_; }

  uint32_t PageCount() const { return npages_; }
  void SetPageCount(uint32_t n) { npages_ = n; }
  size_t DirtyCount() const { return dirty_; }
  File* file() const { return file_; }

  // Seals a page for writing: page number and CRC.
  static void Seal(uint32_t pgno, uint8_t* data);
  // Checks a page read from disk. kCorrupt when the CRC or page number disagree.
  static Status Check(uint32_t pgno, const uint8_t* data);

 private:
  bool IsFresh(uint32_t pgno) const { return pgno >= baseNpages_ || freshFromFree_.count(pgno); }
  Page* NewPage(uint32_t pgno);
  // Pages the cache may hold now: its capacity less the memory reserved.
  size_t Limit() const;
  // Check, plus the node layout of tree pages.
  static Status Checked(uint32_t pgno, const uint8_t* data);
  // Reads page pgno into p together with the pages after it (to kReadAhead in all); those
  // that are not cached and pass their checks are cached too.
  Status ReadAhead(uint32_t pgno, Page* p);
  void Touch(Page* p);
  void Unlink(Page* p);
  void PushFront(Page* p);
  void Evict(Page* p);
  Status WritePages(std::vector<Page*>& pages);

  File* file_;
  size_t capacity_;
  size_t reserved_ = 0;
  PageMap pages_;
  std::vector<std::unique_ptr<Page>> spare_;  // pages allocated and not in use
  static constexpr uint32_t kReadAhead = 16;  // pages read in one call by a forward walk
  // Whether reading ahead pays: of the pages it brought in lately, how many were asked for
  // before they left the cache. Both halve as they grow, so the figure follows the walk now
  // running.
  bool AheadPays();
  uint32_t aheadRead_ = 0, aheadUsed_ = 0;
  uint32_t aheadSkipped_ = 0;                  // near misses read alone since the last read-ahead
  uint32_t lastMiss_ = 0;                      // the page of the last miss
  std::vector<uint8_t> ahead_;                 // what one read-ahead call read
  uint64_t tick_ = 0;
  uint64_t version_ = 0;
  Page* head_ = nullptr;
  Page* tail_ = nullptr;
  size_t dirty_ = 0;
  uint32_t npages_ = 0;
  uint32_t baseNpages_ = 0;                     // page count of the durable checkpoint
  std::set<uint32_t> free_;                     // reusable now
  std::set<uint32_t> pending_;                  // durable pages freed since the checkpoint
  std::unordered_set<uint32_t> freshFromFree_;  // free pages taken since the checkpoint
};

}  // namespace rm

#endif
