// The backup set's byte layouts, checksum, images, set identity, names and reading rules.
#include "safe/backup/backup_format.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "safe/backup/backup_reader.h"
#include "safe/backup/volume.h"

namespace safe {
namespace {

// 129 is 128 + 1: the high bit marks the last disk. The expected count of 2 and table of 84 bytes
// give 42 bytes per entry. The set id is stored low byte first from offset 3.
TEST(BackupHeader, PacksFieldByFieldWithSetIdAtOffsetThree) {
  auto bytes = EncodeHeader({129, 0x01020304, 2});
  const std::array<uint8_t, 8> expected = {'S', '5', 129, 0x04, 0x03, 0x02, 0x01, 2};
  EXPECT_EQ(bytes, expected);

  BackupHeader back;
  ASSERT_TRUE(DecodeHeader(bytes.data(), &back));
  EXPECT_EQ(back.countAndLast, 129);
  EXPECT_EQ(back.setId, 0x01020304);
  EXPECT_EQ(back.diskIndex, 2);
  EXPECT_TRUE(back.IsLast());
  EXPECT_EQ(back.EntryCount(), 2u);
  EXPECT_EQ(back.TableLength(), 84u);

  // A negative identity survives the trip (the field is signed).
  EXPECT_TRUE(DecodeHeader(EncodeHeader({0, -2, 0}).data(), &back));
  EXPECT_EQ(back.setId, -2);

  // Changing the second signature byte makes the header unreadable.
  bytes[1] = '6';
  EXPECT_FALSE(DecodeHeader(bytes.data(), &back));
}

// The entry is 42 bytes: a flag at 0, a 25-byte name at 1..25, then dataStart, storedLength,
// fileLength and checksum as 4 bytes each, low byte first, at 26, 30, 34 and 38.
TEST(BackupEntry, FieldsSitAtTheirOffsetsAndLongNamesKeepTheirZero) {
  BackupEntry entry{kCompressed, "ABCDEFGHIJKLMNOPQRSTUVWX", 0x11223344, 180, 300, 0xCAFEBABE};
  auto bytes = EncodeEntry(entry);
  EXPECT_EQ(bytes[0], kCompressed);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[1]), 24), entry.fileName);
  EXPECT_EQ(bytes[25], 0) << "a 24-character name ends in the field's last byte";
  EXPECT_EQ(bytes[26], 0x44);
  EXPECT_EQ(bytes[29], 0x11);
  EXPECT_EQ(bytes[30], 180);
  EXPECT_EQ(bytes[34], 300 & 0xFF);
  EXPECT_EQ(bytes[35], 300 >> 8);
  EXPECT_EQ(bytes[38], 0xBE);
  EXPECT_EQ(bytes[41], 0xCA);

  BackupEntry back = DecodeEntry(bytes.data());
  EXPECT_EQ(back.fileName, entry.fileName);
  EXPECT_EQ(back.dataStart, entry.dataStart);
  EXPECT_EQ(back.storedLength, 180u);
  EXPECT_EQ(back.fileLength, 300u);
  EXPECT_EQ(back.checksum, 0xCAFEBABEu);
  EXPECT_TRUE(back.IsCompressed());
  EXPECT_FALSE(back.InDataFolder());

  // A 25-character name is cut to 24 on the way out; a field without any zero reads as 25.
  entry.fileName += "Y";
  bytes = EncodeEntry(entry);
  EXPECT_EQ(bytes[25], 0);
  // With the name field's last byte overwritten there is no terminating zero, so decoding keeps
  // all 25 bytes.
  bytes[25] = 'Y';
  EXPECT_EQ(DecodeEntry(bytes.data()).fileName.size(), 25u);
}

// These are the standard CRC-32 check values: "123456789" gives CBF43926.
TEST(FileChecksum, IsTheCrc32OfZlibAndEthernet) {
  struct Case {
    std::string bytes;
    uint32_t crc;
  } cases[] = {
      {"123456789", 0xCBF43926u},
      {"a", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string(1, '\0'), 0xD202EF8Du},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileChecksum(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.crc)
        << c.bytes;
  }
}

TEST(Images, CompressAndExpandGiveTheBytesBack) {
  Bytes text;
  // 300 bytes repeating one 12-byte line, which compresses well. The noise below takes the top
  // byte of a linear congruential sequence, which does not compress.
  for (int i = 0; i < 300; ++i) text.push_back(static_cast<uint8_t>("[Settings]\r\n"[i % 12]));
  Bytes noise(70000);
  uint32_t x = 12345;
  for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  for (const Bytes* original : {&text, &noise}) {
    Image image = CompressImage(original->data(), original->size());
    ASSERT_EQ(image.zlibResult, 0);
    // The buffer is the original plus a hundredth plus 12: enough even for noise.
    EXPECT_LE(image.bytes.size(), ImageBuffer(original->size()));
    Image back = ExpandImage(image.bytes.data(), image.bytes.size(),
                             static_cast<uint32_t>(original->size()));
    EXPECT_EQ(back.zlibResult, 0);
    EXPECT_EQ(back.bytes, *original);
  }
  EXPECT_LT(CompressImage(text.data(), text.size()).bytes.size(), text.size());

  // A damaged image or a fileLength too small to hold the bytes gives no bytes back.
  Image image = CompressImage(noise.data(), noise.size());
  image.bytes[image.bytes.size() / 2] ^= 0x55;
  // One byte flipped in the middle of the compressed stream must not expand back to the original
  // bytes.
  EXPECT_NE(ExpandImage(image.bytes.data(), image.bytes.size(), 70000).bytes, noise);
  image = CompressImage(noise.data(), noise.size());
  // 70000 bytes cannot fit in a limit of 1000, so expansion reports a nonzero zlib result.
  EXPECT_NE(ExpandImage(image.bytes.data(), image.bytes.size(), 1000).zlibResult, 0);
  // Original plus a hundredth rounded down plus 12: 300 gives 300 + 3 + 12 = 315, and 349 gives
  // 349 + 3 + 12 = 364.
  EXPECT_EQ(ImageBuffer(300), 315u);
  EXPECT_EQ(ImageBuffer(349), 364u);
}

TEST(NewSetId, DropsThePointAndTrailingZerosOfTheSecondsSinceMidnight) {
  struct Case {
    int h, m, s, ms;
    int32_t id;
  } cases[] = {
      {12, 34, 56, 780, 4529678},  {12, 34, 56, 0, 45296}, {0, 0, 0, 0, 0},
      {23, 59, 59, 999, 86399999}, {0, 0, 0, 50, 5},       {1, 0, 0, 500, 36005},
      {0, 0, 1, 7, 1007},
  };
  for (const Case& c : cases) {
    LocalTime t;
    t.hour = c.h, t.minute = c.m, t.second = c.s, t.millisecond = c.ms;
    EXPECT_EQ(NewSetId(t), c.id) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
  }
}

TEST(DatedBackupName, TakesTheFirstFreeNumberOfTheDay) {
  LocalTime day;
  day.year = 2006, day.month = 1, day.day = 23;
  std::set<std::string> taken;
  auto exists = [&](const std::string& path) { return taken.count(path) != 0; };
  // The name is VORLAN, the two-digit year, month and day, and a two-digit number from 01. The
  // returned name has no drive, although `exists` is asked with the drive in front.
  EXPECT_EQ(DatedBackupName("C:", day, exists), "\\VORLAN06012301.BKP");
  taken.insert("C:\\VORLAN06012301.BKP");
  EXPECT_EQ(DatedBackupName("C:", day, exists), "\\VORLAN06012302.BKP");
  for (int n = 2; n <= 99; ++n) {
    taken.insert("C:\\VORLAN060123" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".BKP");
  }
  // Once 01 through 99 are all taken, the undated name is used.
  EXPECT_EQ(DatedBackupName("C:", day, exists), "\\VORLAN.BKP");

  // Floppies always carry the one name; the year is its last two digits.
  EXPECT_EQ(BackupFilePath("A:", day, exists), "A:\\VORLAN.BKP");
  // The drive letter is matched without regard to case. The year 2100 below gives "00".
  EXPECT_EQ(BackupFilePath("b:", day, exists), "b:\\VORLAN.BKP");
  day.year = 2100;
  EXPECT_EQ(BackupFilePath("D:", day, exists), "D:\\VORLAN00012301.BKP");
}

TEST(IsPlainFileName, AcceptsOnlyANameInsideItsFolder) {
  struct Case {
    std::string name;
    bool plain;
  } cases[] = {
      {"VORLAN.DAT", true},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", true},  // 24 characters
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", false},
      {"", false},
      {".", false},
      {"..", false},
      {". .", false},
      {"..\\VORLAN.DAT", false},
      {"DATA/VORLAN.DAT", false},
      {"C:VORLAN.DAT", false},
      {"\\WINDOWS", false},
      {"VOR*.DAT", false},
      {std::string("VOR\x01.DAT"), false},
      {"CON", false},
      {"nul.txt", false},
      {"COM1", false},
      {"COM0", false},
      {"lpt0.txt", false},
      // Superscript one, two and three in Windows-1252 are device digits too.
      {"COM\xB9", false},
      {"COM\xB2.DAT", false},
      {"com\xB3", false},
      {"LPT\xB9.txt", false},
      {"LPT\xB2", false},
      {"LPT\xB3 .DAT", false},
      {"COM\xBC", true},  // one quarter is not a digit
      {"COM10", true},
      {"CONSOLE.TXT", true},
      {"..VORLAN", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

// For the last disk the table fills the end: 1000 − 84 = 916. A length of 91 leaves 7 bytes, less
// than the 8-byte header. For 255, 128 entries take 5376 bytes plus 8, one more than 5383.
TEST(ReadingRules, DiskLayoutFromHeaderAndLength) {
  struct Case {
    std::string what;
    std::array<uint8_t, 8> head;
    size_t available;
    uint64_t length;
    DiskProblem problem;
    uint64_t sliceEnd;
  } cases[] = {
      {"last disk, table at the end", EncodeHeader({129, 7, 0}), 8, 1000, DiskProblem::kNone, 916},
      {"table-only last disk", EncodeHeader({128, 7, 1}), 8, 50, DiskProblem::kNone, 8},
      {"other disk, slice to the end", EncodeHeader({1, 7, 0}), 8, 1000, DiskProblem::kNone, 1000},
      {"empty non-last disk", EncodeHeader({1, 7, 0}), 8, 8, DiskProblem::kNone, 8},
      {"last disk too short for its table", EncodeHeader({129, 7, 0}), 8, 91,
       DiskProblem::kNoRoomForTable, 0},
      {"largest table does not fit", EncodeHeader({255, 7, 0}), 8, 5383,
       DiskProblem::kNoRoomForTable, 0},
      {"shorter than a header", EncodeHeader({0, 7, 0}), 5, 5, DiskProblem::kTooShort, 0},
      {"not S5", {'P', 'K', 3, 4, 0, 0, 0, 0}, 8, 1000, DiskProblem::kNotBackupFile, 0},
  };
  for (const Case& c : cases) {
    DiskLayout layout;
    EXPECT_EQ(ReadDiskLayout(c.head.data(), c.available, c.length, &layout), c.problem) << c.what;
    if (c.problem == DiskProblem::kNone) {
      EXPECT_EQ(layout.sliceEnd, c.sliceEnd) << c.what;
    }
  }
}

TEST(ReadingRules, DisksFollowInOrderFromOneSet) {
  // The header's disk index must be one less than the second argument, with no wrap at 255 (index
  // 255 against 256). From the second disk on, the header's set id must equal the one passed.
  EXPECT_EQ(CheckSequence({0, 99, 0}, 1, 0), SequenceProblem::kNone);
  EXPECT_EQ(CheckSequence({0, 99, 1}, 2, 99), SequenceProblem::kNone);
  EXPECT_EQ(CheckSequence({0, 99, 1}, 1, 0), SequenceProblem::kWrongNumber);
  EXPECT_EQ(CheckSequence({0, 99, 0}, 2, 99), SequenceProblem::kWrongNumber);
  EXPECT_EQ(CheckSequence({0, 98, 1}, 2, 99), SequenceProblem::kWrongSet);
  EXPECT_EQ(CheckSequence({0, 99, 255}, 256, 99), SequenceProblem::kNone);
}

// With a stream of 1180 bytes, dataStart counts from 1. Start 1180 with length 1 ends on the last
// byte, and 1171 + 11 − 1 = 1181 runs past it. Huge starts and lengths must not wrap into range.
TEST(ReadingRules, EntriesMustLieInTheStreamWithAPossibleLength) {
  struct Case {
    std::string what;
    BackupEntry entry;
    EntryProblem problem;
  } cases[] = {
      {"stored as is", {0, "VORLAN.DAT", 181, 1000, 1000, 0}, EntryProblem::kNone},
      {"compressed", {kCompressed, "VORLAN.INI", 1, 180, 300, 0}, EntryProblem::kNone},
      {"ends on the stream's last byte", {0, "A", 1180, 1, 1, 0}, EntryProblem::kNone},
      {"traversal", {0, "..\\VORLAN.EXE", 1, 10, 10, 0}, EntryProblem::kUnsafeName},
      {"dataStart 0", {0, "A", 0, 10, 10, 0}, EntryProblem::kOutsideStream},
      {"past the end", {0, "A", 1171, 11, 11, 0}, EntryProblem::kOutsideStream},
      {"start beyond the stream", {0, "A", 0xFFFFFFFF, 2, 2, 0}, EntryProblem::kOutsideStream},
      {"length wraps", {0, "A", 2, 0xFFFFFFFF, 0xFFFFFFFF, 0}, EntryProblem::kOutsideStream},
      {"empty image", {0, "A", 1, 0, 0, 0}, EntryProblem::kOutsideStream},
      {"as is but lengths differ", {0, "A", 1, 10, 11, 0}, EntryProblem::kAbsurdLength},
      {"file of 0 bytes", {kCompressed, "A", 1, 10, 0, 0}, EntryProblem::kAbsurdLength},
      {"expands beyond zlib's reach",
       {kCompressed, "A", 1, 10, 10321, 0},
       EntryProblem::kAbsurdLength},
      {"above the largest stored file",
       {kCompressed, "A", 1, 1180, 1073741825, 0},
       EntryProblem::kAbsurdLength},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckEntry(c.entry, 1180), c.problem) << c.what;
  // Files above the compression limit are never compressed.
  EXPECT_EQ(CheckEntry({kCompressed, "A", 1, 10000, 8388608, 0}, 20000), EntryProblem::kNone);
  EXPECT_EQ(CheckEntry({kCompressed, "A", 1, 10000, 8388609, 0}, 20000),
            EntryProblem::kAbsurdLength);
}

TEST(VolumeRules, SystemErrorsAndNamePatterns) {
  struct Error {
    uint32_t code;
    IoError kind;
  } errors[] = {{0, IoError::kNone},       {2, IoError::kNotFound}, {21, IoError::kOther},
                {23, IoError::kMedia},     {24, IoError::kOther},   {25, IoError::kMedia},
                {31, IoError::kMedia},     {32, IoError::kOther},   {34, IoError::kMedia},
                {35, IoError::kMedia},     {36, IoError::kOther},   {39, IoError::kDiskFull},
                {112, IoError::kDiskFull}, {5, IoError::kOther}};
  // Codes are those of the platform's system errors. Several map to media trouble, two to a full
  // disk, and the rest to other.
  for (const Error& e : errors) EXPECT_EQ(ClassifySystemError(e.code), e.kind) << e.code;

  struct Match {
    std::string name;
    bool matches;
  } names[] = {{"VORLAN.BKP", true},         {"vorlan06012301.bkp", true},
               {"VORLAN06012301.BKP", true}, {"VORLAN.BKP.OLD", false},
               {"XVORLAN.BKP", false},       {"VORLAN.DAT", false},
               {"VORLAN.BKPBKP", false},     {"VORLAN.B.BKP", true}};
  // Matching ignores case. `*` takes any run, including none, and the name must still end in .BKP,
  // so VORLAN.BKPBKP fails while VORLAN.B.BKP matches.
  for (const Match& m : names)
    EXPECT_EQ(MatchesPattern(m.name, "VORLAN*.BKP"), m.matches) << m.name;
  EXPECT_TRUE(MatchesPattern("A", "?"));
  // `?` needs exactly one character, while `*` also matches the empty name.
  EXPECT_FALSE(MatchesPattern("", "?"));
  EXPECT_TRUE(MatchesPattern("", "*"));
}

}  // namespace
}  // namespace safe
