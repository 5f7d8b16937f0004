// Writes made since the last checkpoint, kept by key entry and by record instead of as changed
// tree pages. A single Insert, Update or Delete lands here and in the commit log only; the next
// checkpoint applies everything here to the trees at once, so a tree page changed by many
// writes is written once, and no changed page has to be spilled in between. Reads look here
// first. Opening a file rebuilds it from the log without touching the trees.
#ifndef RECMAN_OVERLAY_H
#define RECMAN_OVERLAY_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rm {

class Overlay {
 public:
  // Empties it for a file with the given number of keys.
  void Reset(size_t keys) {
    keys_.assign(keys, {});
    records_.clear();
  }
  // Every write changes a record, so no records means no key entries either.
  bool Empty() const { return records_.empty(); }
  bool KeyEmpty(int k) const { return keys_[size_t(k)].empty(); }

  // Entry e of key tree k is present (true) or gone (false), whatever the tree holds.
  void SetEntry(int k, const std::string& e, bool present) { keys_[size_t(k)][e] = present; }
  const std::map<std::string, bool>& Entries(int k) const { return keys_[size_t(k)]; }

  // Record id is now stored with encoding *enc, or deleted (nullopt).
  void SetRecord(uint64_t id, std::optional<std::string> enc) { records_[id] = std::move(enc); }
  // Null when the overlay says nothing about id; otherwise its encoding, or nullopt if deleted.
  const std::optional<std::string>* Record(uint64_t id) const {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
  }
  const std::map<uint64_t, std::optional<std::string>>& Records() const { return records_; }

 private:
  std::vector<std::map<std::string, bool>> keys_;
  std::map<uint64_t, std::optional<std::string>> records_;
};

}  // namespace rm

#endif
