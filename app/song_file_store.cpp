// SongFileStore: every call handed to RECMAN.DLL through its client wrappers.
#include "app/song_file_store.h"

#include <windows.h>

#include "app/core/song_record.h"
#include "recman/recman_client.h"

bool SongFileStore::Exists() const {
  return GetFileAttributesA(path_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SongFileStore::Create() {
  const std::string def = app::SongFileDefinition();
  return rm::Create(path_.c_str(), def.data(), static_cast<int>(def.size())) == 0;
}

// The record manager counts the file size in kilobytes.
int64_t SongFileStore::FileBytes(int handle) const { return int64_t{rm::FileSize(handle)} * 1024; }

std::string SongFileStore::FileVersion(int handle) const { return rm::FileVersion(handle); }

int SongFileStore::Open(int mode) { return rm::Open(path_.c_str(), mode); }

void SongFileStore::Close(int handle) { rm::Close(handle); }

int32_t SongFileStore::Op(int32_t op, int handle, void* record, int32_t recordLength,
                          const void* key, int32_t keyLength, int32_t keyNumber) {
  return rm::Op(op, handle, record, recordLength, key, keyLength, keyNumber);
}

// The record manager reads many songs of an order per call, with their numbers in the file.
int32_t SongFileStore::ReadMany(int handle, int32_t op, int32_t keyNumber, void* records,
                                int32_t recordLength, uint64_t* numbers, int32_t* count) {
  return rm::GetMany(op, handle, keyNumber, records, recordLength, numbers, count);
}

int32_t SongFileStore::Count(int handle) { return rm::Count(handle); }
int32_t SongFileStore::SetKeyPath(int handle, int32_t key) { return rm::SetKeyPath(handle, key); }
int32_t SongFileStore::BeginBatch(int handle) { return rm::BeginBatch(handle); }
int32_t SongFileStore::CommitBatch(int handle) { return rm::CommitBatch(handle); }
int32_t SongFileStore::AbortBatch(int handle) { return rm::AbortBatch(handle); }
