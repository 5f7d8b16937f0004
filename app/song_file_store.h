// The song file VORLAN.DAT as a home of the songs: the song store over RECMAN.DLL, plus what
// only a file has (making it, its size on disk, the library version that made it).
#pragma once

#include <string>

#include "store/song_store.h"

class SongFileStore final : public store::SongStore {
 public:
  explicit SongFileStore(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  // True when the file is there.
  bool Exists() const;
  // Creates (or empties) the file with the song file's four keys. True on success.
  bool Create();
  // Size on disk in bytes and the version text of the library that made the file, asked
  // through an open handle.
  int64_t FileBytes(int handle) const;
  std::string FileVersion(int handle) const;

  int Open(int mode) override;
  void Close(int handle) override;
  int32_t Op(int32_t op, int handle, void* record, int32_t recordLength, const void* key,
             int32_t keyLength, int32_t keyNumber) override;
  int32_t ReadMany(int handle, int32_t op, int32_t keyNumber, void* records,
                   int32_t recordLength, uint64_t* numbers, int32_t* count) override;
  int32_t Count(int handle) override;
  int32_t SetKeyPath(int handle, int32_t key) override;
  int32_t BeginBatch(int handle) override;
  int32_t CommitBatch(int handle) override;
  int32_t AbortBatch(int handle) override;
  // The record manager's statuses say it all.
  std::string LastReason() const override { return {}; }

 private:
  std::string path_;
};
