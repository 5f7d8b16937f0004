// The song browser's rules over record-manager operations.
#include "app/core/song_browser.h"

#include "recman/recman_ops.h"
#include "recman/recman_status.h"
#include "store/song_store.h"

namespace app {
namespace {

constexpr int kTitleKey = 2;

// Reading past the end of an order is how paging finds its way round; every other failure is
// a fault the user must hear of.
bool IsEndOfOrder(int32_t status) { return status == rm::kEndOfFile || status == rm::kKeyNotFound; }

bool IsNoMatch(int32_t status) { return status == rm::kKeyNotFound || status == rm::kEndOfFile; }

}  // namespace

int32_t SongBrowser::Read(int32_t op, int key, const std::string* value) {
  return file_.op(op, currentRecord.bytes, static_cast<int32_t>(kSongRecordSize),
                  value ? value->data() : nullptr, value ? static_cast<int32_t>(value->size()) : 0,
                  key);
}

int32_t SongBrowser::Write(int32_t op) { return WriteSong(op, currentRecord); }

bool SongBrowser::NormaliseKeyPath() {
  if (keyPath >= kArtistOrder && keyPath <= kIsrcOrder) return false;
  keyPath = kArtistOrder;
  return true;
}

int32_t SongBrowser::ShowFirst(const std::string& todayText) {
  if (file_.count() == 0) {
    MakeEmptyRecord(currentRecord, todayText);
    return Write(rm::kInsert);
  }
  return Read(rm::kGetFirst, kArtistOrder);
}

int32_t SongBrowser::Move(bool forward) {
  // With two songs or fewer "previous" and "next" are the same song; both step forward.
  const bool useNext = forward || file_.count() <= 2;
  const int32_t status = Read(useNext ? rm::kGetNext : rm::kGetPrev, keyPath);
  if (status == rm::kOk) return rm::kOk;
  if (!IsEndOfOrder(status)) return status;
  const int32_t wrapped = Read(useNext ? rm::kGetFirst : rm::kGetLast, keyPath);
  return IsEndOfOrder(wrapped) ? rm::kOk : wrapped;
}

int32_t SongBrowser::MoveToEnd(bool first) {
  return Read(first ? rm::kGetFirst : rm::kGetLast, keyPath);
}

NewRecordResult SongBrowser::NewRecord(const std::string& todayText) {
  const std::string emptyName = KeyValue(kEmptyRecordName, kArtistOrder);
  const SongRecord shown = currentRecord;
  int32_t status = Read(rm::kGetEqual, kArtistOrder, &emptyName);
  if (status == rm::kKeyNotFound) status = Read(rm::kGetEqual, kTitleKey, &emptyName);
  if (status == rm::kOk) return {NewRecordOutcome::kFoundEmpty, 0};
  if (status != rm::kKeyNotFound) {
    currentRecord = shown;
    return {NewRecordOutcome::kLookupFailed, status};
  }
  MakeEmptyRecord(currentRecord, todayText);
  status = Write(rm::kInsert);
  if (status != rm::kOk) {
    // Nothing was stored: the song that was shown stays.
    currentRecord = shown;
    return {NewRecordOutcome::kInsertFailed, status};
  }
  return {NewRecordOutcome::kInserted, 0};
}

int32_t SongBrowser::DeleteCurrent(const std::string& todayText) {
  if (file_.count() == 1) {
    MakeEmptyRecord(currentRecord, todayText);
    int32_t status = Write(rm::kUpdate);
    // Asked to delete it, the user wants another user's save of it gone too; a song another
    // user deleted is gone already.
    if (status == store::kSongChanged && file_.reread) {
      SongRecord theirs;
      status = file_.reread(theirs.bytes);
      if (status == rm::kOk) status = Write(rm::kUpdate);
    }
    return status == store::kSongDeleted ? ShowFirstOfOrder(todayText) : status;
  }
  const int32_t status = Write(rm::kDelete);
  Read(rm::kGetFirst, keyPath);
  return status;
}

int32_t SongBrowser::Find(const std::string& text, bool exact) {
  // An ISRC is stored without dashes and in capitals; it may be typed as shown.
  const std::string value = keyPath == kIsrcOrder
                                ? KeyValue(UpperAnsi(RemoveDashes(text)), kIsrcOrder)
                                : KeyValue(text, keyPath);
  int32_t status = Read(exact ? rm::kGetEqual : rm::kGetGreaterOrEqual, keyPath, &value);
  // Closest: nothing at or above the text means the highest key below it.
  if (!exact && IsNoMatch(status)) status = Read(rm::kGetLessThan, keyPath, &value);
  if (status != rm::kOk) Read(rm::kGetFirst, keyPath);
  return status;
}

int32_t SongBrowser::SaveEdits(
    const FormValues& form, const std::string& todayText, const std::function<bool()>& confirm,
    const std::function<bool(const SongRecord& edited, const SongRecord& stored)>& allowStore,
    const ConflictAsk& onConflict) {
  const SongRecord original = currentRecord;
  if (!ApplyFormChanges(currentRecord, form, todayText)) return rm::kOk;
  // Declined: nothing is written, and the edited song stays in memory until the next read.
  if (!confirm()) return rm::kOk;
  if (allowStore && !allowStore(currentRecord, original)) {
    currentRecord = original;  // so the next attempt finds the edits again and asks again
    return kKeptInForm;
  }
  if (!onConflict) {
    const int32_t status = Write(rm::kUpdate);
    if (status != rm::kOk) currentRecord = original;
    return status;
  }
  return StoreEdited(
      original, [this](int32_t op, SongRecord& song) { return WriteSong(op, song); }, onConflict,
      todayText);
}

int32_t SongBrowser::WriteSong(int32_t op, SongRecord& song) {
  return file_.op(op, song.bytes, static_cast<int32_t>(kSongRecordSize), nullptr, 0, 0);
}

int32_t SongBrowser::StoreEdited(const SongRecord& stored, const SongWrite& write,
                                 const ConflictAsk& onConflict, const std::string& todayText) {
  const SongRecord edited = currentRecord;
  int32_t op = rm::kUpdate;
  int32_t status = write(op, currentRecord);
  for (;;) {
    if (status == rm::kOk) return rm::kOk;
    const bool changed = status == store::kSongChanged;
    if (!changed && status != store::kSongDeleted) break;
    const ConflictChoice choice =
        onConflict(changed ? SongConflict::kChanged : SongConflict::kDeleted);
    if (choice == ConflictChoice::kKeepEditing) {
      currentRecord = stored;
      return kKeptInForm;
    }
    if (choice == ConflictChoice::kDropEdits) {
      status = ShowFirstOfOrder(todayText);
      if (status != rm::kOk) break;
      return kShowStored;
    }
    if (choice == ConflictChoice::kSaveAsNew) {
      op = rm::kInsert;
    } else {
      // Their song, read aside so that a failed read leaves the shown song as it was.
      SongRecord theirs;
      status = file_.reread ? file_.reread(theirs.bytes) : rm::kBadOperation;
      if (status != rm::kOk) continue;  // deleted meanwhile: that question; else a failure
      if (choice == ConflictChoice::kShowTheirs) {
        currentRecord = theirs;
        return kShowStored;
      }
    }
    currentRecord = edited;
    status = write(op, currentRecord);
  }
  currentRecord = stored;
  return status;
}

int32_t SongBrowser::ShowFirstOfOrder(const std::string& todayText) {
  const int32_t status = Read(rm::kGetFirst, keyPath);
  if (status != rm::kEndOfFile) return status;
  MakeEmptyRecord(currentRecord, todayText);
  return Write(rm::kInsert);
}

int32_t SongBrowser::ShowAt(int key, uint32_t position) {
  const SongRecord shown = currentRecord;
  const std::string value{char(position & 0xFF), char((position >> 8) & 0xFF),
                          char((position >> 16) & 0xFF), char(position >> 24)};
  const int32_t status = Read(rm::kGetByPosition, key, &value);
  if (status != rm::kOk) {
    currentRecord = shown;
    return status;
  }
  keyPath = key;
  return rm::kOk;
}

int32_t SongBrowser::ShowFirstByArtist() { return Read(rm::kGetFirst, kArtistOrder); }

}  // namespace app
