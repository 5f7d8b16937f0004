// Browsing and editing the song file one song at a time: the shown song (currentRecord), the
// browse order (keyPath) and every rule of moving, adding, deleting, finding and saving, over
// the record manager's operations on the main handle. The main window asks the browser and
// shows what it answers; nothing here knows about windows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/core/form_rules.h"
#include "app/core/isrc_key_reader.h"
#include "app/core/song_record.h"

namespace app {

// The calls the browser makes on one open song file handle in mode 1.
struct SongFileCalls {
  RecordOp op;                     // rm_Op on the handle
  std::function<int32_t()> count;  // rm_Count on the handle
  // The handle's current song read again as stored now (SongStore::ReadCurrent); only a home
  // with several users needs it.
  std::function<int32_t(void* record)> reread = nullptr;
};

// What another user did to the shown song since this program read it, as a save finds out.
enum class SongConflict {
  kChanged,  // saved it: "Song Changed!"
  kDeleted,  // deleted it: "Song Deleted!"
};

// The user's answer to a conflict.
enum class ConflictChoice {
  kShowTheirs,   // changed, Yes: the stored song is shown, the form's edits are dropped
  kSaveMine,     // changed, No: the form's song is stored over the other user's save
  kKeepEditing,  // changed, Cancel: nothing is written, the edits stay in the form
  kSaveAsNew,    // deleted, Yes: the form's song is stored as a new song
  kDropEdits,    // deleted, No: the edits are dropped, the first song of the order is shown
};

using ConflictAsk = std::function<ConflictChoice(SongConflict)>;

// Writes `song` with `op`: rm::kUpdate over the shown song, or rm::kInsert as a new song once
// the shown one was deleted by another user. It may complete the song first (Assign puts its
// code in). Returns the status.
using SongWrite = std::function<int32_t(int32_t op, SongRecord& song)>;

// What NewRecord did.
enum class NewRecordOutcome {
  kFoundEmpty,    // an empty record was already there and is now shown
  kInserted,      // a new empty record was stored and is now shown
  kLookupFailed,  // looking for an empty record failed; the shown song stays
  kInsertFailed,  // storing the new record failed; the shown song stays
};

struct NewRecordResult {
  NewRecordOutcome outcome;
  int32_t status;  // the failing status for the two failures, else 0
};

class SongBrowser {
 public:
  // Key number of the browse orders: 1 artist, 2 title, 3 album, 4 ISRC.
  static constexpr int kArtistOrder = 1;
  static constexpr int kIsrcOrder = 4;

  SongBrowser() = default;
  explicit SongBrowser(SongFileCalls file) : file_(std::move(file)) {}
  // Works on another handle (after the song file was reopened).
  void Attach(SongFileCalls file) { file_ = std::move(file); }

  SongRecord currentRecord{};  // the song shown; the handle's position is this record
  int keyPath = kArtistOrder;  // the browse order

  // Sets keyPath back to artist order when it is not 1 to 4. True when it did.
  bool NormaliseKeyPath();

  // The first song in artist order; an empty song file first gets the empty template stored.
  // Returns the failing status, or 0.
  int32_t ShowFirst(const std::string& todayText);

  // The next (forward) or previous song in keyPath order, wrapping past either end. With two
  // songs or fewer both directions step forward, so the two alternate. Returns 0, or the status
  // of a read that failed for another reason than reaching the end of the order.
  int32_t Move(bool forward);

  // The first or last song in keyPath order. Returns the read's status.
  int32_t MoveToEnd(bool first);

  // Shows an existing empty record (found by artist, then by title) or stores a new one.
  NewRecordResult NewRecord(const std::string& todayText);

  // Deletes the shown song and shows the first of the order; the last song is instead replaced
  // by the empty template, so the song file never becomes empty. Returns the write's status
  // (0 when it worked; the first song is shown either way).
  int32_t DeleteCurrent(const std::string& todayText);

  // Looks up `text` on keyPath: exactly, or the closest song (the first at or above the text,
  // else the last below it). An ISRC is also found as shown (dashes, lower case). When nothing
  // is found the first song of the order is shown. Returns 0 when found, kKeyNotFound or
  // kEndOfFile when there is no match, or another failing status.
  int32_t Find(const std::string& text, bool exact);

  // Stores the form's edits over the shown song when they change it and `confirm` agrees
  // (declined edits stay in currentRecord, unstored, until the next read replaces them).
  // Returns 0 when nothing had to be stored, the user declined, or the song was stored; else
  // the failing status, with currentRecord still the song file's version so that the edits
  // stay in the form and the next attempt asks again.
  // `allowStore`, when given, is asked last with the song as it would be stored and the song
  // file's version of it; false keeps the edits out of the song file and returns kKeptInForm.
  // When another user saved or deleted the song since it was read (kSongChanged, kSongDeleted
  // from the update) and `onConflict` is given, it is asked, before anything is written, and
  // the save goes on as StoreEdited says; without it the status is returned as a failure.
  int32_t SaveEdits(const FormValues& form, const std::string& todayText,
                    const std::function<bool()>& confirm,
                    const std::function<bool(const SongRecord& edited, const SongRecord& stored)>&
                        allowStore = nullptr,
                    const ConflictAsk& onConflict = nullptr);

  // Stores currentRecord (the shown song with the form's edits; `stored` is the shown song as
  // it was read) by `write`, asking `onConflict` when another user saved or deleted the song
  // meanwhile:
  //   kShowTheirs  the song as stored now is read into currentRecord: kShowStored;
  //   kSaveMine    the stored song is read (taking its version) and the edits written again;
  //   kKeepEditing nothing is written, currentRecord is `stored` again: kKeptInForm;
  //   kSaveAsNew   the edits are written as a new song, which becomes the shown one;
  //   kDropEdits   the first song of the order is read into currentRecord: kShowStored (the
  //                catalogue emptied meanwhile gets the empty template, as at start-up).
  // A save over a save or deletion made meanwhile by yet another user asks again. Returns 0
  // when stored (currentRecord is the song as written), kShowStored, kKeptInForm, or the
  // failing status with currentRecord back to `stored`.
  int32_t StoreEdited(const SongRecord& stored, const SongWrite& write,
                      const ConflictAsk& onConflict, const std::string& todayText);

  // Writes `song` with `op` (rm::kInsert or rm::kUpdate) on the browser's handle, as every
  // write of the form goes; currentRecord is left alone. Returns the status.
  int32_t WriteSong(int32_t op, SongRecord& song);

  // What SaveEdits returns when `allowStore` refused: nothing stored, the edits stay in the
  // form (not a record manager status, which are never negative).
  static constexpr int32_t kKeptInForm = -1;
  // What a save returns when another user's save or deletion made the user take the song the
  // catalogue holds now: currentRecord is that song, the form must show it, and the action
  // that asked for the save stops there.
  static constexpr int32_t kShowStored = -2;

  // The song at `position` (0 for the first) of key order `key`, which becomes keyPath, so
  // paging goes on from it. Returns the read's status; on a failure the shown song and keyPath
  // stay.
  int32_t ShowAt(int key, uint32_t position);

  // The first song in artist order, keyPath unchanged (after the song file was reopened).
  int32_t ShowFirstByArtist();

 private:
  int32_t Read(int32_t op, int key, const std::string* value = nullptr);
  int32_t Write(int32_t op);
  // The first song of keyPath's order; the empty template stored when there is none.
  int32_t ShowFirstOfOrder(const std::string& todayText);

  SongFileCalls file_;
};

}  // namespace app
