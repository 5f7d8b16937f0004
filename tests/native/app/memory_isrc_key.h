// An in-memory ISRC key for tests and benchmarks: the isrc of every song, kept in the record
// manager's key order (its folding of case and accents; spaces and digits as they are; equal keys
// in the order they were added), walked through the same reads the song file offers. Counts the
// reads so tests can see how much of the key a search touched.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/isrc_next.h"
#include "recman/collation.h"

namespace app::testing {

class MemoryIsrcKey : public IsrcKeyWalk {
 public:
  // Adds a song's isrc (12 bytes); call Sort before reading.
  void Add(std::string isrc) { entries_.push_back({Folded(isrc), std::move(isrc)}); }
  void Sort() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
  }
  size_t size() const { return entries_.size(); }
  size_t reads() const { return reads_; }
  void ResetReads() { reads_ = 0; }

  bool Last(std::string& isrc) override { return ReadAt(static_cast<long>(entries_.size()) - 1, isrc); }
  bool Previous(std::string& isrc) override { return ReadAt(at_ - 1, isrc); }
  bool LessThan(const std::string& key, std::string& isrc) override {
    const std::string folded = Folded(key);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), folded,
                               [](const Entry& e, const std::string& k) { return e.key < k; });
    return ReadAt(static_cast<long>(it - entries_.begin()) - 1, isrc);
  }
  uint8_t Weight(uint8_t byte) const override { return rm::FoldByte(byte); }

 private:
  struct Entry {
    std::string key;  // folded: compared byte by byte
    std::string isrc;
  };

  static std::string Folded(std::string s) {
    for (char& c : s) c = static_cast<char>(rm::FoldByte(static_cast<uint8_t>(c)));
    return s;
  }

  // A failed read leaves the position as it was, like the record manager.
  bool ReadAt(long index, std::string& isrc) {
    ++reads_;
    if (index < 0 || index >= static_cast<long>(entries_.size())) return false;
    at_ = index;
    isrc = entries_[index].isrc;
    return true;
  }

  std::vector<Entry> entries_;
  long at_ = -1;
  size_t reads_ = 0;
};

}  // namespace app::testing
