// Our own callers' view of RECMAN.DLL: inline wrappers that hide the by-reference and
// byte-string conventions of the exports (recman_api.h), plus the operation and status
// constants. Windows side only; the portable constants are in recman_ops.h/recman_status.h.
#ifndef RECMAN_RECMAN_CLIENT_H
#define RECMAN_RECMAN_CLIENT_H

#include <cstdint>
#include <string>

#include "common/byte_string.h"
#include "recman/format.h"
#include "recman/recman_api.h"
#include "recman/recman_ops.h"
#include "recman/recman_status.h"

namespace rm {

// Creates (or empties) the file with the definition; 0 on success.
inline int Create(const char* path, const void* definition, int length) {
  vorlan::ByteString name(path ? path : ""),
      def(std::string_view(static_cast<const char*>(definition), size_t(length)));
  int32_t reserved = 0;
  return rm_Create(name.slot(), def.slot(), &reserved);
}

// Opens path in mode kModeReadWrite or kModeReadOnly; a handle of 1 or more, else -status.
inline int Open(const char* path, int mode) {
  vorlan::ByteString name(path ? path : "");
  int32_t m = mode;
  return rm_Open(name.slot(), &m);
}

inline void Close(int handle) {
  int32_t h = handle;
  rm_Close(&h);
}

inline int Count(int handle) {
  int32_t h = handle;
  return rm_Count(&h);
}

// File size in units of 1024 bytes.
inline int FileSize(int handle) {
  int32_t h = handle;
  return rm_FileSize(&h);
}

// Version text of the library that created the file.
inline std::string FileVersion(int handle) {
  int32_t h = handle;
  return vorlan::TakeBytes(rm_GetFileVer(&h));
}

inline int SetKeyPath(int handle, int key) {
  int32_t h = handle, k = key;
  return rm_SetKeyPath(&h, &k);
}

// One operation (recman_ops.h); returns its status.
inline int Op(int op, int handle, void* record, int recordLength, const void* key, int keyLength,
              int keyNumber) {
  int32_t o = op, h = handle, rl = recordLength, kl = keyLength, kn = keyNumber;
  return rm_Op(&o, &h, record, &rl, const_cast<void*>(key), &kl, &kn);
}

// Ordinal (0 for the first) of the handle's current record in the order of key keyNumber (0:
// the key it was last read by) into *position. Returns the status: kNoCurrentRecord when the
// handle has no current record (none read yet, or deleted).
inline int GetPosition(int handle, uint32_t* position, int keyNumber = 0) {
  uint8_t bytes[4] = {};
  int status = Op(kGetPosition, handle, bytes, 4, nullptr, 0, keyNumber);
  if (status == kOk) *position = Get32(bytes);
  return status;
}

// Reads the record at ordinal `position` of key keyNumber's order into record and makes it the
// current one, so Get Next/Previous go on from it. Returns the status: kEndOfFile when the
// file holds no more than `position` records.
inline int GetByPosition(int handle, int keyNumber, uint32_t position, void* record,
                         int recordLength) {
  uint8_t bytes[4];
  Put32(bytes, position);
  return Op(kGetByPosition, handle, record, recordLength, bytes, 4, keyNumber);
}

// Bulk read of up to *count records of key keyNumber's order (see RecordManager::GetMany):
// op kGetFirst/kGetLast/kGetNext/kGetPrev, recordLength bytes per record (0: the order only),
// numbers may be null. *count returns how many were read; returns the status.
inline int GetMany(int op, int handle, int keyNumber, void* records, int recordLength,
                   uint64_t* numbers, int32_t* count) {
  int32_t o = op, h = handle, rl = recordLength, kn = keyNumber;
  return rm_GetMany(&o, &h, records, &rl, numbers, count, &kn);
}

// The batch form: every write until CommitBatch is made durable together, or dropped by
// AbortBatch. Each returns its status.
inline int BeginBatch(int handle) {
  int32_t h = handle;
  return rm_BeginBatch(&h);
}

inline int CommitBatch(int handle) {
  int32_t h = handle;
  return rm_CommitBatch(&h);
}

inline int AbortBatch(int handle) {
  int32_t h = handle;
  return rm_AbortBatch(&h);
}

}  // namespace rm

#endif
