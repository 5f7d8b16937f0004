// The data stream of a backup as pass 2 reads it: RAWDATA.BKP with the large files that are
// stored as they are read in at their places straight from their folders.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "safe/backup/volume.h"

namespace safe {

// A data file above the compression limit that pass 1 leaves where it is instead of copying it
// into RAWDATA.BKP: its bytes go into the backup as they are, so pass 2 copies them from the
// file itself and the largest file of a backup is written once, not twice.
struct SplicedFile {
  std::string path;
  uint64_t streamStart = 0;  // where its image begins in the data stream, counting from 0
  uint64_t length = 0;       // the file's length when pass 1 saw it
  size_t entry = 0;          // its entry in the file table, counting from 0
  uint32_t checksum = 0;     // complete once the stream has been read past the file's end
};

// Reads the stream: the pieces between the spliced files come from RAWDATA.BKP. Each spliced
// file is opened when the stream reaches it and must still have the length pass 1 saw; its
// checksum is taken as its bytes go by, once each even when a block is read again after a
// floppy filled up. Writing is refused.
class BackupStream : public VolumeFile {
 public:
  BackupStream(Volume& volume, VolumeFile& raw, std::vector<SplicedFile>& spliced);

  IoError Read(void* buffer, size_t n, size_t* got) override;
  IoError Write(const void*, size_t) override { return IoError::kOther; }
  IoError Seek(uint64_t position) override;
  uint64_t Position() override { return position_; }
  uint64_t Length() override { return length_; }
  IoError Truncate(uint64_t) override { return IoError::kOther; }

  // The data file a failed read was on; empty when the failure was on RAWDATA.BKP.
  const std::string& FailedPath() const { return failedPath_; }
  // True when every spliced file has been read to its end, so its checksum is whole.
  bool ChecksumsComplete() const;

 private:
  struct Piece {
    uint64_t start = 0, length = 0;
    uint64_t rawOffset = 0;  // for a piece of RAWDATA.BKP
    int spliced = -1;        // else the spliced file it is
  };
  IoError ReadSpliced(const Piece& piece, uint8_t* buffer, size_t n, size_t* got);

  Volume& volume_;
  VolumeFile& raw_;
  std::vector<SplicedFile>& spliced_;
  std::vector<Piece> pieces_;
  std::vector<uint64_t> summed_;  // bytes of each spliced file taken into its checksum
  uint64_t length_ = 0, position_ = 0;
  int openIndex_ = -1;
  std::unique_ptr<VolumeFile> open_;
  std::string failedPath_;
};

}  // namespace safe
