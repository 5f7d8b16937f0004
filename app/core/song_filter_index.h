// What the Song List's filter searches in memory: the artist, title, album and ISRC of every
// song, folded as the keys fold and without their trailing spaces, in one compact block, and
// where each song stands in each of the four key orders. Built from the store's bulk read a
// slice at a time, then kept up to date song by song as the list learns of writes, so a filter
// never walks the song file. Portable: no window and no file here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/bulk_song_reader.h"

namespace app {

// Where one song stands in the orders 1..4 (index 0..3).
using OrderPositions = std::array<uint32_t, 4>;

class SongFilterIndex {
 public:
  // The bytes of a song the index keeps: the four searched fields lie together at its start.
  static constexpr int32_t kSearchedBytes = 132;

  explicit SongFilterIndex(uint8_t (*fold)(uint8_t)) {
    for (int b = 0; b < 256; ++b) fold_[b] = char(fold(uint8_t(b)));
  }

  // Builds on from where the last call stopped while `goOn` agrees (asked after each bulk
  // read), for about `expected` songs. `seek` reads the song at a position of an order (Get By
  // Position on the same handle), so a build goes on after the handle was moved between two
  // calls. Returns kOk, or the status of a read that failed (the index is then emptied).
  int32_t Build(const ReadManyCall& read,
                const std::function<int32_t(int key, uint32_t position)>& seek, uint32_t expected,
                const std::function<bool()>& goOn);
  bool Built() const { return phase_ == kDone; }
  // Forgets everything; the next Build starts from nothing.
  void Clear();

  // Marks in `marked` (one bit per slot) the songs whose artist, title, album or ISRC contains
  // `needle` (already folded), from slot `next` on while `goOn` agrees (asked every few
  // thousand songs). Returns true when every song has been looked at.
  bool Mark(const std::string& needle, const std::string& codeNeedle, uint32_t& next,
            std::vector<uint64_t>& marked, const std::function<bool()>& goOn) const;
  // The positions in order `key` (1..4) of the marked songs, ascending.
  std::vector<uint32_t> Positions(int key, const std::vector<uint64_t>& marked) const;

  // A song left the file from `at`; one was added at `at` with the first kSearchedBytes bytes
  // `song`. Returns false when the index cannot follow (not built, or positions out of range):
  // it is then cleared to be built again.
  bool Removed(const OrderPositions& at);
  bool Added(const uint8_t* song, const OrderPositions& at);

  // An import stores songs through another handle inside one batch. Adding sets each song
  // stored aside (its first kSearchedBytes bytes) while the index is built; once the batch is
  // committed, Imported places them in the four orders without reading the file again: the
  // songs of a batch are numbered one after another after every song before them, and a key
  // order sorts by the folded key, then by number, so each goes after every song of an equal
  // key, those of the import in the order they were stored. `readAt` reads the song at a
  // position of an order (Get By Position): the first, middle and last song placed in each
  // order are read back to see the file agree. Returns false when the index cannot follow (not
  // built when the import began, written to meanwhile, or the file disagrees): it is then
  // cleared to be built again. An import of more songs than the index holds is built again
  // too: placing them costs as much as reading them, and a build goes in slices.
  using ReadAtCall = std::function<int32_t(int key, uint32_t position, uint8_t* song)>;
  void Adding(const uint8_t* song);
  bool Imported(const ReadAtCall& readAt);

  // Whether the song at position `position` of order `key` contains `needle`.
  bool MatchesAt(int key, uint32_t position, const std::string& needle,
                 const std::string& codeNeedle) const;

  uint32_t Songs() const { return static_cast<uint32_t>(order_[0].size()); }
  // Bytes held, for the benchmark.
  size_t Bytes() const;

 private:
  enum Phase { kRecords, kOrder1, kOrder2, kOrder3, kDone };

  // Appends a slot for the folded fields of `song`; returns its number.
  uint32_t AddSlot(const uint8_t* song);
  bool SlotMatches(uint32_t slot, const std::string& needle, const std::string& codeNeedle) const;
  // Moves the live slots together when dropped ones take more room than the live ones.
  void Compact();
  uint32_t SlotOfNumber(uint64_t number) const;
  // Field f (0..3) of a slot, folded, without its trailing spaces.
  std::string_view FieldOf(uint32_t slot, int f) const;
  // Compares field f of two slots as the key compares them: folded and padded with spaces.
  int CompareField(uint32_t a, uint32_t b, int f) const;
  // Whether a slot holds the searched fields of `song` (its first kSearchedBytes bytes).
  bool SlotHolds(uint32_t slot, const uint8_t* song) const;

  char fold_[256];  // the folding of every byte
  Phase phase_ = kRecords;
  // Per slot: four length bytes, then the four folded fields without trailing spaces.
  std::vector<char> text_;
  std::vector<uint32_t> start_;                 // each slot's start in text_; kDropped when gone
  std::array<std::vector<uint32_t>, 4> order_;  // the slot at each position of each order
  size_t dropped_ = 0;                          // bytes of text_ held by dropped slots
  uint32_t adding_ = 0;      // the last slots, set aside by Adding, in no order yet
  bool addingLost_ = false;  // a song was stored while the index was not built
  // While building: the song number of each slot, and a table from number to slot.
  std::vector<uint64_t> numbers_;
  std::vector<uint32_t> slotOfNumber_;
};

}  // namespace app
