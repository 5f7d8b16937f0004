// The Song List window's rows over a read-only handle of the song file: the catalogue in one of
// the four key orders, each row read when it is asked for (Get By Position) through a small
// cache, type-ahead (Get Greater Or Equal, then Get Position), and the filter, which walks the
// order in slices and keeps only the positions of the songs that match. Nothing here knows
// about windows; the shell asks for rows, texts and slices of work.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/core/song_browser.h"
#include "app/core/song_filter_index.h"
#include "app/core/song_record.h"

namespace app {

// The list's columns, left to right.
enum SongListColumn : int {
  kListArtist,
  kListTitle,
  kListAlbum,
  kListIsrc,
  kListReleased,
  kListLength,
  kListLabel,
  kSongListColumns
};

// The column heads, in column order.
extern const char* const kSongListHeads[kSongListColumns];

// What one row shows: key fields trimmed, the ISRC with dashes, the release date or
// "Unreleased", the length as hh:mm:ss, the record label.
using SongListRow = std::array<std::string, kSongListColumns>;
SongListRow SongListRowOf(const SongRecord& song);

// The key order a column head switches to (1 artist .. 4 ISRC), or 0 for a head that does not.
int OrderOfColumn(int column);
// The column whose head marks key order `key`.
int ColumnOfOrder(int key);

// Where the current song of the handle `op` reaches stands in each of the four orders (Get
// Position by key 1..4): what the list is told of a song written through that handle. Returns
// the status of the first failed call.
int32_t CurrentPositions(const RecordOp& op, OrderPositions& at);

class SongListModel {
 public:
  // `file` reaches the list's own handle; `fold` is the song file's key folding of one byte
  // (rm::FoldByte), so the filter matches as the keys compare. With `readMany` (the store's
  // bulk read on the same handle, song numbers and all) the filter searches a copy of the
  // searched fields in memory, built on the first filter; without it the filter walks the
  // songs through `file`.
  SongListModel(SongFileCalls file, uint8_t (*fold)(uint8_t), ReadManyCall readMany = {});

  // The key order shown (1..4). Switching drops the cached rows and starts a filter over.
  int order() const { return order_; }
  void SetOrder(int key);

  // The song file changed in ways not told song by song (an import, a restore): re-reads the
  // number of songs, drops the cached rows and what the filter keeps, and starts a filter over,
  // since the positions of its matches may have moved.
  void Refresh();

  // One song written through another handle, told with where it stood before (`at`, in each
  // order, before it was deleted or changed) and where it stands now (after it was added or
  // changed; `song` holds it): the rows and the filter's matches follow it without walking
  // the file again. Where the list cannot follow, it refreshes as above.
  void SongRemoved(const OrderPositions& at);
  void SongAdded(const SongRecord& song, const OrderPositions& at);

  // An import stores songs through another handle inside one batch: SongAdding for each song
  // stored, SongsImported once the batch is committed. The filter's copy takes the songs in
  // without reading the file again where it can; the list then reads the count again, drops
  // its cached rows and starts a filter over, as Refresh does.
  void SongAdding(const SongRecord& song);
  void SongsImported();

  // The number of rows: every song, or while filtering the matches found so far.
  uint32_t RowCount() const;
  uint32_t SongCount() const { return songs_; }

  // The row at `index`, read when not cached; null when the read failed (the failure is kept
  // for TakeFailure).
  const SongListRow* Row(uint32_t index);

  // The position in the order of the song at row `index`.
  uint32_t PositionOf(uint32_t index) const;

  // Reads the song at row `index` into `song`; returns the status.
  int32_t ReadAt(uint32_t index, SongRecord& song);

  // The position in the order of the song whose fields equal those of `song`: looked up by its
  // key and stepped through the songs of an equal key. Returns the status (kKeyNotFound when no
  // song is equal any more).
  int32_t Locate(const SongRecord& song, uint32_t& position);

  // The row of the first song at or after `text` in the order (while filtering the first match
  // at or after it); the last row when every song is before it; -1 when there are no rows.
  int64_t FindFrom(const std::string& text);

  // The filter: rows are the songs whose artist, title, album or ISRC contains `text`, case and
  // accents folded; dashes in `text` are ignored in the ISRC, which is shown with dashes but
  // kept without. Empty text shows every song again. Setting it starts the walk over.
  void SetFilter(const std::string& text);
  bool Filtering() const { return !needle_.empty(); }
  // True while the filter's walk has songs left to look at.
  bool Searching() const { return Filtering() && scanning_; }

  // Walks on with the filter while `goOn` answers true (asked every few songs), from where
  // the last slice stopped. A read that fails ends the walk with what was found.
  void ScanSlice(const std::function<bool()>& goOn);

  // The home's own search (SongStore::FindContaining on the list's handle's store): the
  // positions, ascending in key `key`'s order, of the songs one of whose four keys contains
  // `text`. Given, the filter asks it first, in one step; a home without an index answers
  // kBadOperation and the filter searches itself as above.
  using StoreSearch = std::function<int32_t(int32_t key, const std::string& text,
                                            std::vector<uint32_t>* positions)>;
  void UseStoreSearch(StoreSearch search) { storeSearch_ = std::move(search); }

  // The row now showing the song a row showed before (`row`, its texts as shown): looked up by
  // the order's key, then by the texts of the songs with that key. -1 when no row shows it.
  int64_t RowShowing(const SongListRow& row);

  // The bytes the filter keeps in memory besides its results.
  size_t FilterBytes() const { return index_.Bytes(); }

  // "412,907 of 1,000,000" for the selected row (`selected` < 0: none), or while filtering
  // "37 songs match" / "Searching... 12 songs so far".
  std::string StatusText(int64_t selected) const;

  // The status of the first read that failed for another reason than the end of the file, once:
  // later calls answer 0 until the order changes.
  int32_t TakeFailure();

 private:
  int32_t ReadPosition(int order, uint32_t position, SongRecord& song);
  // Re-reads the count and drops the cached rows and the filter's results.
  void Reload();
  // After a write told song by song: true when the filter's results may be moved along with
  // it (the index `followed` it and a finished filter is shown); otherwise the list reloads.
  // Either way the count is read again and the cached rows go.
  bool KeepMatches(bool followed);
  // Gives up the copy in memory for good (no room for it): the filter walks the file.
  void DropIndex();
  // The filter's slice over what it keeps in memory: builds it first when needed.
  void IndexSlice(const std::function<bool()>& goOn);
  // The filter's walk from scanNext_ while `goOn` agrees; the positions (in the order shown) of
  // the matches it meets go to `found`. Returns the status of a failed read, else 0.
  int32_t Walk(const std::function<bool()>& goOn, std::vector<uint32_t>& found);
  // The handle's current song's position in the order.
  int32_t CurrentPosition(uint32_t& position);
  void NoteFailure(int32_t status);
  bool Matches(const SongRecord& song);
  void RestartScan();
  // The filter through the home's own search: true when it answered (the matches are then
  // complete, or the failure noted); false when the home has none.
  bool StoreSearchSlice(const std::function<bool()>& goOn);

  static constexpr uint32_t kCacheSlots = 256;
  struct CacheSlot {
    uint32_t position = UINT32_MAX;
    SongListRow row;
  };

  SongFileCalls file_;
  uint8_t (*fold_)(uint8_t);
  ReadManyCall readMany_;
  SongFilterIndex index_;
  uint32_t markNext_ = 0;         // the next song the filter looks at in memory
  std::vector<uint64_t> marked_;  // the songs found so far, a bit each
  int order_ = SongBrowser::kArtistOrder;
  uint32_t songs_ = 0;
  std::vector<CacheSlot> cache_;
  SongRecord buffer_{};

  StoreSearch storeSearch_;
  std::string typed_;              // the filter text as typed
  std::string needle_;             // the filter text, folded
  std::string codeNeedle_;         // the same without dashes, looked for in the ISRC
  std::vector<uint32_t> matches_;  // positions of the matches found, ascending
  uint32_t scanNext_ = 0;          // the next position the walk looks at, in ISRC order
  bool scanning_ = false;

  int32_t failure_ = 0;
  bool failureTaken_ = false;
};

}  // namespace app
