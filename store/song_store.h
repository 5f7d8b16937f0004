// Where the program's songs live, as every feature reaches them: one interface with two homes
// behind it, the song file on this computer (the record manager, RECMAN.DLL) and a catalogue on
// a database server. Portable: no Windows or database headers.
//
// The interface is the record manager's own, as the program uses it: handles opened in mode 1
// (read-write, the form's) or mode 2 (read-only, one per reader), each with its own current
// record and key path; the operations of recman/recman_ops.h on 3072-byte song records; the
// statuses of recman/recman_status.h (0 ok, 4 no such key, 9 end of file) plus the ones below
// for what only a server can answer. Every home keeps four key orders with duplicates in
// insertion order and the record manager's collation, so a feature cannot tell them apart.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "recman/recman_ops.h"
#include "recman/recman_status.h"

namespace store {

// Statuses only a server home answers (the record manager's own end at 43).
inline constexpr int32_t kNoDriver = 60;          // the database driver is not installed
inline constexpr int32_t kServerUnreachable = 61;  // no connection could be made
inline constexpr int32_t kLoginRefused = 62;       // the server refused the user or password
inline constexpr int32_t kConnectionLost = 63;     // the connection broke during an operation
inline constexpr int32_t kServerBusy = 64;         // a lock or retry limit ran out
inline constexpr int32_t kNoRights = 65;           // the server refused access to the tables
inline constexpr int32_t kServerError = 66;        // any other failure the server reported
inline constexpr int32_t kSongChanged = 67;        // update of a song another user saved since
inline constexpr int32_t kSongDeleted = 68;        // update of a song another user deleted
inline constexpr int32_t kTlsRequired = 69;        // the server takes encrypted connections only
inline constexpr int32_t kTlsUnavailable = 70;     // encryption asked of a server without it

class SongStore {
 public:
  virtual ~SongStore() = default;

  // Opens a handle in mode 1 (read-write) or 2 (read-only): 1 or more, else -status.
  virtual int Open(int mode) = 0;
  virtual void Close(int handle) = 0;

  // One record-manager operation on the handle (recman_ops.h); returns its status.
  virtual int32_t Op(int32_t op, int handle, void* record, int32_t recordLength,
                     const void* key, int32_t keyLength, int32_t keyNumber) = 0;

  // Bulk read: up to *count songs of key keyNumber's order into `records`, recordLength bytes
  // each (a song is cut there or padded with zeros), starting as `op` says (Get First/Last, or
  // Get Next/Previous from the handle's current song) and going on in that direction; the last
  // song read becomes the current one. `numbers`, when given, receives a number naming each
  // song while it exists; a home that has none answers kBadOperation when they are asked for.
  // *count returns how many were read; returns kOk, kEndOfFile when the order ended first, or
  // the failure met after the songs delivered. This default takes one step per song, so any
  // home offers it; the song file reads many per call.
  virtual int32_t ReadMany(int handle, int32_t op, int32_t keyNumber, void* records,
                           int32_t recordLength, uint64_t* numbers, int32_t* count);

  // Songs in the catalogue, or -status.
  virtual int32_t Count(int handle) = 0;
  virtual int32_t SetKeyPath(int handle, int32_t key) = 0;

  // Every write of the handle until CommitBatch is kept together, or dropped by AbortBatch.
  virtual int32_t BeginBatch(int handle) = 0;
  virtual int32_t CommitBatch(int handle) = 0;
  virtual int32_t AbortBatch(int handle) = 0;

  // The reason behind the last failed status in the home's own words ("" when the status says
  // it all); never holds a password.
  virtual std::string LastReason() const = 0;

  // Several users at once. A home with one user (the song file, whose lock file turns a second
  // program away) keeps these defaults.

  // Runs `work` (operations on this store's handles, returning a status) so that everybody's
  // work under `lockName` (a registrant and year) runs one after the other, retried up to
  // `attempts` times when the home was busy. Alone, there is nobody to wait for.
  virtual int32_t Serialized(int handle, const std::string& lockName,
                             const std::function<int32_t()>& work, int attempts = 3) {
    (void)handle, (void)lockName, (void)attempts;
    return work();
  }

  // Reads the handle's current song again as the home holds it now, another user's save
  // included, so that an update refused with kSongChanged can be made over that save;
  // kSongDeleted when another user deleted the song. A home with one user never refuses an
  // update so: kBadOperation.
  virtual int32_t ReadCurrent(int handle, void* record, int32_t recordLength) {
    (void)handle, (void)record, (void)recordLength;
    return rm::kBadOperation;
  }

  // The number of the newest change anybody made to the songs, to poll for other users' work;
  // a home with one user answers 0 and the program follows its own writes itself.
  virtual int32_t LastChange(int64_t* change) {
    *change = 0;
    return rm::kOk;
  }

  // Forgets what the home keeps of counts and positions, so they follow other users' writes.
  virtual void Refresh() {}

  // The label's settings (registrant code, country, record label: what describes the
  // catalogue rather than one person's desk), by name. A home several people share keeps them
  // with the songs, so everybody issues codes with the same registrant. A home of one user keeps
  // none and answers kBadOperation: the program keeps them in its own settings file.
  using SettingList = std::vector<std::pair<std::string, std::string>>;
  virtual int32_t ReadSharedSettings(SettingList* values) {
    values->clear();
    return rm::kBadOperation;
  }
  // Stores each value under its name, replacing what was there. With `onlyIfNone` the values
  // are stored only when the home holds no settings at all, so a catalogue takes the first
  // settings brought to it and keeps them.
  virtual int32_t WriteSharedSettings(const SettingList& values, bool onlyIfNone) {
    (void)values, (void)onlyIfNone;
    return rm::kBadOperation;
  }

  // The positions, ascending in key keyNumber's order, of every song one of whose four keys
  // contains `text` (code page 1252) folded as the keys fold, found by the home's own index.
  // kBadOperation from a home without one: the caller searches itself.
  virtual int32_t FindContaining(int32_t keyNumber, const std::string& text,
                                 std::vector<uint32_t>* positions) {
    (void)keyNumber, (void)text, (void)positions;
    return rm::kBadOperation;
  }
};

inline int32_t SongStore::ReadMany(int handle, int32_t op, int32_t keyNumber, void* records,
                                   int32_t recordLength, uint64_t* numbers, int32_t* count) {
  constexpr size_t kSongBytes = 3072;
  const int32_t wanted = *count;
  *count = 0;
  if (numbers) return rm::kBadOperation;
  uint8_t song[kSongBytes];
  auto* out = static_cast<uint8_t*>(records);
  const size_t slot = recordLength > 0 ? size_t(recordLength) : 0;
  const int32_t step = op == rm::kGetLast || op == rm::kGetPrev ? rm::kGetPrev : rm::kGetNext;
  for (int32_t n = 0; n < wanted; ++n) {
    const int32_t status = Op(n == 0 ? op : step, handle, song, int32_t(kSongBytes), nullptr, 0,
                              keyNumber);
    if (status != rm::kOk) return status;
    uint8_t* to = out + size_t(n) * slot;
    const size_t part = slot < kSongBytes ? slot : kSongBytes;
    std::memcpy(to, song, part);
    std::memset(to + part, 0, slot - part);
    *count = n + 1;
  }
  return rm::kOk;
}

}  // namespace store
