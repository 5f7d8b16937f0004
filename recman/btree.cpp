// B+tree operations. A change rewrites the leaf and then walks back up the remembered path,
// making each parent writable (copy-on-write) to point at its new child and to take a
// separator when the child split. A leaf that empties is removed from its parent, one left
// under a quarter full joins a neighbour when both fit; a root branch left with one child
// gives way to that child. Nodes split by bytes; a split at the
// right edge of the tree (ids and codes that only grow) leaves the left node full.
#include "recman/btree.h"

#include <cstring>
#include <vector>

#include "recman/node.h"

namespace rm {

namespace node {

Status Validate(const uint8_t* d) {
  if (d[kOffType] != kPageLeaf && d[kOffType] != kPageBranch) return kCorrupt;
  int n = Count(d);
  size_t ds = DataStart(d);
  if (kNodeSlots + 2 * size_t(n) > ds || ds > kPageSize) return kCorrupt;
  // An emptied leaf is freed, never written: a leaf without cells would hide its neighbours'
  // keys from a descent that lands in it.
  if (IsLeaf(d) && n == 0) return kCorrupt;
  for (int i = 0; i < n; ++i) {
    size_t off = Get16(d + kNodeSlots + 2 * i);
    size_t head = IsLeaf(d) ? 4 : 6;
    if (off < ds || off + head > kPageSize) return kCorrupt;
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

std::string BranchCell(std::string_view key, uint32_t child) {
  std::string c(6, '\0');
  Put16(reinterpret_cast<uint8_t*>(c.data()), uint16_t(key.size()));
  Put32(reinterpret_cast<uint8_t*>(c.data()) + 2, child);
  c.append(key);
  return c;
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

// Lays cells [from, to) out in d, keeping its type and (for branches) its first child.
void Rebuild(uint8_t* d, const std::vector<std::string>& cells, size_t from, size_t to) {
  uint8_t type = d[kOffType];
  uint32_t left = Get32(d + kNodeLeftChild);
  std::memset(d, 0, kPageSize);
  d[kOffType] = type;
  Put32(d + kNodeLeftChild, left);
  size_t ds = kPageSize;
  for (size_t i = from; i < to; ++i) {
    ds -= cells[i].size();
    std::memcpy(d + ds, cells[i].data(), cells[i].size());
    Put16(d + kNodeSlots + 2 * (i - from), uint16_t(ds));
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
size_t UsedBytes(const uint8_t* d) { return kNodeSlots + 2 * size_t(Count(d)) + LiveBytes(d); }

// Inserts a cell at position pos when it fits (compacting if need be). False when full.
bool InsertCell(uint8_t* d, int pos, std::string_view cell) {
  int n = Count(d);
  size_t need = kNodeSlots + 2 * size_t(n + 1) + cell.size();
  if (DataStart(d) < need) {
    if (need + LiveBytes(d) > kPageSize) return false;
    std::vector<std::string> cells = Cells(d);
    Rebuild(d, cells, 0, cells.size());
  }
  size_t ds = DataStart(d) - cell.size();
  std::memcpy(d + ds, cell.data(), cell.size());
  uint8_t* slots = d + kNodeSlots;
  std::memmove(slots + 2 * (pos + 1), slots + 2 * pos, 2 * size_t(n - pos));
  Put16(slots + 2 * pos, uint16_t(ds));
  Put16(d + kNodeCount, uint16_t(n + 1));
  Put16(d + kNodeDataStart, uint16_t(ds));
  return true;
}

void RemoveCell(uint8_t* d, int pos) {
  int n = Count(d);
  uint8_t* slots = d + kNodeSlots;
  std::memmove(slots + 2 * pos, slots + 2 * (pos + 1), 2 * size_t(n - pos - 1));
  Put16(d + kNodeCount, uint16_t(n - 1));
}

void SetChild(uint8_t* d, int i, uint32_t child) {
  if (i == 0)
    Put32(d + kNodeLeftChild, child);
  else
    Put32(d + Get16(d + kNodeSlots + 2 * (i - 1)) + 2, child);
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
    if (p->data[kOffType] != kPageBranch) return kCorrupt;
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
    if (p->data[kOffType] != kPageBranch) return kCorrupt;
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
  if (pos < Count(p->data) && node::Key(p->data, pos) == key) RemoveCell(p->data, pos);
  if (InsertCell(p->data, pos, cell)) return Propagate(path, depth - 1, p->pgno, nullptr, 0);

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
  return Propagate(path, depth - 1, p->pgno, &sep, right->pgno);
}

// Fixes the branch levels [0, levels) of path after their child at level `levels` became
// newChild, optionally with a new right sibling `right` whose first key is *sep.
Status BTree::Propagate(Level* path, int levels, uint32_t newChild, std::string* sep,
                        uint32_t right) {
  std::string carry;
  for (int l = levels - 1; l >= 0; --l) {
    if (newChild == path[l + 1].pgno && !sep) return kOk;
    Page* b;
    Status s = pager_->Writable(path[l].pgno, &b);
    if (s != kOk) return s;
    int idx = path[l].idx;
    SetChild(b->data, idx, newChild);
    newChild = b->pgno;
    if (!sep) continue;
    std::string cell = BranchCell(*sep, right);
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
    if ((s = pager_->Allocate(kPageBranch, &r)) != kOk) return s;
    const uint8_t* mid = reinterpret_cast<const uint8_t*>(cells[m].data());
    carry.assign(cells[m].data() + 6, Get16(mid));
    Put32(r->data + kNodeLeftChild, Get32(mid + 2));
    Rebuild(b->data, cells, 0, m);
    Rebuild(r->data, cells, m + 1, cells.size());
    sep = &carry;
    right = r->pgno;
  }
  if (sep) {
    Page* root;
    Status s = pager_->Allocate(kPageBranch, &root);
    if (s != kOk) return s;
    Put32(root->data + kNodeLeftChild, newChild);
    InsertCell(root->data, 0, BranchCell(*sep, right));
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
    if (!merged) s = Propagate(path, depth - 1, p->pgno, nullptr, 0);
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
      int idx = path[l].idx;
      if (idx == 0) {
        Put32(b->data + kNodeLeftChild, node::Child(b->data, 1));
        RemoveCell(b->data, 0);
      } else {
        RemoveCell(b->data, idx - 1);
      }
      s = Propagate(path, l, b->pgno, nullptr, 0);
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
  RemoveCell(b->data, left);  // the separator in front of the right leaf, with its pointer
  SetChild(b->data, left, joinedNo);
  *merged = true;
  return Propagate(path, depth - 2, b->pgno, nullptr, 0);
}

}  // namespace rm
