// A copy-on-write B+tree of byte-string keys (ordered by memcmp) and byte-string values, kept
// in pager pages. Every record tree and key tree of a file is one of these; the caller keeps
// the root page number (0 = empty tree) and stores it at checkpoints.
#ifndef RECMAN_BTREE_H
#define RECMAN_BTREE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recman/pager.h"

namespace rm {

enum class Seek {
  kFirst,         // smallest key
  kLast,          // largest key
  kGreaterEqual,  // smallest key >= target
  kGreater,       // smallest key > target
  kLess,          // largest key < target
};

// Where a Find left off: the leaf and cell of the entry it returned, and the pager version
// then. Next/Previous start from here instead of seeking again while the version holds.
struct TreePosition {
  uint32_t leaf = 0;
  int idx = -1;
  uint64_t version = 0;
};

class BTree {
 public:
  // Longest key and value a tree cell may carry; callers keep below these.
  static constexpr size_t kMaxKey = 300;
  static constexpr size_t kMaxValue = 1000;

  BTree(Pager* pager, uint32_t* root) : pager_(pager), root_(root) {}

  // Stores key -> value, replacing the value when the key is present.
  Status Put(std::string_view key, std::string_view value);
  // Removes key; *found tells whether it was there.
  Status Erase(std::string_view key, bool* found);
  // Looks key up exactly; *found false when absent.
  Status Get(std::string_view key, std::string* value, bool* found);
  // The same, with *value pointing into the cached leaf: valid until the next pager call.
  Status GetView(std::string_view key, std::string_view* value, bool* found);
  // Positions by mode relative to target (ignored for kFirst/kLast) and copies out the entry.
  // *found false when no entry qualifies.
  Status Find(Seek mode, std::string_view target, std::string* key, std::string* value, bool* found,
              TreePosition* at = nullptr);
  // Steps from *at (left by Find or by this call, holding the key `current`) to the next or
  // previous key in the same leaf. *stepped false when the position is stale or at the leaf's
  // edge: the caller then seeks with Find.
  Status StepInLeaf(TreePosition* at, std::string_view current, bool forward, std::string* key,
                    bool* stepped);

  // Entries below key in *below, and whether key itself is there; O(log n) through the entry
  // counts of the branches. kUnsupportedFormat on a branch of a file not yet upgraded.
  Status Rank(std::string_view key, uint64_t* below, bool* found);
  // The entry at ordinal k (0 for the first) into *key, positioned like Find; *found false
  // when the tree has no more than k entries.
  Status Select(uint64_t k, std::string* key, bool* found, TreePosition* at = nullptr);
  // Rewrites every branch of a format 2 tree as a counted branch (copy-on-write, like any
  // change), reading every node once.
  Status Recount();

 private:
  static constexpr int kMaxDepth = 32;
  struct Level {
    uint32_t pgno;
    int idx;  // child taken (branches) or cell position (leaf)
  };
  Status Descend(std::string_view key, bool branchUpper, bool leafUpper, Level* path, int* depth);
  Status Edge(uint32_t pgno, bool right, Level* path, int depth, int* outDepth);
  Status Step(Level* path, int depth, bool forward, Page** leaf);
  Status Propagate(Level* path, int levels, uint32_t newChild, int64_t delta, std::string* sep,
                   uint32_t right, uint64_t leftTotal, uint64_t rightTotal);
  Status CountedNode(uint32_t pgno, int depth, const uint8_t** out);
  struct Piece;
  Status RecountNode(uint32_t pgno, int depth, std::vector<Piece>* out);
  Status PackBranches(uint32_t reuse, const std::vector<Piece>& pieces, std::vector<Piece>* out);
  Status MergeLeaf(Level* path, int depth, Page* leaf, bool* merged);

  Pager* pager_;
  uint32_t* root_;
};

}  // namespace rm

#endif
