// B+tree operations. A change rewrites the leaf and then walks back up the remembered path,
// making each parent writable (copy-on-write) to point at its new child, to take a separator
// when the child split, and to keep the count of entries under each child exact. A leaf that
// empties is removed from its parent, one left under a quarter full joins a neighbour when both
// fit; a root branch left with one child gives way to that child. Nodes split by bytes; a split at
// the right edge of the tree (ids and codes that only grow) leaves the left node full.
#include "recman/btree.h"

#include <cstring>
#include <vector>

#include "recman/node.h"

namespace rm {

namespace node {

Status Validate(const uint8_t* d) {
  if (!IsLeaf(d) && !IsBranch(d)) return kCorrupt;
  int n = Count(d);
  size_t ds = DataStart(d);
  if (Slots(d) + 2 * size_t(n) > ds || ds > kPageSize) return kCorrupt;
  // An emptied leaf is freed, never written: a leaf without cells would hide its neighbours'
  // keys from a descent that lands in it.
  if (IsLeaf(d) && n == 0) return kCorrupt;
  for (int i = 0; i < n; ++i) {
    size_t off = Get16(d + Slots(d) + 2 * i);
    if (off < ds || off + CellHead(d) > kPageSize) return kCorrupt;
    if (off + CellSize(d, d + off) > kPageSize) return kCorrupt;
  }
  return kOk;
}

}  // namespace node

namespace {

using node::Cell;
using node::CellSize;
using node::Count;
using node::DataStart;

int Compare(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Number of keys < target (upper = false) or <= target (upper = true).
int Bound(const uint8_t* d, std::string_view target, bool upper) {
  int lo = 0, hi = Count(d);
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c = Compare(node::Key(d, mid), target);
    if (c < 0 || (upper && c == 0))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

std::string LeafCell(std::string_view key, std::string_view value) {
  std::string c(4, '\0');
  Put16(reinterpret_cast<uint8_t*>(c.data()), uint16_t(key.size()));
  Put16(reinterpret_cast<uint8_t*>(c.data()) + 2, uint16_t(value.size()));
  c.append(key);
  c.append(value);
  return c;
}

std::string BranchCell(std::string_view key, uint32_t child, uint64_t entries) {
  std::string c(14, '\0');
  Put16(reinterpret_cast<uint8_t*>(c.data()), uint16_t(key.size()));
  Put32(reinterpret_cast<uint8_t*>(c.data()) + 2, child);
  Put64(reinterpret_cast<uint8_t*>(c.data()) + 6, entries);
  c.append(key);
  return c;
}

// Where the entry count of child i of a counted branch is kept.
uint8_t* ChildCountAt(uint8_t* d, int i) {
  return i == 0 ? d + kNodeLeftCount : d + Get16(d + kNodeCountedSlots + 2 * (i - 1)) + 6;
}

// Entries under a node: its cells (leaf) or the sum of its children's counts.
uint64_t Total(const uint8_t* d) {
  if (node::IsLeaf(d)) return uint64_t(Count(d));
  uint64_t sum = 0;
  for (int i = 0, n = Count(d); i <= n; ++i) sum += node::ChildCount(d, i);
  return sum;
}

std::vector<std::string> Cells(const uint8_t* d) {
  std::vector<std::string> out;
  int n = Count(d);
  out.reserve(n + 1);
  for (int i = 0; i < n; ++i) {
    const uint8_t* c = Cell(d, i);
    out.emplace_back(reinterpret_cast<const char*>(c), CellSize(d, c));
  }
  return out;
}

// Lays cells [from, to) out in d, keeping its type and (for branches) its first child and
// that child's count.
void Rebuild(uint8_t* d, const std::vector<std::string>& cells, size_t from, size_t to) {
  uint8_t type = d[kOffType];
  uint32_t left = Get32(d + kNodeLeftChild);
  uint64_t leftCount = node::IsCounted(d) ? Get64(d + kNodeLeftCount) : 0;
  std::memset(d, 0, kPageSize);
  d[kOffType] = type;
  Put32(d + kNodeLeftChild, left);
  if (node::IsCounted(d)) Put64(d + kNodeLeftCount, leftCount);
  size_t ds = kPageSize, slots = node::Slots(d);
  for (size_t i = from; i < to; ++i) {
    ds -= cells[i].size();
    std::memcpy(d + ds, cells[i].data(), cells[i].size());
    Put16(d + slots + 2 * (i - from), uint16_t(ds));
  }
  Put16(d + kNodeCount, uint16_t(to - from));
  Put16(d + kNodeDataStart, uint16_t(ds == kPageSize ? 0 : ds));
}

size_t LiveBytes(const uint8_t* d) {
  size_t sum = 0;
  for (int i = 0, n = Count(d); i < n; ++i) sum += CellSize(d, Cell(d, i));
  return sum;
}

// Bytes a node would need if laid out afresh: header, slots and cells.
size_t UsedBytes(const uint8_t* d) { return node::Slots(d) + 2 * size_t(Count(d)) + LiveBytes(d); }

// Inserts a cell at position pos when it fits (compacting if need be). False when full.
bool InsertCell(uint8_t* d, int pos, std::string_view cell) {
  int n = Count(d);
  size_t need = node::Slots(d) + 2 * size_t(n + 1) + cell.size();
  if (DataStart(d) < need) {
    if (need + LiveBytes(d) > kPageSize) return false;
    std::vector<std::string> cells = Cells(d);
    Rebuild(d, cells, 0, cells.size());
  }
  size_t ds = DataStart(d) - cell.size();
  std::memcpy(d + ds, cell.data(), cell.size());
  uint8_t* slots = d + node::Slots(d);
  std::memmove(slots + 2 * (pos + 1), slots + 2 * pos, 2 * size_t(n - pos));
  Put16(slots + 2 * pos, uint16_t(ds));
  Put16(d + kNodeCount, uint16_t(n + 1));
  Put16(d + kNodeDataStart, uint16_t(ds));
  return true;
}

void RemoveCell(uint8_t* d, int pos) {
  int n = Count(d);
  uint8_t* slots = d + node::Slots(d);
  std::memmove(slots + 2 * pos, slots + 2 * (pos + 1), 2 * size_t(n - pos - 1));
  Put16(d + kNodeCount, uint16_t(n - 1));
}

void SetChild(uint8_t* d, int i, uint32_t child) {
  if (i == 0)
    Put32(d + kNodeLeftChild, child);
  else
    Put32(d + Get16(d + node::Slots(d) + 2 * (i - 1)) + 2, child);
}

// Picks the first index of the right half: by bytes, or only the last cell at the right edge.
size_t SplitPoint(const std::vector<std::string>& cells, bool rightEdge, bool branch) {
  size_t n = cells.size();
  if (rightEdge) return n - 1;
  size_t total = 0;
  for (const auto& c : cells) total += c.size() + 2;
  size_t acc = 0, m = 0;
  while (m < n - 1 && acc + cells[m].size() + 2 <= total / 2) acc += cells[m++].size() + 2;
  if (m == 0) m = 1;
  if (branch && m >= n - 1) m = n - 2 < 1 ? 1 : n - 2;
  return m;
}

}  // namespace

Status BTree::Descend(std::string_view key, bool branchUpper, bool leafUpper, Level* path,
                      int* depth) {
  uint32_t pgno = *root_;
  int d = 0;
  for (;;) {
    if (d >= kMaxDepth) return kCorrupt;
    Page* p;
    Status s = pager_->Get(pgno, &p);
    if (s != kOk) return s;
    if (node::IsLeaf(p->data)) {
      path[d++] = {pgno, Bound(p->data, key, leafUpper)};
      *depth = d;
      return kOk;
    }
    if (!node::IsBranch(p->data)) return kCorrupt;
    int idx = Bound(p->data, key, branchUpper);
    path[d++] = {pgno, idx};
    pgno = node::Child(p->data, idx);
  }
}

// Follows first (or last) children from pgno down to a leaf, filling path from depth on.
Status BTree::Edge(uint32_t pgno, bool right, Level* path, int depth, int* outDepth) {
  for (;;) {
    if (depth >= kMaxDepth) return kCorrupt;
    Page* p;
    Status s = pager_->Get(pgno, &p);
    if (s != kOk) return s;
    int n = Count(p->data);
    if (node::IsLeaf(p->data)) {
      if (n == 0) return kCorrupt;  // only an empty tree has an empty leaf, and it has no root
      path[depth++] = {pgno, right ? n - 1 : 0};
      *outDepth = depth;
      return kOk;
    }
    if (!node::IsBranch(p->data)) return kCorrupt;
    int idx = right ? n : 0;
    path[depth++] = {pgno, idx};
    pgno = node::Child(p->data, idx);
  }
}

// Moves path to the neighbouring leaf. *leaf is null when there is none.
Status BTree::Step(Level* path, int depth, bool forward, Page** leaf) {
  *leaf = nullptr;
  for (int l = depth - 2; l >= 0; --l) {
    Page* p;
    Status s = pager_->Get(path[l].pgno, &p);
    if (s != kOk) return s;
    int n = Count(p->data);
    if (forward ? path[l].idx < n : path[l].idx > 0) {
      path[l].idx += forward ? 1 : -1;
      int d;
      s = Edge(node::Child(p->data, path[l].idx), !forward, path, l + 1, &d);
      if (s != kOk) return s;
      return pager_->Get(path[d - 1].pgno, leaf);
    }
  }
  return kOk;
}

Status BTree::Find(Seek mode, std::string_view target, std::string* key, std::string* value,
                   bool* found, TreePosition* at) {
  *found = false;
  if (*root_ == 0) return kOk;
  Level path[kMaxDepth];
  int depth = 0;
  Status s;
  switch (mode) {
    case Seek::kFirst: s = Edge(*root_, false, path, 0, &depth); break;
    case Seek::kLast: s = Edge(*root_, true, path, 0, &depth); break;
    case Seek::kGreaterEqual: s = Descend(target, true, false, path, &depth); break;
    case Seek::kGreater: s = Descend(target, true, true, path, &depth); break;
    case Seek::kLess: s = Descend(target, false, false, path, &depth); break;
    default: return kBadOperation;
  }
  if (s != kOk) return s;
  Page* leaf;
  s = pager_->Get(path[depth - 1].pgno, &leaf);
  if (s != kOk) return s;
  int pos = path[depth - 1].idx;
  if (mode == Seek::kLess) --pos;
  if (pos >= Count(leaf->data)) {
    s = Step(path, depth, true, &leaf);
    if (s != kOk || !leaf) return s;
    pos = 0;
  } else if (pos < 0) {
    s = Step(path, depth, false, &leaf);
    if (s != kOk || !leaf) return s;
    pos = Count(leaf->data) - 1;
  }
  if (key) key->assign(node::Key(leaf->data, pos));
  if (value) value->assign(node::Value(leaf->data, pos));
  if (at) *at = {leaf->pgno, pos, pager_->Version()};
  *found = true;
  return kOk;
}

Status BTree::StepInLeaf(TreePosition* at, std::string_view current, bool forward, std::string* key,
                         bool* stepped) {
  *stepped = false;
  if (at->idx < 0 || at->version != pager_->Version()) return kOk;
  Page* leaf;
  Status s = pager_->Get(at->leaf, &leaf);
  if (s != kOk) return s;
  int n = Count(leaf->data), next = at->idx + (forward ? 1 : -1);
  if (!node::IsLeaf(leaf->data) || at->idx >= n || node::Key(leaf->data, at->idx) != current)
    return kOk;
  if (next < 0 || next >= n) return kOk;
  key->assign(node::Key(leaf->data, next));
  at->idx = next;
  *stepped = true;
  return kOk;
}

Status BTree::Get(std::string_view key, std::string* value, bool* found) {
  std::string_view view;
  Status s = GetView(key, &view, found);
  if (s == kOk && *found && value) value->assign(view);
  return s;
}

Status BTree::GetView(std::string_view key, std::string_view* value, bool* found) {
  *found = false;
  if (*root_ == 0) return kOk;
  Level path[kMaxDepth];
  int depth;
  Status s = Descend(key, true, false, path, &depth);
  if (s != kOk) return s;
  Page* leaf;
  s = pager_->Get(path[depth - 1].pgno, &leaf);
  if (s != kOk) return s;
  int pos = path[depth - 1].idx;
  if (pos < Count(leaf->data) && node::Key(leaf->data, pos) == key) {
    *value = node::Value(leaf->data, pos);
    *found = true;
  }
  return kOk;
}

Status BTree::Put(std::string_view key, std::string_view value) {
  if (key.size() > kMaxKey || value.size() > kMaxValue) return kBadRecordLength;
  std::string cell = LeafCell(key, value);
  Page* p;
  Status s;
  if (*root_ == 0) {
    s = pager_->Allocate(kPageLeaf, &p);
    if (s != kOk) return s;
    InsertCell(p->data, 0, cell);
    *root_ = p->pgno;
    return kOk;
  }
  Level path[kMaxDepth];
  int depth;
  s = Descend(key, true, false, path, &depth);
  if (s != kOk) return s;
  s = pager_->Writable(path[depth - 1].pgno, &p);
  if (s != kOk) return s;
  int pos = path[depth - 1].idx;
  int64_t added = 1;
  if (pos < Count(p->data) && node::Key(p->data, pos) == key) {
    RemoveCell(p->data, pos);
    added = 0;
  }
  if (InsertCell(p->data, pos, cell))
    return Propagate(path, depth - 1, p->pgno, added, nullptr, 0, 0, 0);

  bool edge = pos == Count(p->data);
  for (int l = 0; l < depth - 1 && edge; ++l) {
    Page* b;
    if ((s = pager_->Get(path[l].pgno, &b)) != kOk) return s;
    edge = path[l].idx == Count(b->data);
  }
  std::vector<std::string> cells = Cells(p->data);
  cells.insert(cells.begin() + pos, cell);
  size_t m = SplitPoint(cells, edge, false);
  Page* right;
  if ((s = pager_->Allocate(kPageLeaf, &right)) != kOk) return s;
  Rebuild(p->data, cells, 0, m);
  Rebuild(right->data, cells, m, cells.size());
  std::string sep(node::Key(right->data, 0));
  return Propagate(path, depth - 1, p->pgno, added, &sep, right->pgno, uint64_t(Count(p->data)),
                   uint64_t(Count(right->data)));
}

// Fixes the branch levels [0, levels) of path after their child at level `levels` became
// newChild, the subtree holding `delta` more entries than before. With a new right sibling
// `right` whose first key is *sep, newChild holds leftTotal entries and right rightTotal.
Status BTree::Propagate(Level* path, int levels, uint32_t newChild, int64_t delta, std::string* sep,
                        uint32_t right, uint64_t leftTotal, uint64_t rightTotal) {
  std::string carry;
  for (int l = levels - 1; l >= 0; --l) {
    if (newChild == path[l + 1].pgno && !sep && delta == 0) return kOk;
    Page* b;
    Status s = pager_->Writable(path[l].pgno, &b);
    if (s != kOk) return s;
    if (!node::IsCounted(b->data)) return kCorrupt;  // files are upgraded before any write
    int idx = path[l].idx;
    SetChild(b->data, idx, newChild);
    newChild = b->pgno;
    uint8_t* count = ChildCountAt(b->data, idx);
    if (!sep) {
      Put64(count, Get64(count) + uint64_t(delta));
      continue;
    }
    Put64(count, leftTotal);
    std::string cell = BranchCell(*sep, right, rightTotal);
    if (InsertCell(b->data, idx, cell)) {
      sep = nullptr;
      continue;
    }
    bool edge = idx == Count(b->data);
    for (int k = 0; k < l && edge; ++k) {
      Page* a;
      if ((s = pager_->Get(path[k].pgno, &a)) != kOk) return s;
      edge = path[k].idx == Count(a->data);
    }
    std::vector<std::string> cells = Cells(b->data);
    cells.insert(cells.begin() + idx, cell);
    size_t m = SplitPoint(cells, edge, true);
    Page* r;
    if ((s = pager_->Allocate(kPageCountedBranch, &r)) != kOk) return s;
    const uint8_t* mid = reinterpret_cast<const uint8_t*>(cells[m].data());
    carry.assign(cells[m].data() + 14, Get16(mid));
    Put32(r->data + kNodeLeftChild, Get32(mid + 2));
    Put64(r->data + kNodeLeftCount, Get64(mid + 6));
    Rebuild(b->data, cells, 0, m);
    Rebuild(r->data, cells, m + 1, cells.size());
    leftTotal = Total(b->data);
    rightTotal = Total(r->data);
    sep = &carry;
    right = r->pgno;
  }
  if (sep) {
    Page* root;
    Status s = pager_->Allocate(kPageCountedBranch, &root);
    if (s != kOk) return s;
    Put32(root->data + kNodeLeftChild, newChild);
    Put64(root->data + kNodeLeftCount, leftTotal);
    InsertCell(root->data, 0, BranchCell(*sep, right, rightTotal));
    newChild = root->pgno;
  }
  *root_ = newChild;
  return kOk;
}

Status BTree::Erase(std::string_view key, bool* found) {
  *found = false;
  if (*root_ == 0) return kOk;
  Level path[kMaxDepth];
  int depth;
  Status s = Descend(key, true, false, path, &depth);
  if (s != kOk) return s;
  Page* p;
  if ((s = pager_->Get(path[depth - 1].pgno, &p)) != kOk) return s;
  int pos = path[depth - 1].idx;
  if (pos >= Count(p->data) || node::Key(p->data, pos) != key) return kOk;
  *found = true;
  if ((s = pager_->Writable(path[depth - 1].pgno, &p)) != kOk) return s;
  RemoveCell(p->data, pos);
  if (Count(p->data) > 0) {
    bool merged = false;
    if (depth >= 2 && UsedBytes(p->data) < kPageSize / 4 &&
        (s = MergeLeaf(path, depth, p, &merged)) != kOk)
      return s;
    if (!merged) s = Propagate(path, depth - 1, p->pgno, -1, nullptr, 0, 0, 0);
  } else {
    // Remove the emptied node from its parent, climbing while parents empty too.
    pager_->Free(p->pgno);
    int l = depth - 2;
    for (; l >= 0; --l) {
      Page* b;
      if ((s = pager_->Get(path[l].pgno, &b)) != kOk) return s;
      if (Count(b->data) == 0) {
        pager_->Free(b->pgno);
        continue;
      }
      if ((s = pager_->Writable(path[l].pgno, &b)) != kOk) return s;
      if (!node::IsCounted(b->data)) return kCorrupt;
      int idx = path[l].idx;
      if (idx == 0) {
        Put32(b->data + kNodeLeftChild, node::Child(b->data, 1));
        Put64(b->data + kNodeLeftCount, node::ChildCount(b->data, 1));
        RemoveCell(b->data, 0);
      } else {
        RemoveCell(b->data, idx - 1);
      }
      s = Propagate(path, l, b->pgno, -1, nullptr, 0, 0, 0);
      break;
    }
    if (l < 0) *root_ = 0;
  }
  if (s != kOk) return s;
  // A root branch with a single child hands the root to it.
  while (*root_) {
    Page* r;
    if ((s = pager_->Get(*root_, &r)) != kOk) return s;
    if (node::IsLeaf(r->data) || Count(r->data) > 0) break;
    uint32_t child = node::Child(r->data, 0);
    pager_->Free(*root_);
    *root_ = child;
  }
  return kOk;
}

// A leaf left under a quarter full joins a neighbour under the same parent when the two fit in
// three quarters of a page, so scattered deletes do not leave the tree a trail of sparse
// leaves. The joined leaf keeps the left one's place; the right one's page is freed and its
// separator leaves the parent.
Status BTree::MergeLeaf(Level* path, int depth, Page* leaf, bool* merged) {
  *merged = false;
  const Level& up = path[depth - 2];
  Page* b;
  Status s = pager_->Get(up.pgno, &b);
  if (s != kOk) return s;
  int j = up.idx, other = j < Count(b->data) ? j + 1 : j - 1;
  if (other < 0) return kOk;  // an only child
  uint32_t leafNo = leaf->pgno, otherNo = node::Child(b->data, other);
  Page* sib;
  if ((s = pager_->Get(otherNo, &sib)) != kOk) return s;
  if (!node::IsLeaf(sib->data)) return kCorrupt;  // leaves all sit at one depth
  if (UsedBytes(leaf->data) + UsedBytes(sib->data) - kNodeSlots > kPageSize * 3 / 4) return kOk;
  int left = j < other ? j : other;
  std::vector<std::string> cells = Cells(left == j ? leaf->data : sib->data);
  std::vector<std::string> right = Cells(left == j ? sib->data : leaf->data);
  cells.insert(cells.end(), right.begin(), right.end());
  Page* joined;
  if ((s = pager_->Writable(left == j ? leafNo : otherNo, &joined)) != kOk) return s;
  Rebuild(joined->data, cells, 0, cells.size());
  uint32_t joinedNo = joined->pgno;
  pager_->Free(left == j ? otherNo : leafNo);
  if ((s = pager_->Writable(up.pgno, &b)) != kOk) return s;
  if (!node::IsCounted(b->data)) return kCorrupt;
  RemoveCell(b->data, left);  // the separator in front of the right leaf, with its pointer
  SetChild(b->data, left, joinedNo);
  Put64(ChildCountAt(b->data, left), uint64_t(cells.size()));
  *merged = true;
  return Propagate(path, depth - 2, b->pgno, -1, nullptr, 0, 0, 0);
}

// The node at pgno, depth levels below the root, for a descent by entry counts.
Status BTree::CountedNode(uint32_t pgno, int depth, const uint8_t** out) {
  if (depth >= kMaxDepth) return kCorrupt;
  Page* p;
  Status s = pager_->Get(pgno, &p);
  if (s != kOk) return s;
  *out = p->data;
  if (node::IsLeaf(p->data) || node::IsCounted(p->data)) return kOk;
  return node::IsBranch(p->data) ? kUnsupportedFormat : kCorrupt;
}

Status BTree::Rank(std::string_view key, uint64_t* below, bool* found) {
  *below = 0;
  *found = false;
  uint32_t pgno = *root_;
  for (int d = 0; pgno; ++d) {
    const uint8_t* n;
    if (Status s = CountedNode(pgno, d, &n)) return s;
    if (node::IsLeaf(n)) {
      int pos = Bound(n, key, false);
      *below += uint64_t(pos);
      *found = pos < Count(n) && node::Key(n, pos) == key;
      return kOk;
    }
    int idx = Bound(n, key, true);  // the child that holds key, as Descend picks it
    for (int i = 0; i < idx; ++i) *below += node::ChildCount(n, i);
    pgno = node::Child(n, idx);
  }
  return kOk;
}

Status BTree::Select(uint64_t k, std::string* key, bool* found, TreePosition* at) {
  *found = false;
  uint32_t pgno = *root_;
  for (int d = 0; pgno; ++d) {
    const uint8_t* n;
    if (Status s = CountedNode(pgno, d, &n)) return s;
    int cells = Count(n);
    if (node::IsLeaf(n)) {
      // Below the root the parent's count promised this many entries.
      if (k >= uint64_t(cells)) return d == 0 ? kOk : kCorrupt;
      key->assign(node::Key(n, int(k)));
      if (at) *at = {pgno, int(k), pager_->Version()};
      *found = true;
      return kOk;
    }
    int i = 0;
    for (; i <= cells; ++i) {
      uint64_t under = node::ChildCount(n, i);
      if (k < under) break;
      k -= under;
    }
    if (i > cells) return d == 0 ? kOk : kCorrupt;
    pgno = node::Child(n, i);
  }
  return kOk;
}

// A node of the tree being recounted, as its parent is to point at it: the key its entries
// start at (unused for the parent's first child), its page and its entries.
struct BTree::Piece {
  std::string sep;
  uint32_t pgno;
  uint64_t entries;
};

Status BTree::Recount() {
  if (*root_ == 0) return kOk;
  std::vector<Piece> top;
  Status s = RecountNode(*root_, 0, &top);
  // Pieces that no longer fit one page get a level of their own above them.
  while (s == kOk && top.size() > 1) {
    std::vector<Piece> up;
    s = PackBranches(0, top, &up);
    top = std::move(up);
  }
  if (s == kOk) *root_ = top[0].pgno;
  return s;
}

// Rewrites the subtree at pgno with counted branches; out receives the nodes that now stand
// where it stood (several when a rewritten branch, its cells longer by their counts, needed
// more than one page).
Status BTree::RecountNode(uint32_t pgno, int depth, std::vector<Piece>* out) {
  if (depth >= kMaxDepth) return kCorrupt;
  Page* p;
  Status s = pager_->Get(pgno, &p);
  if (s != kOk) return s;
  if (node::IsLeaf(p->data)) {
    out->push_back({{}, pgno, uint64_t(Count(p->data))});
    return pager_->Trim();  // a whole tree is read through the bounded cache
  }
  if (p->data[kOffType] != kPageBranch) return kCorrupt;  // already counted: not format 2
  int n = Count(p->data);
  std::vector<uint32_t> kids;
  std::vector<std::string> seps;
  for (int i = 0; i <= n; ++i) kids.push_back(node::Child(p->data, i));
  for (int i = 0; i < n; ++i) seps.emplace_back(node::Key(p->data, i));
  std::vector<Piece> pieces;
  for (int i = 0; i <= n; ++i) {
    size_t first = pieces.size();
    if ((s = RecountNode(kids[size_t(i)], depth + 1, &pieces)) != kOk) return s;
    if (i > 0) pieces[first].sep = seps[size_t(i - 1)];
  }
  return PackBranches(pgno, pieces, out);
}

// Lays pieces out as counted branches, as many as they need, in even shares so that none is
// left nearly empty (the first one in place of page `reuse` when that is not 0), and lists
// those branches in out.
Status BTree::PackBranches(uint32_t reuse, const std::vector<Piece>& pieces,
                           std::vector<Piece>* out) {
  size_t total = 0;
  for (size_t i = 1; i < pieces.size(); ++i) total += 14 + pieces[i].sep.size() + 2;
  size_t room = kPageSize - kNodeCountedSlots;
  size_t pages = (total + room - 1) / room, share = pages > 1 ? total / pages : room;
  size_t i = 0, made = 0;
  while (i < pieces.size()) {
    Page* b;
    Status s = reuse ? pager_->Writable(reuse, &b) : pager_->Allocate(kPageCountedBranch, &b);
    if (s != kOk) return s;
    reuse = 0;
    std::memset(b->data, 0, kPageSize);
    b->data[kOffType] = kPageCountedBranch;
    Put32(b->data + kNodeLeftChild, pieces[i].pgno);
    Put64(b->data + kNodeLeftCount, pieces[i].entries);
    Piece node{pieces[i].sep, b->pgno, pieces[i].entries};
    size_t used = 0;
    int pos = 0;
    bool last = ++made >= pages;  // the last page takes what is left
    for (++i; i < pieces.size() && (used < share || last); ++i, ++pos) {
      std::string cell = BranchCell(pieces[i].sep, pieces[i].pgno, pieces[i].entries);
      if (used + cell.size() + 2 > room) break;
      used += cell.size() + 2;
      InsertCell(b->data, pos, cell);
      node.entries += pieces[i].entries;
    }
    out->push_back(std::move(node));
  }
  return kOk;
}

}  // namespace rm
