// The rules every reader of a backup set applies: what a backup file's header and length must
// say, how the disks of one set follow each other, and which file table entries can be
// restored. Each rule that fails gives its own reason.
#pragma once

#include <cstdint>
#include <string_view>

#include "safe/backup/backup_format.h"

namespace safe {

enum class DiskProblem {
  kNone,
  kTooShort,       // shorter than the 8-byte header
  kNotBackupFile,  // does not begin with "S5"
  kNoRoomForTable  // a last disk shorter than header plus file table
};

// Where a disk's slice of the data stream lies within its backup file.
struct DiskLayout {
  BackupHeader header;
  uint64_t sliceStart = kHeaderSize;
  uint64_t sliceEnd = 0;  // the table starts here on the last disk
};

// Reads the header (the file's first bytes, `available` of them) against the file's length.
DiskProblem ReadDiskLayout(const uint8_t* first, size_t available, uint64_t fileLength,
                           DiskLayout* layout);

enum class SequenceProblem {
  kNone,
  kWrongNumber,  // diskIndex + 1 is not the disk expected
  kWrongSet      // setId differs from the first disk's
};

// Checks disk `expected` (counting from 1) of a set whose first disk carried `firstSetId`.
SequenceProblem CheckSequence(const BackupHeader& header, unsigned expected, int32_t firstSetId);

enum class EntryProblem {
  kNone,
  kUnsafeName,     // fileName is not a plain file name
  kOutsideStream,  // dataStart/storedLength reach outside the data stream
  kAbsurdLength    // fileLength cannot come from storedLength, or is compressed above the limit
};

// Checks one file table entry against a data stream of `streamLength` bytes.
EntryProblem CheckEntry(const BackupEntry& entry, uint64_t streamLength);

// The most a zlib stream expands: deflate never does better than about 1032 to 1.
inline constexpr uint64_t kMaxExpansion = 1032;

const char* Describe(DiskProblem problem);
const char* Describe(SequenceProblem problem);
const char* Describe(EntryProblem problem);

}  // namespace safe
