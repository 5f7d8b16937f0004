// Test material for the ISRC searches: an in-memory ISRC key (the isrc of every song, kept in the
// record manager's key order: its folding of case and accents, spaces and digits as they are,
// equal keys in the order they were added) walked through the same reads the song file offers and
// counting them; and random codes mixing countries, registrants (case, accents, spaces), years and
// blanks.
#pragma once

#include <algorithm>
#include <random>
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

  bool Last(std::string& isrc) override {
    return ReadAt(static_cast<long>(entries_.size()) - 1, isrc);
  }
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

// Registrants the random codes use, and the ones tests look for (a few of them absent).
inline const std::vector<std::string> kRandomRegistrants = {"ABC",
                                                            "abc",
                                                            "AbC",
                                                            "\xC0"
                                                            "BC",
                                                            "\xE0"
                                                            "bc",
                                                            "ABD",
                                                            "ABB",
                                                            "ZZZ",
                                                            "A C",
                                                            " AB",
                                                            "XY9",
                                                            "\xFF"
                                                            "BC",
                                                            "AB\xB0"};
inline const std::vector<std::string> kSoughtRegistrants = {"ABC",
                                                            "abc",
                                                            "\xC0"
                                                            "BC",
                                                            "ABB",
                                                            "ZZZ",
                                                            "A C",
                                                            "QQQ",
                                                            "AB\xB0"};

// A random 12-byte isrc: one in ten blank, else country, registrant, year and designation drawn
// from small pools so that codes collide, differ only in case or accents, and straddle years.
inline std::string RandomIsrc(std::mt19937& rng) {
  static const std::vector<std::string> countries = {"US",
                                                     "us",
                                                     "GB",
                                                     "gB",
                                                     "DE",
                                                     "\xDC"
                                                     "S",
                                                     "FR",
                                                     "  "};
  static const std::vector<std::string> years = {"05", "99", "04", "  ", "5 "};
  auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
  if (rng() % 10 == 0) return std::string(12, ' ');
  std::string designation = std::to_string(rng() % 100000);
  designation.insert(0, 5 - designation.size(), '0');
  return pick(countries) + pick(kRandomRegistrants) + pick(years) + designation;
}

}  // namespace app::testing
