// The backup data stream pass 2 copies: RAWDATA.BKP with the spliced data files read in.
#include "safe/backup/backup_stream.h"

#include <algorithm>

#include "safe/backup/backup_format.h"
#include "safe/backup/safe_session.h"

namespace safe {

// Lays the stream out as pieces in order, assuming the spliced files come in rising streamStart
// order. The gaps between spliced files are taken from RAWDATA.BKP in turn, and rawAt counts how
// much of it is used. For example, a 300-byte RAWDATA.BKP and a 50-byte file at 100 give raw
// 0–100, spliced 100–150, and raw 150–350 read from offset 100.
BackupStream::BackupStream(Volume& volume, VolumeFile& raw, std::vector<SplicedFile>& spliced)
    : volume_(volume), raw_(raw), spliced_(spliced), summed_(spliced.size(), 0) {
  uint64_t rawAt = 0;
  for (size_t i = 0; i < spliced_.size(); ++i) {
    const SplicedFile& file = spliced_[i];
    uint64_t before = file.streamStart - length_;
    if (before > 0) pieces_.push_back({length_, before, rawAt, -1});
    rawAt += before;
    length_ += before;
    pieces_.push_back({length_, file.length, 0, static_cast<int>(i)});
    length_ += file.length;
  }
  uint64_t rawLength = raw_.Length();
  if (rawLength > rawAt) {
    pieces_.push_back({length_, rawLength - rawAt, rawAt, -1});
    length_ += rawLength - rawAt;
  }
}

// Seek only records the position. A position past the end makes the next Read return 0 bytes.
IoError BackupStream::Seek(uint64_t position) {
  position_ = position;
  return IoError::kNone;
}

bool BackupStream::ChecksumsComplete() const {
  for (size_t i = 0; i < spliced_.size(); ++i) {
    if (summed_[i] != spliced_[i].length) return false;
  }
  return true;
}

// Each call reads only within the piece holding the position, so it never crosses into the next
// piece. ReadFully's loop continues across pieces. At the end of the stream, got stays 0.
IoError BackupStream::Read(void* buffer, size_t n, size_t* got) {
  *got = 0;
  auto piece = std::find_if(pieces_.begin(), pieces_.end(), [&](const Piece& p) {
    return position_ >= p.start && position_ < p.start + p.length;
  });
  if (piece == pieces_.end() || n == 0) return IoError::kNone;
  size_t want =
      static_cast<size_t>(std::min<uint64_t>(n, piece->start + piece->length - position_));
  auto* bytes = static_cast<uint8_t*>(buffer);
  IoError error;
  if (piece->spliced < 0) {
    error = raw_.Seek(piece->rawOffset + (position_ - piece->start));
    if (error == IoError::kNone) error = raw_.Read(bytes, want, got);
  } else {
    error = ReadSpliced(*piece, bytes, want, got);
  }
  if (error != IoError::kNone) return error;
  position_ += *got;
  return IoError::kNone;
}

// The file is opened the first time its piece is reached and stays open for the reads that follow.
// openIndex_ is set even when the open fails, so later reads of that file fail through the check
// below.
IoError BackupStream::ReadSpliced(const Piece& piece, uint8_t* buffer, size_t n, size_t* got) {
  SplicedFile& file = spliced_[static_cast<size_t>(piece.spliced)];
  auto fail = [&](IoError error) {
    failedPath_ = file.path;
    return error == IoError::kNone ? IoError::kOther : error;
  };
  if (openIndex_ != piece.spliced) {
    IoError error = IoError::kNone;
    open_ = volume_.Open(file.path, OpenMode::kReadShared, &error);
    openIndex_ = piece.spliced;
    // A file that changed length since pass 1 no longer matches its entry in the table.
    if (!open_ || open_->Length() != file.length) return fail(error);
  }
  if (!open_) return fail(IoError::kOther);
  uint64_t offset = position_ - piece.start;
  IoError error = open_->Seek(offset);
  if (error == IoError::kNone) error = ReadFully(*open_, buffer, n, got);
  if (error != IoError::kNone || *got != n) return fail(error);
  uint64_t& summed = summed_[static_cast<size_t>(piece.spliced)];
  // Only the bytes beyond those already summed are added to the checksum. If a 512-byte block at
  // offset 0 is read again after a spill, with summed at 512, nothing is added. A read at offset
  // 256 of 512 bytes adds only the last 256.
  if (offset <= summed && offset + n > summed) {
    size_t skip = static_cast<size_t>(summed - offset);
    file.checksum = FileChecksum(buffer + skip, n - skip, file.checksum);
    summed = offset + n;
  }
  return IoError::kNone;
}

}  // namespace safe
