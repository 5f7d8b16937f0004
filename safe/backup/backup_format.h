// The backup set's bytes: the 8-byte disk header, the 42-byte file table entry, the stored
// image of a file (zlib or as is), its CRC-32, the set identity and the backup file names.
// Every multi-byte integer is little-endian; every text is 8-bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace safe {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kHeaderSize = 8;
inline constexpr size_t kEntrySize = 42;
inline constexpr size_t kNameField = 25;                 // name, zero, zero padding
inline constexpr size_t kMaxNameLength = 24;             // characters before the terminating zero
inline constexpr size_t kMaxEntries = 128;               // 7-bit count in the header
inline constexpr size_t kBlockSize = 512;                // disks end on whole blocks of the stream
inline constexpr uint64_t kLargestStored = 1073741824;   // larger files are skipped
inline constexpr uint64_t kLargestCompressed = 8388608;  // larger files are stored as is

inline constexpr uint8_t kInDataFolder = 0x01;  // fileFlags bit 0
inline constexpr uint8_t kCompressed = 0x02;    // fileFlags bit 1
inline constexpr uint8_t kLastDisk = 0x80;      // countAndLast bit 7

// The work files in the program folder while a set is written or read.
inline constexpr std::string_view kRawDataFile = "RAWDATA.BKP";
inline constexpr std::string_view kFooterFile = "Footer.BKP";

struct BackupHeader {
  uint8_t countAndLast = 0;  // entries - 1 in bits 0-6, bit 7 on the last disk
  int32_t setId = 0;
  uint8_t diskIndex = 0;  // disk number - 1

  size_t EntryCount() const { return (countAndLast & 0x7F) + 1u; }
  size_t TableLength() const { return EntryCount() * kEntrySize; }
  bool IsLast() const { return (countAndLast & kLastDisk) != 0; }
};

// Packs the header field by field: "S5", countAndLast, setId at the unaligned offset 3,
// diskIndex.
std::array<uint8_t, kHeaderSize> EncodeHeader(const BackupHeader& header);
// False when the bytes do not begin with "S5".
bool DecodeHeader(const uint8_t* bytes, BackupHeader* header);

struct BackupEntry {
  uint8_t fileFlags = 0;
  std::string fileName;    // the bytes before the field's first zero (all 25 when none)
  uint32_t dataStart = 0;  // stream position of the stored image, counting from 1
  uint32_t storedLength = 0;
  uint32_t fileLength = 0;
  uint32_t checksum = 0;

  bool InDataFolder() const { return (fileFlags & kInDataFolder) != 0; }
  bool IsCompressed() const { return (fileFlags & kCompressed) != 0; }
};

// Packs the entry field by field; a name longer than 24 characters is cut to 24 so the field
// always keeps its terminating zero.
std::array<uint8_t, kEntrySize> EncodeEntry(const BackupEntry& entry);
BackupEntry DecodeEntry(const uint8_t* bytes);

// CRC-32 (reflected 0xEDB88320, preset and final complement) of the bytes. Passing the
// checksum of the bytes before them as `previous` continues it, so a file read in parts gets
// the checksum of the whole.
uint32_t FileChecksum(const uint8_t* data, size_t length, uint32_t previous = 0);
inline uint32_t FileChecksum(const Bytes& data) { return FileChecksum(data.data(), data.size()); }

// A stored image and zlib's result code (0 is success).
struct Image {
  Bytes bytes;
  int zlibResult = 0;
};

// zlib `compress` into a buffer of L + L/100 + 12 bytes (rounded); the image is what compress
// reports back. A non-zero result code means the image is not usable.
Image CompressImage(const uint8_t* data, size_t length);
// zlib `uncompress` into a buffer of fileLength + fileLength/100 + 12 bytes (rounded). A failed
// or short result is caught by the caller's checksum comparison.
Image ExpandImage(const uint8_t* image, size_t length, uint32_t fileLength);

// The buffer size both directions use: n + n × 0.01 + 12, rounded to the nearest whole number.
uint64_t ImageBuffer(uint64_t n);

// A local date and time of day, as the clock gives them.
struct LocalTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The set identity: the seconds since midnight with their milliseconds written as a decimal
// number without trailing zeros, read back without its point (12:34:56.780 gives 4529678).
int32_t NewSetId(const LocalTime& now);

// "\VORLAN" + yymmdd + nn + ".BKP" for the first nn from 01 to 99 whose name does not exist on
// the drive ("C:"), or "\VORLAN.BKP" when all 99 do. `exists` gets the full path.
std::string DatedBackupName(std::string_view drive, const LocalTime& today,
                            const std::function<bool(const std::string&)>& exists);

// True for the letters A and B: drives of removable disks, where every disk of a set carries
// the same name and a full disk asks for the next one.
bool IsFloppyDrive(std::string_view drive);

// The backup file's full path on the drive: "\VORLAN.BKP" on A and B, the dated name elsewhere.
std::string BackupFilePath(std::string_view drive, const LocalTime& today,
                           const std::function<bool(const std::string&)>& exists);

// True for a name that can only mean a file in the folder it is joined to: not empty, at most
// 24 characters, no folder separator, drive colon, wildcard, control character, no "." or ".."
// and no device name (CON, NUL, COM1, ...).
bool IsPlainFileName(std::string_view name);

}  // namespace safe
