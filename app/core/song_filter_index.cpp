// The Song List filter's in-memory copy of the searched fields and of the four orders.
#include "app/core/song_filter_index.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "recman/recman_ops.h"
#include "recman/recman_status.h"

namespace app {
namespace {

// The searched fields: offset and width in the song record, in key order.
constexpr uint32_t kFieldAt[4] = {0, 40, 80, 120};
constexpr uint32_t kFieldWidth[4] = {40, 40, 40, 12};
constexpr int kIsrcField = 3;

constexpr uint32_t kDropped = UINT32_MAX;
constexpr uint32_t kNoSlot = UINT32_MAX;

// Songs per bulk read while building: whole fields, and the orders' entries alone.
constexpr int32_t kRecordsPerRead = 256;
constexpr int32_t kEntriesPerRead = 4096;
// Songs looked at between two questions whether to go on.
constexpr uint32_t kSongsPerQuestion = 4096;

// Whether a field (folded, trailing spaces dropped, `pad` spaces after it in the record)
// contains the needle: within the text, or running from the text's end into the spaces.
bool FieldContains(std::string_view text, uint32_t pad, std::string_view needle) {
  if (text.find(needle) != std::string_view::npos) return true;
  const size_t kept = needle.find_last_not_of(' ');
  const size_t spaces = kept == std::string_view::npos ? needle.size() : needle.size() - kept - 1;
  if (spaces == 0 || spaces > pad) return false;
  const std::string_view head = needle.substr(0, needle.size() - spaces);
  return text.size() >= head.size() && text.substr(text.size() - head.size()) == head;
}

}  // namespace

void SongFilterIndex::Clear() {
  phase_ = kRecords;
  text_ = {};
  start_ = {};
  for (auto& o : order_) o = {};
  dropped_ = 0;
  adding_ = 0;
  addingLost_ = false;
  numbers_ = {};
  slotOfNumber_ = {};
}

uint32_t SongFilterIndex::AddSlot(const uint8_t* song) {
  // Full blocks grow by an eighth, not double: they hold the whole catalogue, and songs added
  // after the build (an import) would otherwise leave half of them unused.
  if (text_.capacity() - text_.size() < 4 + kSearchedBytes)
    text_.reserve(text_.size() + text_.size() / 8 + 4096);
  if (start_.capacity() == start_.size()) start_.reserve(start_.size() + start_.size() / 8 + 1024);
  const uint32_t slot = static_cast<uint32_t>(start_.size());
  start_.push_back(static_cast<uint32_t>(text_.size()));
  const size_t lengths = text_.size();
  text_.resize(lengths + 4);
  for (int f = 0; f < 4; ++f) {
    char folded[40];
    uint32_t length = 0;
    for (uint32_t i = 0; i < kFieldWidth[f]; ++i) {
      folded[i] = fold_[song[kFieldAt[f] + i]];
      if (folded[i] != ' ') length = i + 1;
    }
    text_[lengths + size_t(f)] = char(length);
    text_.insert(text_.end(), folded, folded + length);
  }
  return slot;
}

uint32_t SongFilterIndex::SlotOfNumber(uint64_t number) const {
  return number < slotOfNumber_.size() ? slotOfNumber_[size_t(number)] : kNoSlot;
}

int32_t SongFilterIndex::Build(const ReadManyCall& read,
                               const std::function<int32_t(int key, uint32_t position)>& seek,
                               uint32_t expected, const std::function<bool()>& goOn) {
  std::vector<uint8_t> records;
  std::vector<uint64_t> numbers;
  for (bool first = true; phase_ != kDone; first = false) {
    const bool fields = phase_ == kRecords;
    const int key = fields ? 4 : int(phase_);  // the ISRC order first, fields and all
    std::vector<uint32_t>& order = order_[size_t(key - 1)];
    // The handle may have moved since the last call: back to the last song taken.
    if (first && !order.empty()) {
      const int32_t status = seek(key, static_cast<uint32_t>(order.size() - 1));
      if (status != rm::kOk) {
        Clear();
        return status;
      }
    }
    if (fields && order.size() == kRecordsPerRead) {
      // One block for every song, sized from the first ones, rather than doubling as it grows.
      text_.reserve(text_.size() / kRecordsPerRead * (size_t(expected) + 64) * 21 / 20);
      start_.reserve(expected + 64);
      numbers_.reserve(expected + 64);
      for (auto& o : order_) o.reserve(expected + 64);
    }
    int32_t count = fields ? kRecordsPerRead : kEntriesPerRead;
    records.resize(fields ? size_t(count) * kSearchedBytes : 0);
    numbers.resize(size_t(count));
    const int32_t status = read(order.empty() ? rm::kGetFirst : rm::kGetNext, key, records.data(),
                                fields ? kSearchedBytes : 0, numbers.data(), &count);
    if (status != rm::kOk && status != rm::kEndOfFile) {
      Clear();
      return status;
    }
    for (int32_t i = 0; i < count; ++i) {
      if (fields) {
        order.push_back(AddSlot(records.data() + size_t(i) * kSearchedBytes));
        numbers_.push_back(numbers[size_t(i)]);
      } else {
        const uint32_t slot = SlotOfNumber(numbers[size_t(i)]);
        if (slot == kNoSlot) {  // the orders disagree with the records: the file changed
          Clear();
          return rm::kOk;
        }
        order.push_back(slot);
      }
    }
    if (status == rm::kEndOfFile) {
      if (fields) {
        // Song numbers are handed out one after another, so a table by number stays small.
        const uint64_t top =
            numbers_.empty() ? 0 : *std::max_element(numbers_.begin(), numbers_.end());
        if (top > 8 * uint64_t(numbers_.size()) + 65536) {
          Clear();
          return rm::kOutOfMemory;
        }
        slotOfNumber_.assign(size_t(top) + 1, kNoSlot);
        for (uint32_t s = 0; s < numbers_.size(); ++s) slotOfNumber_[size_t(numbers_[s])] = s;
        numbers_ = {};
      } else if (order.size() != order_[3].size()) {
        Clear();
        return rm::kOk;
      }
      phase_ = Phase(phase_ + 1);
      if (phase_ == kDone) slotOfNumber_ = {};
    }
    if (phase_ != kDone && !goOn()) break;
  }
  return rm::kOk;
}

bool SongFilterIndex::SlotMatches(uint32_t slot, const std::string& needle,
                                  const std::string& codeNeedle) const {
  const char* at = text_.data() + start_[slot];
  const char* field = at + 4;
  for (int f = 0; f < 4; ++f) {
    const uint32_t length = uint8_t(at[f]);
    const std::string_view text(field, length);
    // The ISRC is looked for with the text's dashes left out; dashes alone are in every code
    // shown, which is every code that is not blank.
    if (f == kIsrcField
            ? (codeNeedle.empty() ? length > 0
                                  : FieldContains(text, kFieldWidth[f] - length, codeNeedle))
            : FieldContains(text, kFieldWidth[f] - length, needle))
      return true;
    field += length;
  }
  return false;
}

bool SongFilterIndex::Mark(const std::string& needle, const std::string& codeNeedle, uint32_t& next,
                           std::vector<uint64_t>& marked, const std::function<bool()>& goOn) const {
  const uint32_t slots = static_cast<uint32_t>(start_.size());
  marked.resize((slots + 63) / 64);
  while (next < slots) {
    const uint32_t end = std::min(slots, next + kSongsPerQuestion);
    for (; next < end; ++next) {
      if (start_[next] != kDropped && SlotMatches(next, needle, codeNeedle))
        marked[next / 64] |= uint64_t(1) << (next % 64);
    }
    if (next < slots && !goOn()) return false;
  }
  return true;
}

std::vector<uint32_t> SongFilterIndex::Positions(int key,
                                                 const std::vector<uint64_t>& marked) const {
  std::vector<uint32_t> out;
  const std::vector<uint32_t>& order = order_[size_t(key - 1)];
  for (uint32_t p = 0; p < order.size(); ++p) {
    const uint32_t slot = order[p];
    if (marked[slot / 64] >> (slot % 64) & 1) out.push_back(p);
  }
  return out;
}

bool SongFilterIndex::MatchesAt(int key, uint32_t position, const std::string& needle,
                                const std::string& codeNeedle) const {
  return SlotMatches(order_[size_t(key - 1)][position], needle, codeNeedle);
}

bool SongFilterIndex::Removed(const OrderPositions& at) {
  bool fits = Built() && adding_ == 0;
  for (size_t k = 0; fits && k < 4; ++k) fits = at[k] < order_[k].size();
  const uint32_t slot = fits ? order_[3][at[3]] : kNoSlot;
  for (size_t k = 0; fits && k < 4; ++k) fits = order_[k][at[k]] == slot;
  if (!fits) {
    Clear();
    return false;
  }
  for (size_t k = 0; k < 4; ++k) order_[k].erase(order_[k].begin() + at[k]);
  const char* lengths = text_.data() + start_[slot];
  dropped_ += 4 + size_t(uint8_t(lengths[0])) + uint8_t(lengths[1]) + uint8_t(lengths[2]) +
              uint8_t(lengths[3]);
  start_[slot] = kDropped;
  if (dropped_ > text_.size() / 2) Compact();
  return true;
}

bool SongFilterIndex::Added(const uint8_t* song, const OrderPositions& at) {
  bool fits = Built() && adding_ == 0;
  for (size_t k = 0; fits && k < 4; ++k) fits = at[k] <= order_[k].size();
  if (!fits) {
    Clear();
    return false;
  }
  const uint32_t slot = AddSlot(song);
  for (size_t k = 0; k < 4; ++k) order_[k].insert(order_[k].begin() + at[k], slot);
  return true;
}

std::string_view SongFilterIndex::FieldOf(uint32_t slot, int f) const {
  const char* at = text_.data() + start_[slot];
  size_t offset = 4;
  for (int before = 0; before < f; ++before) offset += uint8_t(at[before]);
  return std::string_view(at + offset, uint8_t(at[f]));
}

int SongFilterIndex::CompareField(uint32_t a, uint32_t b, int f) const {
  const std::string_view x = FieldOf(a, f), y = FieldOf(b, f);
  const size_t common = std::min(x.size(), y.size());
  if (const int c = common ? std::memcmp(x.data(), y.data(), common) : 0) return c;
  // The shorter one goes on with spaces: the longer one's first other byte decides.
  const std::string_view rest = x.size() > common ? x.substr(common) : y.substr(common);
  for (const char c : rest) {
    if (c == ' ') continue;
    const int longerFirst = uint8_t(c) > uint8_t(' ') ? 1 : -1;
    return x.size() > common ? longerFirst : -longerFirst;
  }
  return 0;
}

bool SongFilterIndex::SlotHolds(uint32_t slot, const uint8_t* song) const {
  for (int f = 0; f < 4; ++f) {
    const std::string_view text = FieldOf(slot, f);
    for (uint32_t i = 0; i < kFieldWidth[f]; ++i) {
      const char folded = fold_[song[kFieldAt[f] + i]];
      if (folded != (i < text.size() ? text[i] : ' ')) return false;
    }
  }
  return true;
}

void SongFilterIndex::Adding(const uint8_t* song) {
  if (!Built() || addingLost_) {
    addingLost_ = true;
    return;
  }
  AddSlot(song);
  ++adding_;
}

bool SongFilterIndex::Imported(const ReadAtCall& readAt) {
  const uint32_t slots = static_cast<uint32_t>(start_.size());
  const uint32_t first = slots - adding_;
  const bool fits = Built() && !addingLost_ && adding_ <= Songs();
  adding_ = 0;
  addingLost_ = false;
  if (!fits) {
    Clear();
    return false;
  }
  std::vector<uint32_t> added(slots - first);
  uint8_t song[kSearchedBytes];
  for (int f = 0; f < 4 && !added.empty(); ++f) {
    for (uint32_t i = 0; i < added.size(); ++i) added[i] = first + i;
    const auto less = [&](uint32_t a, uint32_t b) { return CompareField(a, b, f) < 0; };
    std::stable_sort(added.begin(), added.end(), less);
    // Each added song after the songs of the order whose key is not above its own.
    std::vector<uint32_t>& order = order_[size_t(f)];
    std::vector<uint32_t> merged, placed;
    merged.reserve(order.size() + added.size());
    placed.reserve(added.size());
    auto from = order.begin();
    for (const uint32_t slot : added) {
      const auto to = std::upper_bound(from, order.end(), slot, less);
      merged.insert(merged.end(), from, to);
      from = to;
      placed.push_back(static_cast<uint32_t>(merged.size()));
      merged.push_back(slot);
    }
    merged.insert(merged.end(), from, order.end());
    order = std::move(merged);
    for (const uint32_t position : {placed.front(), placed[placed.size() / 2], placed.back()}) {
      if (readAt(f + 1, position, song) != rm::kOk || !SlotHolds(order[position], song)) {
        Clear();
        return false;
      }
    }
  }
  return true;
}

void SongFilterIndex::Compact() {
  std::vector<char> text;
  text.reserve(text_.size() - dropped_);
  std::vector<uint32_t> renumbered(start_.size(), kNoSlot), start;
  start.reserve(Songs());
  for (uint32_t slot = 0; slot < start_.size(); ++slot) {
    if (start_[slot] == kDropped) continue;
    const char* at = text_.data() + start_[slot];
    const size_t bytes =
        4 + size_t(uint8_t(at[0])) + uint8_t(at[1]) + uint8_t(at[2]) + uint8_t(at[3]);
    renumbered[slot] = static_cast<uint32_t>(start.size());
    start.push_back(static_cast<uint32_t>(text.size()));
    text.insert(text.end(), at, at + bytes);
  }
  for (auto& order : order_)
    for (uint32_t& slot : order) slot = renumbered[slot];
  text_ = std::move(text);
  start_ = std::move(start);
  dropped_ = 0;
}

size_t SongFilterIndex::Bytes() const {
  size_t n = text_.capacity() + start_.capacity() * sizeof(uint32_t);
  for (const auto& o : order_) n += o.capacity() * sizeof(uint32_t);
  return n;
}

}  // namespace app
