// The rm_* exports of RECMAN.DLL: unpack the by-reference arguments and byte strings, call the
// engine's default RecordManager, and keep every C++ exception inside the DLL.
#include "recman/recman_api.h"

#include <new>
#include <string>

#include "common/byte_string.h"
#include "recman/engine.h"

namespace {

// Reads a by-reference argument, giving the fallback when the pointer is null. For example, a null
// handle becomes 0, which Close ignores and the other calls reject. A null record length becomes
// -1.
int32_t Value(const int32_t* p, int32_t otherwise) { return p ? *p : otherwise; }

// The bytes of a byte-string argument passed by reference; false when there is none. The
// caller keeps the string.
bool Bytes(BSTR* s, std::string* out) {
  // The argument counts as absent when either the reference or the string it points to is null.
  // The caller then reports kBadFileName or kBadDefinition without reaching the engine.
  if (!s || !*s) return false;
  *out = vorlan::BytesOf(*s);
  return true;
}

// Runs one export's work and turns any exception into onFailure, so that nothing is thrown across
// the C boundary to the caller.
template <typename Fn>
int32_t Guard(Fn fn, int32_t onFailure) {
  try {
    return fn();
  } catch (const std::bad_alloc&) {
    return onFailure;
  } catch (...) {
    return onFailure;
  }
}

rm::RecordManager& Manager() { return rm::RecordManager::Default(); }

}  // namespace

extern "C" {

int32_t WINAPI rm_Create(BSTR* fileName, BSTR* definition, int32_t* /*reserved*/) {
  return Guard(
      [&] {
        std::string name, def;
        if (!Bytes(fileName, &name)) return rm::kBadFileName;
        if (!Bytes(definition, &def)) return rm::kBadDefinition;
        return Manager().Create(name.c_str(), def.data(), int32_t(def.size()));
      },
      rm::kOutOfMemory);
}

int32_t WINAPI rm_Open(BSTR* fileName, int32_t* mode) {
  return Guard(
      [&] {
        std::string name;
        // Open reports handles as positive numbers, so its failures are negated statuses. The
        // early failure and the Guard fallback are negated to match.
        if (!Bytes(fileName, &name)) return -rm::kBadFileName;
        return Manager().Open(name.c_str(), Value(mode, 0));
      },
      -rm::kOutOfMemory);
}

int32_t WINAPI rm_Close(int32_t* handle) {
  return Guard(
      [&] {
        Manager().Close(Value(handle, 0));
        // Close returns nothing, so this export reports kOk unless an exception is caught.
        return rm::kOk;
      },
      rm::kOutOfMemory);
}

int32_t WINAPI rm_Count(int32_t* handle) {
  // Count and FileSize, like Open, return a value or a negated status, so their fallback is
  // negated too.
  return Guard([&] { return Manager().Count(Value(handle, 0)); }, -rm::kOutOfMemory);
}

int32_t WINAPI rm_FileSize(int32_t* handle) {
  return Guard([&] { return Manager().FileSize(Value(handle, 0)); }, -rm::kOutOfMemory);
}

BSTR WINAPI rm_GetFileVer(int32_t* handle) {
  std::string version;
  // The status of FileVersion is dropped, because this export returns the version text itself. An
  // exception leaves an empty string to return.
  try {
    Manager().FileVersion(Value(handle, 0), &version);
  } catch (...) {
    version.clear();
  }
  return vorlan::NewByteString(version);
}

int32_t WINAPI rm_SetKeyPath(int32_t* handle, int32_t* key) {
  return Guard([&] { return Manager().SetKeyPath(Value(handle, 0), Value(key, 0)); },
               rm::kOutOfMemory);
}

int32_t WINAPI rm_Op(int32_t* op, int32_t* handle, void* record, int32_t* recordLength, void* key,
                     int32_t* keyLength, int32_t* keyNumber) {
  return Guard(
      [&] {
        // A null record length passes -1 and a null key number passes 0. The engine decides what
        // those mean.
        return Manager().Op(Value(op, 0), Value(handle, 0), record, Value(recordLength, -1), key,
                            Value(keyLength, 0), Value(keyNumber, 0));
      },
      rm::kOutOfMemory);
}

int32_t WINAPI rm_GetMany(int32_t* op, int32_t* handle, void* records, int32_t* recordLength,
                          uint64_t* numbers, int32_t* count, int32_t* keyNumber) {
  return Guard(
      [&] {
        // The count is passed as a pointer because GetMany writes back how many records it read.
        // The numbers pointer may be null.
        return Manager().GetMany(Value(op, 0), Value(handle, 0), records, Value(recordLength, -1),
                                 numbers, count, Value(keyNumber, 0));
      },
      rm::kOutOfMemory);
}

int32_t WINAPI rm_BeginBatch(int32_t* handle) {
  return Guard([&] { return Manager().BeginBatch(Value(handle, 0)); }, rm::kOutOfMemory);
}

int32_t WINAPI rm_CommitBatch(int32_t* handle) {
  return Guard([&] { return Manager().CommitBatch(Value(handle, 0)); }, rm::kOutOfMemory);
}

int32_t WINAPI rm_AbortBatch(int32_t* handle) {
  return Guard([&] { return Manager().AbortBatch(Value(handle, 0)); }, rm::kOutOfMemory);
}

}  // extern "C"
