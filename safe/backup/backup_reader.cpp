// The reading rules of a backup set: disk layout, disk order and file table entries.
#include "safe/backup/backup_reader.h"

namespace safe {

// A last disk ends with its file table, so its slice stops that many bytes short of the file's
// end. For example, a last disk of 1000 bytes with 3 entries has a 126-byte table and a slice from
// 8 to 874. Other disks carry stream bytes up to their end.
DiskProblem ReadDiskLayout(const uint8_t* first, size_t available, uint64_t fileLength,
                           DiskLayout* layout) {
  if (available < kHeaderSize || fileLength < kHeaderSize) return DiskProblem::kTooShort;
  if (!DecodeHeader(first, &layout->header)) return DiskProblem::kNotBackupFile;
  layout->sliceStart = kHeaderSize;
  if (layout->header.IsLast()) {
    // Without this check, the subtraction below would put sliceEnd before sliceStart or wrap
    // around below zero.
    if (fileLength < kHeaderSize + layout->header.TableLength()) {
      return DiskProblem::kNoRoomForTable;
    }
    layout->sliceEnd = fileLength - layout->header.TableLength();
  } else {
    layout->sliceEnd = fileLength;
  }
  return DiskProblem::kNone;
}

// The disk number is checked first. The set identity is compared only from disk 2 on, because disk
// 1 is where firstSetId comes from.
SequenceProblem CheckSequence(const BackupHeader& header, unsigned expected, int32_t firstSetId) {
  if (header.diskIndex + 1u != expected) return SequenceProblem::kWrongNumber;
  if (expected > 1 && header.setId != firstSetId) return SequenceProblem::kWrongSet;
  return SequenceProblem::kNone;
}

// The checks run in order, and the first failure is the reason given. The sum is done in 64 bits
// so that two large 32-bit fields cannot wrap. dataStart counts from 1: with a 100-byte stream,
// dataStart 91 and storedLength 10 reach exactly to the end, while 11 fails.
EntryProblem CheckEntry(const BackupEntry& entry, uint64_t streamLength) {
  if (!IsPlainFileName(entry.fileName)) return EntryProblem::kUnsafeName;
  uint64_t start = entry.dataStart;
  if (start < 1 || entry.storedLength == 0 || start - 1 + entry.storedLength > streamLength) {
    return EntryProblem::kOutsideStream;
  }
  if (entry.fileLength == 0 || entry.fileLength > kLargestStored) {
    return EntryProblem::kAbsurdLength;
  }
  if (entry.IsCompressed()) {
    // No set compresses a file above the compression limit, and no zlib stream expands more
    // than deflate can: either claim would only make the reader allocate for nothing.
    if (entry.fileLength > kLargestCompressed ||
        entry.fileLength > uint64_t{entry.storedLength} * kMaxExpansion) {
      return EntryProblem::kAbsurdLength;
    }
  } else if (entry.fileLength != entry.storedLength) {
    return EntryProblem::kAbsurdLength;
  }
  return EntryProblem::kNone;
}

// The final empty string covers a value that is not one of the enumerators.
const char* Describe(DiskProblem problem) {
  switch (problem) {
    case DiskProblem::kNone: return "a backup file";
    case DiskProblem::kTooShort: return "shorter than a backup file's header";
    case DiskProblem::kNotBackupFile: return "does not begin with S5";
    case DiskProblem::kNoRoomForTable: return "a last disk too short for its file table";
  }
  return "";
}

const char* Describe(SequenceProblem problem) {
  switch (problem) {
    case SequenceProblem::kNone: return "the disk expected";
    case SequenceProblem::kWrongNumber: return "another disk number";
    case SequenceProblem::kWrongSet: return "a disk of another set";
  }
  return "";
}

const char* Describe(EntryProblem problem) {
  switch (problem) {
    case EntryProblem::kNone: return "a restorable entry";
    case EntryProblem::kUnsafeName: return "not a plain file name";
    case EntryProblem::kOutsideStream: return "stored image outside the data stream";
    case EntryProblem::kAbsurdLength: return "file length impossible for its stored image";
  }
  return "";
}

}  // namespace safe
