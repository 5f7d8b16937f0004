// Our own callers' view of RECMAN.DLL: inline wrappers that hide the by-reference and
// byte-string conventions of the exports (recman_api.h), plus the operation and status
// constants. Windows side only; the portable constants are in recman_ops.h/recman_status.h.
#ifndef RECMAN_RECMAN_CLIENT_H
#define RECMAN_RECMAN_CLIENT_H

#include <cstdint>
#include <string>

#include "recman/recman_api.h"
#include "recman/recman_ops.h"
#include "recman/recman_status.h"

namespace rm {

// A byte string for the length of one call.
class ByteString {
 public:
  ByteString(const void* bytes, size_t n)
      : s_(SysAllocStringByteLen(static_cast<const char*>(bytes), UINT(n))) {}
  explicit ByteString(const char* text)
      : ByteString(text, text ? std::char_traits<char>::length(text) : 0) {}
  ~ByteString() { SysFreeString(s_); }
  ByteString(const ByteString&) = delete;
  ByteString& operator=(const ByteString&) = delete;
  BSTR* get() { return &s_; }

 private:
  BSTR s_;
};

// Creates (or empties) the file with the definition; 0 on success.
inline int Create(const char* path, const void* definition, int length) {
  ByteString name(path), def(definition, size_t(length));
  int32_t reserved = 0;
  return rm_Create(name.get(), def.get(), &reserved);
}

// Opens path in mode kModeReadWrite or kModeReadOnly; a handle of 1 or more, else -status.
inline int Open(const char* path, int mode) {
  ByteString name(path);
  int32_t m = mode;
  return rm_Open(name.get(), &m);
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
  BSTR v = rm_GetFileVer(&h);
  std::string out(reinterpret_cast<const char*>(v), v ? SysStringByteLen(v) : 0);
  SysFreeString(v);
  return out;
}

inline int SetKeyPath(int handle, int key) {
  int32_t h = handle, k = key;
  return rm_SetKeyPath(&h, &k);
}

// One operation (kInsert ... kGetLast); returns its status.
inline int Op(int op, int handle, void* record, int recordLength, const void* key, int keyLength,
              int keyNumber) {
  int32_t o = op, h = handle, rl = recordLength, kl = keyLength, kn = keyNumber;
  return rm_Op(&o, &h, record, &rl, const_cast<void*>(key), &kl, &kn);
}

}  // namespace rm

#endif
