// The song store on a database server: the record manager's operations answered by SQL through
// ODBC, so every feature works on a server catalogue exactly as on the song file.
//
// All handles of one ServerStore share its one connection, so a batch (one transaction) holds
// the writes of every handle and every handle reads them, as on the song file. Each handle
// keeps its own current song (its insertion number and its folded keys) and key path. Reads
// are keyset queries on (folded key, insertion number): Next/Prev continue from the handle's
// place even when its song was deleted meanwhile, duplicates come in insertion order. Get
// Position and Get By Position count from milestones (every 512th song of an order, counted
// from the nearer end only as far as a position asked for, kept until this store writes or
// Refresh is called), so they are exact while nobody else writes, the first rows of an order
// cost no pass over it, and a position costs a count of at most a few hundred index entries
// once the milestones reach it.
//
// Records are exactly layout.recordLength bytes (kBadRecordLength otherwise).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/connection_settings.h"
#include "server/song_columns.h"
#include "store/song_store.h"

namespace srv {

class OdbcConnection;
class Params;

class ServerStore : public store::SongStore {
 public:
  ServerStore(ConnectionSettings settings, SongLayout layout);
  ~ServerStore() override;

  // Connects (again), making the tables on an empty database. Returns 0 or a status
  // (kNoDriver, kServerUnreachable, kLoginRefused, kNoRights, kServerError) with LastReason.
  int32_t Connect();
  void Disconnect();

  // Where the songs are (server, database, user), for the database information box.
  const ConnectionSettings& settings() const { return settings_; }

  int Open(int mode) override;
  void Close(int handle) override;
  int32_t Op(int32_t op, int handle, void* record, int32_t recordLength, const void* key,
             int32_t keyLength, int32_t keyNumber) override;
  // Many songs of an order in one statement (a keyset slice from the handle's place): the
  // export's walk costs one round trip per slice rather than per song. Numbers are not given
  // (kBadOperation when asked for): a song's insertion number is not the song file's.
  int32_t ReadMany(int handle, int32_t op, int32_t keyNumber, void* records,
                   int32_t recordLength, uint64_t* numbers, int32_t* count) override;
  int32_t Count(int handle) override;
  int32_t SetKeyPath(int handle, int32_t key) override;
  int32_t BeginBatch(int handle) override;
  int32_t CommitBatch(int handle) override;
  int32_t AbortBatch(int handle) override;
  std::string LastReason() const override;

  // Forgets the cached count and milestones, so positions follow other users' writes.
  void Refresh() override;

  // Several users at once. With the check on, Update stores the song only if nobody saved it
  // since this handle read or wrote it: kSongChanged when another user did (nothing written;
  // read it again to see theirs, or read it and update again to save over it), kSongDeleted
  // when another user deleted it. Off by default, as the song file has no other users.
  void SetVersionCheck(bool on) { versionCheck_ = on; }

  // The handle's current song as stored now (its version taken, so an update may go over
  // another user's save); kSongDeleted when it is gone.
  int32_t ReadCurrent(int handle, void* record, int32_t recordLength) override;

  // Runs `work` (operations on this store's handles, returning a status) as one batch that
  // holds the server-wide lock named `lockName` (for instance a registrant and year), so that
  // everybody's work under one name runs one after the other: the next code is chosen and its
  // song stored before another user may choose. The lock ends with the batch. A lock wait that
  // times out, a deadlock or a serialization failure is retried, up to `attempts` times in all;
  // then kServerBusy. Requires no batch open.
  int32_t Serialized(int handle, const std::string& lockName, const std::function<int32_t()>& work,
                     int attempts = 3) override;

  // The number of the newest change anybody made to the songs (0 for none): a cheap read a
  // window can poll to learn that other users changed the catalogue.
  int32_t LastChange(int64_t* change) override;

  // The label's settings in catalogue_settings: read all, or write (upsert) in one statement;
  // with onlyIfNone nothing is written when any setting is already there.
  int32_t ReadSharedSettings(SettingList* values) override;
  int32_t WriteSharedSettings(const SettingList& values, bool onlyIfNone) override;

  // The filter of the Song List: the positions, in key `keyNumber`'s order and ascending, of
  // every song one of whose keys contains `text` (code page 1252) with the keys' folding.
  // Uses the trigram index over the folded keys; a few matches are placed from the milestones,
  // many by the order's numbering (every song's place, read in one pass and kept like the
  // milestones). Returns 0 or a status.
  int32_t FindContaining(int32_t keyNumber, const std::string& text,
                         std::vector<uint32_t>* positions) override;

  // Bulk copy in: stores `count` records (layout.recordLength bytes each, one after another) in
  // the order given, many to a statement. Inside a batch they are kept or dropped with it.
  int32_t InsertMany(const uint8_t* records, size_t count);
  // Around InsertMany inside a batch, for a copy into an empty catalogue: the indexes are
  // dropped and made again over all the songs at the end, which costs a fraction of keeping
  // them song by song. Being in the batch's transaction, an aborted copy gets them back as they
  // were; other users' reads wait until the batch ends. kBatchActive outside a batch.
  int32_t BeginBulkLoad();
  int32_t EndBulkLoad();
  // Bulk copy out: every song in insertion order (the order in which a song file given the same
  // songs keeps their duplicates), read in slices; `each` answers false to stop.
  int32_t ReadAll(const std::function<bool(const uint8_t* record)>& each);

 private:
  struct Handle;
  struct Milestone {
    std::string key;
    int64_t seq = 0;
    int64_t ordinal = 0;
  };
  // Every 512th song of one order, found as far as positions needed them: from the front
  // (ordinals 0, 512, ...) and from the end (the last song's, 512 before it, ...), each a
  // list without gaps; "whole" once a walk reached the order's other end.
  struct OrderMilestones {
    std::vector<Milestone> front, back;
    bool frontWhole = false, backWhole = false;
  };
  Handle* Find(int handle);
  int32_t Fail(int32_t status);
  int32_t Read(Handle* h, int k, const std::string& sql, Params& p, void* rec);
  // Runs a bulk read of "SELECT seq, version, <recordColumns_> ..." and hands each row (without
  // keys) to `each` until it answers false; the rows arrive in blocks of bound columns.
  int32_t ReadRows(const std::string& sql, Params& p,
                   const std::function<bool(int64_t seq, int32_t version, const SongRow& row)>& each);
  int32_t Write(int32_t op, Handle* h, const uint8_t* rec, int32_t recLen);
  int32_t WriteFailed(int32_t status);
  int32_t UpdateRefused(Handle* h);
  int32_t Position(int32_t op, Handle* h, void* rec, int32_t recLen, const void* key,
                   int32_t keyLen, int32_t keyNo);
  int32_t ByPosition(Handle* h, int k, uint32_t ordinal, void* rec);
  int32_t Ordinal(Handle* h, int k, uint8_t* out, int32_t outLen);
  int32_t PlaceOf(int k, const std::string& key, int64_t seq, uint32_t* ordinal);
  int32_t ExtendMilestones(int k, bool fromEnd, size_t want);
  int32_t CountFrom(int k, const Milestone& m, bool fromEnd, const std::string& key, int64_t seq,
                    int64_t* between);
  // Key k's order numbered: the place of every song by its insertion number, in a table from
  // the smallest number on, or sorted pairs when deletions left the numbers too sparse.
  struct Numbering {
    int64_t first = 0;
    std::vector<uint32_t> table;                      // UINT32_MAX: no song of that number
    std::vector<std::pair<int64_t, uint32_t>> pairs;  // (insertion number, place)
    bool Place(int64_t seq, uint32_t* place) const;
  };
  int32_t Numbered(int k, Numbering** out);
  // The positions in key k's order of up to kFewMatches songs matching `where` (with `match`'s
  // values), each placed from the milestones; kMany (-1) when there are more.
  int32_t PlaceFew(int k, const std::string& where, const Params& match,
                   std::vector<uint32_t>* positions);
  int32_t CachedCount(int64_t* n);
  // Runs a statement whose one row holds one number.
  int32_t CountRows(const std::string& sql, Params& p, int64_t* n);
  void Changed();
  std::string SelectSql(const std::string& where, const std::string& order) const;

  ConnectionSettings settings_;
  SongLayout layout_;
  std::unique_ptr<OdbcConnection> db_;
  std::string columns_;        // SongColumnList: every column a write stores
  std::string keyedColumns_;   // what a read of one song asks for: its columns and keys
  std::string recordColumns_;  // what a bulk read asks for: the columns alone
  std::map<int, std::unique_ptr<Handle>> handles_;
  int nextHandle_ = 1;
  bool inBatch_ = false;
  bool versionCheck_ = false;
  int64_t count_ = -1;  // cached while nothing is written
  std::map<int, OrderMilestones> milestones_;
  std::map<int, Numbering> numberings_;
  std::string reason_;
};

}  // namespace srv
