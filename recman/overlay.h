// Writes made since the last checkpoint, kept by key entry and by record instead of as changed
// tree pages. A single Insert, Update or Delete lands here and in the commit log only; the next
// checkpoint applies everything here to the trees at once, so a tree page changed by many
// writes is written once, and no changed page has to be spilled in between. Reads look here
// first. Opening a file rebuilds it from the log without touching the trees.
//
// Per key it also keeps the entries it adds to the tree and those it takes away, each in an
// order-statistics tree, so the ordinal of an entry in the merged order is the tree's ordinal
// plus the entries added below it minus those taken away below it, in O(log n).
#ifndef RECMAN_OVERLAY_H
#define RECMAN_OVERLAY_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace rm {

// A sorted set of entries that also answers "how many below x" and "the i-th" in O(log n).
// It holds views of the overlay's own copies of the entries (the keys of its per-key maps).
using RankedSet =
    __gnu_pbds::tree<std::string_view, __gnu_pbds::null_type, std::less<std::string_view>,
                     __gnu_pbds::rb_tree_tag, __gnu_pbds::tree_order_statistics_node_update>;

class Overlay {
 public:
  Overlay() = default;
  Overlay(const Overlay&) = delete;  // the sets view the maps' keys
  Overlay& operator=(const Overlay&) = delete;

  // Empties it for a file with the given number of keys.
  void Reset(size_t keys) {
    keys_.assign(keys, {});
    added_.assign(keys, {});
    removed_.assign(keys, {});
    records_.clear();
    bytes_ = 0;
  }
  // About the memory it holds: what the cache gives way to (Pager::Reserve).
  size_t Bytes() const { return bytes_; }
  // Every write changes a record, so no records means no key entries either.
  bool Empty() const { return records_.empty(); }
  bool KeyEmpty(int k) const { return keys_[size_t(k)].empty(); }

  struct Entry {
    bool present;  // what reads see
    bool inTree;   // what the tree holds
  };
  // Entry e of key tree k is present (true) or gone (false), whatever the tree holds. An entry
  // the overlay has not seen yet is in the tree exactly when it is being taken away.
  void SetEntry(int k, const std::string& e, bool present) {
    auto [it, fresh] = keys_[size_t(k)].try_emplace(e, Entry{present, !present});
    if (fresh) bytes_ += e.size() + kEntryOverhead;
    it->second.present = present;
    bool adds = present && !it->second.inTree, removes = !present && it->second.inTree;
    const std::string_view kept = it->first;
    if (adds)
      added_[size_t(k)].insert(kept);
    else
      added_[size_t(k)].erase(kept);
    if (removes)
      removed_[size_t(k)].insert(kept);
    else
      removed_[size_t(k)].erase(kept);
  }
  const std::map<std::string, Entry>& Entries(int k) const { return keys_[size_t(k)]; }
  // Entries of key k that reads see and the tree lacks, and the reverse.
  const RankedSet& Added(int k) const { return added_[size_t(k)]; }
  const RankedSet& Removed(int k) const { return removed_[size_t(k)]; }

  // Record id is now stored with encoding *enc, or deleted (nullopt).
  void SetRecord(uint64_t id, std::optional<std::string> enc) {
    auto [it, fresh] = records_.try_emplace(id);
    bytes_ += (enc ? enc->size() : 0) + (fresh ? kRecordOverhead : 0);
    bytes_ -= it->second ? it->second->size() : 0;
    it->second = std::move(enc);
  }
  // Null when the overlay says nothing about id; otherwise its encoding, or nullopt if deleted.
  const std::optional<std::string>* Record(uint64_t id) const {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
  }
  const std::map<uint64_t, std::optional<std::string>>& Records() const { return records_; }

 private:
  std::vector<std::map<std::string, Entry>> keys_;
  std::vector<RankedSet> added_, removed_;
  std::map<uint64_t, std::optional<std::string>> records_;
  // Allocator overhead of one entry (a map node, its string buffer, a set node) and of one
  // record (a map node and a string buffer), as a 64-bit build lays them out.
  static constexpr size_t kEntryOverhead = 160, kRecordOverhead = 100;
  size_t bytes_ = 0;
};

}  // namespace rm

#endif
