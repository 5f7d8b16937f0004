// Status numbers of the record manager: what every rm_* call and engine call returns.
// 0, 4 and 9 are the values callers test for; every other failure has its own number so a
// message box showing it tells us what went wrong. The list is repeated in FORMAT.md.
#ifndef RECMAN_RECMAN_STATUS_H
#define RECMAN_RECMAN_STATUS_H

#include <cstdint>
#include <new>

namespace rm {

using Status = int32_t;

inline constexpr Status kOk = 0;             // success
inline constexpr Status kKeyNotFound = 4;    // no record with that key value
inline constexpr Status kEndOfFile = 9;      // no further record in that direction
inline constexpr Status kBadOperation = 20;  // unknown operation code
inline constexpr Status kBadHandle = 21;     // handle 0, closed or never opened
inline constexpr Status kNoCurrentRecord =
    22;  // Update/Delete/Next/Previous without a current record
inline constexpr Status kBadRecordBuffer = 23;    // record buffer address is null
inline constexpr Status kBadRecordLength = 24;    // record length too short, too long or negative
inline constexpr Status kBadKeyBuffer = 25;       // key buffer address is null but a key is needed
inline constexpr Status kBadKeyLength = 26;       // key length negative or longer than the key
inline constexpr Status kBadKeyNumber = 27;       // key number outside the file's keys
inline constexpr Status kReadOnlyHandle = 28;     // write through a handle opened in mode 2
inline constexpr Status kBadOpenMode = 29;        // open mode other than 1 or 2
inline constexpr Status kBadFileName = 30;        // file name missing or empty
inline constexpr Status kBadDefinition = 31;      // file definition malformed
inline constexpr Status kNotRecordFile = 32;      // file exists but is not a record-manager file
inline constexpr Status kUnsupportedFormat = 33;  // record-manager file of a newer format
inline constexpr Status kFileInUse = 34;          // another process has the file open
inline constexpr Status kFileNotFound = 35;       // no such file
inline constexpr Status kAccessDenied = 36;       // the system refused access to the file
inline constexpr Status kCorrupt = 37;            // checksum or structure check failed
inline constexpr Status kIOError = 38;            // the system reported a read, write or sync error
inline constexpr Status kDiskFull = 39;           // no space left for a write
inline constexpr Status kTooManyHandles = 40;     // handle table full
inline constexpr Status kOutOfMemory = 41;        // memory allocation failed
inline constexpr Status kBatchActive = 42;        // batch already open, or none open for commit
inline constexpr Status kWritesRefused = 43;  // a failed write could not be wiped from the file:
                                              // no writes until the file is closed and reopened

// For the record manager's callers: status 41, or -41 where a handle or a count is answered,
// means memory ran out inside it. Throws std::bad_alloc for it, so the caller's exception
// boundary shows it as memory running out anywhere else is shown; returns for any other.
inline void ThrowIfOutOfMemory(Status status) {
  if (status == kOutOfMemory || status == -kOutOfMemory) throw std::bad_alloc();
}

}  // namespace rm

#endif
