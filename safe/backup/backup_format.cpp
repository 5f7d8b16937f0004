// The backup set's byte layouts, its CRC-32, the zlib images, the set identity and the names
// of backup files.
#include "safe/backup/backup_format.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace safe {

namespace {

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

}  // namespace

std::array<uint8_t, kHeaderSize> EncodeHeader(const BackupHeader& header) {
  std::array<uint8_t, kHeaderSize> bytes{};
  bytes[0] = 'S';
  bytes[1] = '5';
  bytes[2] = header.countAndLast;
  Put32(&bytes[3], static_cast<uint32_t>(header.setId));
  bytes[7] = header.diskIndex;
  return bytes;
}

bool DecodeHeader(const uint8_t* bytes, BackupHeader* header) {
  if (bytes[0] != 'S' || bytes[1] != '5') return false;
  header->countAndLast = bytes[2];
  header->setId = static_cast<int32_t>(Get32(&bytes[3]));
  header->diskIndex = bytes[7];
  return true;
}

std::array<uint8_t, kEntrySize> EncodeEntry(const BackupEntry& entry) {
  std::array<uint8_t, kEntrySize> bytes{};
  bytes[0] = entry.fileFlags;
  size_t length = std::min(entry.fileName.size(), kMaxNameLength);
  std::memcpy(&bytes[1], entry.fileName.data(), length);
  Put32(&bytes[26], entry.dataStart);
  Put32(&bytes[30], entry.storedLength);
  Put32(&bytes[34], entry.fileLength);
  Put32(&bytes[38], entry.checksum);
  return bytes;
}

BackupEntry DecodeEntry(const uint8_t* bytes) {
  BackupEntry entry;
  entry.fileFlags = bytes[0];
  const char* name = reinterpret_cast<const char*>(&bytes[1]);
  entry.fileName.assign(name, strnlen(name, kNameField));
  entry.dataStart = Get32(&bytes[26]);
  entry.storedLength = Get32(&bytes[30]);
  entry.fileLength = Get32(&bytes[34]);
  entry.checksum = Get32(&bytes[38]);
  return entry;
}

uint32_t FileChecksum(const uint8_t* data, size_t length, uint32_t previous) {
  uLong crc = previous;
  // zlib takes a 32-bit length per call; files above 4 GiB never reach here but the loop keeps
  // the call honest for any length.
  while (length > 0) {
    uInt part = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
    crc = crc32(crc, data, part);
    data += part;
    length -= part;
  }
  return static_cast<uint32_t>(crc);
}

uint64_t ImageBuffer(uint64_t n) { return n + (n + 50) / 100 + 12; }

Image CompressImage(const uint8_t* data, size_t length) {
  Image image;
  uLongf size = static_cast<uLongf>(ImageBuffer(length));
  image.bytes.resize(size);
  image.zlibResult = compress(image.bytes.data(), &size, data, static_cast<uLong>(length));
  image.bytes.resize(image.zlibResult == Z_OK ? size : 0);
  return image;
}

Image ExpandImage(const uint8_t* data, size_t length, uint32_t fileLength) {
  Image image;
  uLongf size = static_cast<uLongf>(ImageBuffer(fileLength));
  image.bytes.resize(size);
  image.zlibResult = uncompress(image.bytes.data(), &size, data, static_cast<uLong>(length));
  image.bytes.resize(image.zlibResult == Z_OK ? size : 0);
  return image;
}

int32_t NewSetId(const LocalTime& now) {
  int32_t seconds = now.hour * 3600 + now.minute * 60 + now.second;
  int fraction = now.millisecond;
  if (fraction == 0) return seconds;
  // The fraction's digits after the point, trailing zeros dropped: 780 -> 78, 50 -> 05.
  int digits = 3;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  int32_t scale = digits == 1 ? 10 : digits == 2 ? 100 : 1000;
  return seconds * scale + fraction;
}

std::string DatedBackupName(std::string_view drive, const LocalTime& today,
                            const std::function<bool(const std::string&)>& exists) {
  std::string stem =
      "\\VORLAN" + TwoDigits(today.year) + TwoDigits(today.month) + TwoDigits(today.day);
  for (int n = 1; n <= 99; ++n) {
    std::string name = stem + TwoDigits(n) + ".BKP";
    if (!exists(std::string(drive) + name)) return name;
  }
  return "\\VORLAN.BKP";
}

bool IsFloppyDrive(std::string_view drive) {
  if (drive.empty()) return false;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  return letter == 'A' || letter == 'B';
}

std::string BackupFilePath(std::string_view drive, const LocalTime& today,
                           const std::function<bool(const std::string&)>& exists) {
  std::string name = IsFloppyDrive(drive) ? "\\VORLAN.BKP" : DatedBackupName(drive, today, exists);
  return std::string(drive) + name;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  // "." and ".." (and any name of dots and spaces, which the system trims to nothing) name a
  // folder, not a file in it.
  if (name.find_first_not_of(". ") == std::string_view::npos) return false;
  for (unsigned char c : name) {
    if (c < 32 || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
  }
  // Device names reach a device, not a file, with or without an extension.
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (const char* device : kDevices) {
    if (stem == device) return false;
  }
  // COM and LPT take a digit 0-9 or a superscript one, two or three (Windows-1252 B9, B2, B3).
  if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
      std::strchr("0123456789\xB9\xB2\xB3", stem[3]) != nullptr) {
    return false;
  }
  return true;
}

}  // namespace safe
