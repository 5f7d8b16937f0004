// The Song List's rows, type-ahead and filter over record-manager operations.
#include "app/core/song_list_model.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "app/core/date_texts.h"
#include "app/core/form_rules.h"
#include "app/core/isrc_next.h"
#include "app/core/number_format.h"
#include "recman/recman_ops.h"
#include "recman/recman_status.h"

namespace app {
namespace {

// The key field of each order, 1-based like the key numbers.
constexpr Field kKeyFields[] = {field::artist, field::title, field::album, field::isrc};

// The four searched fields lie together at the start of the record.
constexpr size_t kSearchedBytes = field::isrc.offset + field::isrc.size;

bool IsEnd(int32_t status) { return status == rm::kEndOfFile || status == rm::kKeyNotFound; }

std::string PositionBytes(uint32_t position) {
  const char bytes[4] = {char(position & 0xFF), char((position >> 8) & 0xFF),
                         char((position >> 16) & 0xFF), char(position >> 24)};
  return std::string(bytes, 4);
}

// The filter walks the ISRC order whatever the order shown: codes are issued one after the
// other as songs are entered, so that order reads the song file nearly as it lies, while a
// walk of the artist order jumps about the whole file (20 times slower at a million songs).
// A match's position in the order shown is then one Get Position.
constexpr int kWalkOrder = SongBrowser::kIsrcOrder;

// How many songs the walk reads between two questions whether to go on.
constexpr uint32_t kSongsPerQuestion = 16;

// The position of the handle's current song in the order of `key` (Get Position).
int32_t PositionIn(const RecordOp& op, int key, uint32_t& position) {
  uint8_t bytes[4] = {};
  const int32_t status = op(rm::kGetPosition, bytes, 4, nullptr, 0, key);
  if (status == rm::kOk) {
    position = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
               uint32_t(bytes[3]) << 24;
  }
  return status;
}

std::string Songs(uint32_t n) { return GroupThousands(n) + (n == 1 ? " song" : " songs"); }

}  // namespace

const char* const kSongListHeads[kSongListColumns] = {
    "Artist", "Song Title", "Album", "ISRC", "Date Released", "Length", "Record Label"};

SongListRow SongListRowOf(const SongRecord& song) {
  SongListRow row;
  row[kListArtist] = TrimSpaces(ReadFixed(song, field::artist));
  row[kListTitle] = TrimSpaces(ReadFixed(song, field::title));
  row[kListAlbum] = TrimSpaces(ReadFixed(song, field::album));
  row[kListIsrc] = IsrcForDisplay(ReadFixed(song, field::isrc));
  row[kListReleased] =
      IsReleased(song) ? DaysToDate(GetInt32(song, field::releaseDate)) : "Unreleased";
  row[kListLength] = SecondsToTime(GetInt32(song, field::songLength));
  row[kListLabel] = ReadText(song, field::label);
  return row;
}

int32_t CurrentPositions(const RecordOp& op, OrderPositions& at) {
  for (int key = 1; key <= 4; ++key) {
    if (const int32_t status = PositionIn(op, key, at[size_t(key - 1)]); status != rm::kOk)
      return status;
  }
  return rm::kOk;
}

int OrderOfColumn(int column) {
  return column >= kListArtist && column <= kListIsrc ? column + 1 : 0;
}

int ColumnOfOrder(int key) { return key - 1; }

SongListModel::SongListModel(SongFileCalls file, uint8_t (*fold)(uint8_t), ReadManyCall readMany)
    : file_(std::move(file)),
      fold_(fold),
      readMany_(std::move(readMany)),
      index_(fold),
      cache_(kCacheSlots) {
  Reload();
}

void SongListModel::SetOrder(int key) {
  order_ = key >= SongBrowser::kArtistOrder && key <= SongBrowser::kIsrcOrder
               ? key
               : SongBrowser::kArtistOrder;
  failureTaken_ = false;
  failure_ = 0;
  Reload();
}

void SongListModel::Refresh() {
  index_.Clear();
  Reload();
}

bool SongListModel::KeepMatches(bool followed) {
  if (!followed || !Filtering() || scanning_) {
    Reload();
    return false;
  }
  const int32_t n = file_.count();
  songs_ = n > 0 ? static_cast<uint32_t>(n) : 0;
  for (CacheSlot& slot : cache_) slot.position = UINT32_MAX;
  return true;
}

void SongListModel::DropIndex() {
  index_.Clear();
  readMany_ = nullptr;
  RestartScan();
}

void SongListModel::SongRemoved(const OrderPositions& at) {
  bool followed = false;
  try {
    followed = index_.Removed(at);
  } catch (const std::bad_alloc&) {
    DropIndex();
  }
  if (!KeepMatches(followed)) return;
  // The matches after the song move up a row; the song itself goes.
  const uint32_t p = at[size_t(order_ - 1)];
  auto it = std::lower_bound(matches_.begin(), matches_.end(), p);
  if (it != matches_.end() && *it == p) it = matches_.erase(it);
  for (; it != matches_.end(); ++it) --*it;
}

void SongListModel::SongAdded(const SongRecord& song, const OrderPositions& at) {
  bool followed = false;
  try {
    followed = index_.Added(song.bytes, at);
  } catch (const std::bad_alloc&) {
    DropIndex();
  }
  if (!KeepMatches(followed)) return;
  const uint32_t p = at[size_t(order_ - 1)];
  auto it = std::lower_bound(matches_.begin(), matches_.end(), p);
  for (auto later = it; later != matches_.end(); ++later) ++*later;
  if (index_.MatchesAt(order_, p, needle_, codeNeedle_)) matches_.insert(it, p);
}

void SongListModel::SongAdding(const SongRecord& song) {
  try {
    index_.Adding(song.bytes);
  } catch (const std::bad_alloc&) {
    DropIndex();
  }
}

void SongListModel::SongsImported() {
  bool followed = false;
  try {
    followed = index_.Imported([this](int key, uint32_t position, uint8_t* song) {
      const int32_t status = ReadPosition(key, position, buffer_);
      std::copy(buffer_.bytes, buffer_.bytes + SongFilterIndex::kSearchedBytes, song);
      return status;
    });
  } catch (const std::bad_alloc&) {
    DropIndex();
  }
  if (!followed) {
    Refresh();
    return;
  }
  Reload();
  if (index_.Songs() != songs_) index_.Clear();  // songs came or went besides the import's
}

void SongListModel::Reload() {
  const int32_t n = file_.count();
  if (n < 0) NoteFailure(-n);
  songs_ = n > 0 ? static_cast<uint32_t>(n) : 0;
  for (CacheSlot& slot : cache_) slot.position = UINT32_MAX;
  RestartScan();
}

uint32_t SongListModel::RowCount() const {
  return Filtering() ? static_cast<uint32_t>(matches_.size()) : songs_;
}

uint32_t SongListModel::PositionOf(uint32_t index) const {
  return Filtering() ? matches_[index] : index;
}

int32_t SongListModel::ReadPosition(int order, uint32_t position, SongRecord& song) {
  const std::string key = PositionBytes(position);
  return file_.op(rm::kGetByPosition, song.bytes, static_cast<int32_t>(kSongRecordSize), key.data(),
                  4, order);
}

int32_t SongListModel::CurrentPosition(uint32_t& position) {
  return PositionIn(file_.op, order_, position);
}

void SongListModel::NoteFailure(int32_t status) {
  if (failure_ == 0) failure_ = status;
}

int32_t SongListModel::TakeFailure() {
  if (failure_ == 0 || failureTaken_) return 0;
  failureTaken_ = true;
  return failure_;
}

const SongListRow* SongListModel::Row(uint32_t index) {
  if (index >= RowCount()) return nullptr;
  const uint32_t position = PositionOf(index);
  CacheSlot& slot = cache_[position % kCacheSlots];
  if (slot.position == position) return &slot.row;
  const int32_t status = ReadPosition(order_, position, buffer_);
  if (status != rm::kOk) {
    // The end of the file here means songs went since the count was read: not a fault.
    if (status != rm::kEndOfFile) NoteFailure(status);
    return nullptr;
  }
  slot.position = position;
  slot.row = SongListRowOf(buffer_);
  return &slot.row;
}

int32_t SongListModel::ReadAt(uint32_t index, SongRecord& song) {
  if (index >= RowCount()) return rm::kEndOfFile;
  return ReadPosition(order_, PositionOf(index), song);
}

int32_t SongListModel::Locate(const SongRecord& song, uint32_t& position) {
  const Field keyField = kKeyFields[order_ - 1];
  const std::string value = ReadFixed(song, keyField);
  auto sameKey = [&] {
    for (size_t i = 0; i < keyField.size; ++i) {
      if (fold_(buffer_.bytes[keyField.offset + i]) != fold_(song.bytes[keyField.offset + i]))
        return false;
    }
    return true;
  };
  int32_t status = file_.op(rm::kGetEqual, buffer_.bytes, static_cast<int32_t>(kSongRecordSize),
                            value.data(), static_cast<int32_t>(value.size()), order_);
  while (status == rm::kOk && sameKey()) {
    if (RecordsEqual(buffer_, song, kSongFieldBytes)) return CurrentPosition(position);
    status = file_.op(rm::kGetNext, buffer_.bytes, static_cast<int32_t>(kSongRecordSize), nullptr,
                      0, order_);
  }
  return status == rm::kOk || IsEnd(status) ? rm::kKeyNotFound : status;
}

int64_t SongListModel::FindFrom(const std::string& text) {
  if (RowCount() == 0) return -1;
  const std::string value = order_ == SongBrowser::kIsrcOrder
                                ? KeyValue(UpperAnsi(RemoveDashes(text)), order_)
                                : KeyValue(text, order_);
  uint32_t position = songs_;
  int32_t status =
      file_.op(rm::kGetGreaterOrEqual, buffer_.bytes, static_cast<int32_t>(kSongRecordSize),
               value.data(), static_cast<int32_t>(value.size()), order_);
  if (status == rm::kOk) status = CurrentPosition(position);
  if (status != rm::kOk && !IsEnd(status)) NoteFailure(status);
  uint64_t index = position;
  if (Filtering()) {
    index = static_cast<uint64_t>(std::lower_bound(matches_.begin(), matches_.end(), position) -
                                  matches_.begin());
  }
  return static_cast<int64_t>(std::min<uint64_t>(index, RowCount() - 1));
}

int64_t SongListModel::RowShowing(const SongListRow& row) {
  const int column = ColumnOfOrder(order_);
  const std::string& shown = row[size_t(column)];
  const std::string value = order_ == SongBrowser::kIsrcOrder
                                ? KeyValue(RemoveDashes(shown), order_)
                                : KeyValue(shown, order_);
  const Field keyField = kKeyFields[order_ - 1];
  auto sameKey = [&] {
    for (size_t i = 0; i < keyField.size; ++i) {
      if (fold_(buffer_.bytes[keyField.offset + i]) != fold_(uint8_t(value[i]))) return false;
    }
    return true;
  };
  int32_t status = file_.op(rm::kGetEqual, buffer_.bytes, static_cast<int32_t>(kSongRecordSize),
                            value.data(), static_cast<int32_t>(value.size()), order_);
  while (status == rm::kOk && sameKey()) {
    if (SongListRowOf(buffer_) == row) {
      uint32_t position = 0;
      if (CurrentPosition(position) != rm::kOk) return -1;
      if (!Filtering()) return position < songs_ ? int64_t(position) : -1;
      const auto it = std::lower_bound(matches_.begin(), matches_.end(), position);
      return it != matches_.end() && *it == position ? it - matches_.begin() : -1;
    }
    status = file_.op(rm::kGetNext, buffer_.bytes, static_cast<int32_t>(kSongRecordSize), nullptr,
                      0, order_);
  }
  if (status != rm::kOk && !IsEnd(status)) NoteFailure(status);
  return -1;
}

void SongListModel::SetFilter(const std::string& text) {
  typed_ = text;
  needle_.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) needle_[i] = char(fold_(uint8_t(text[i])));
  codeNeedle_ = RemoveDashes(needle_);
  RestartScan();
}

void SongListModel::RestartScan() {
  matches_.clear();
  matches_.shrink_to_fit();
  scanNext_ = 0;
  markNext_ = 0;
  marked_.clear();
  scanning_ = Filtering();
}

bool SongListModel::Matches(const SongRecord& song) {
  char folded[kSearchedBytes];
  for (size_t i = 0; i < kSearchedBytes; ++i) folded[i] = char(fold_(song.bytes[i]));
  // Each field on its own: a match never runs from the end of one field into the next.
  for (const Field& f : kKeyFields) {
    const std::string_view value(folded + f.offset, f.size);
    if (f.offset == field::isrc.offset) {
      // The code is kept without the dashes it is shown with, so typed dashes are left out; a
      // text of dashes alone is in every code shown, which is every code that is not blank.
      if (codeNeedle_.empty() ? value.find_first_not_of(' ') != std::string_view::npos
                              : value.find(codeNeedle_) != std::string_view::npos)
        return true;
    } else if (value.find(needle_) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

void SongListModel::IndexSlice(const std::function<bool()>& goOn) {
  if (!index_.Built()) {
    const int32_t status = index_.Build(
        readMany_,
        [this](int key, uint32_t position) { return ReadPosition(key, position, buffer_); }, songs_,
        goOn);
    if (status != rm::kOk) {
      NoteFailure(status);
      scanning_ = false;
      return;
    }
    if (!index_.Built()) return;
    if (index_.Songs() != songs_) {  // songs came or went since the count was read
      const int32_t n = file_.count();
      songs_ = n > 0 ? static_cast<uint32_t>(n) : 0;
      for (CacheSlot& slot : cache_) slot.position = UINT32_MAX;
      if (index_.Songs() != songs_) {
        index_.Clear();
        return;
      }
    }
  }
  if (!index_.Mark(needle_, codeNeedle_, markNext_, marked_, goOn)) return;
  matches_ = index_.Positions(order_, marked_);
  marked_ = {};
  scanning_ = false;
}

bool SongListModel::StoreSearchSlice(const std::function<bool()>& goOn) {
  // A key waiting is likely to change the text: the search waits for it.
  if (!goOn()) return true;
  std::vector<uint32_t> found;
  const int32_t status = storeSearch_(order_, typed_, &found);
  if (status == rm::kBadOperation) {
    storeSearch_ = nullptr;
    return false;
  }
  scanning_ = false;
  if (status != rm::kOk) {
    NoteFailure(status);
    return true;
  }
  // Positions past the count read before belong to songs added since: the count follows.
  if (!found.empty() && found.back() >= songs_) {
    const int32_t n = file_.count();
    songs_ = n > 0 ? static_cast<uint32_t>(n) : 0;
  }
  matches_ = std::move(found);
  return true;
}

void SongListModel::ScanSlice(const std::function<bool()>& goOn) {
  if (!Searching()) return;
  if (storeSearch_ && StoreSearchSlice(goOn)) return;
  if (readMany_) {
    try {
      IndexSlice(goOn);
      return;
    } catch (const std::bad_alloc&) {
      // No room for the copy (a 32-bit process whose address space is cut up): the filter
      // walks the song file instead, from the start.
      DropIndex();
    }
  }
  // A slice that throws (memory ran out) ends the walk with the rows found before it.
  scanning_ = false;
  std::vector<uint32_t> found;
  const int32_t status = Walk(goOn, found);
  // The slice's matches join the others in the order shown, so rows between them may move
  // down as the walk goes on; the rows stay in order.
  std::sort(found.begin(), found.end());
  const auto before = static_cast<std::ptrdiff_t>(matches_.size());
  matches_.insert(matches_.end(), found.begin(), found.end());
  std::inplace_merge(matches_.begin(), matches_.begin() + before, matches_.end());
  if (status != rm::kOk) {
    if (status != rm::kEndOfFile) NoteFailure(status);
    return;
  }
  scanning_ = scanNext_ < songs_;
}

int32_t SongListModel::Walk(const std::function<bool()>& goOn, std::vector<uint32_t>& found) {
  if (scanNext_ >= songs_) return rm::kOk;
  // The rows shown are read through the same handle between slices, so each slice seeks to
  // where the last one stopped and steps on from there.
  int32_t status = ReadPosition(kWalkOrder, scanNext_, buffer_);
  for (uint32_t n = 1; status == rm::kOk; ++n) {
    if (Matches(buffer_)) {
      uint32_t position = scanNext_;
      if (order_ != kWalkOrder && (status = CurrentPosition(position)) != rm::kOk) return status;
      found.push_back(position);
    }
    if (++scanNext_ >= songs_) return rm::kOk;
    if (n % kSongsPerQuestion == 0 && !goOn()) return rm::kOk;
    status = file_.op(rm::kGetNext, buffer_.bytes, static_cast<int32_t>(kSongRecordSize), nullptr,
                      0, kWalkOrder);
  }
  return status;
}

std::string SongListModel::StatusText(int64_t selected) const {
  if (Filtering()) {
    const uint32_t found = static_cast<uint32_t>(matches_.size());
    if (scanning_) return "Searching... " + Songs(found) + " so far";
    return Songs(found) + (found == 1 ? " matches" : " match");
  }
  if (selected < 0) return Songs(songs_);
  return GroupThousands(selected + 1) + " of " + GroupThousands(songs_);
}

}  // namespace app
