// Backing up to a fixed drive and restoring from it, and every way a run can stop: questions
// answered Cancel or No, media and read errors, full drives, checksum errors, and file tables
// that are damaged or name files outside the program folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "safe/backup/backup_reader.h"
#include "safe/backup/safe_messages.h"
#include "tests/native/safe/safe_fixture.h"

namespace safe {
namespace {

class BackupRestore : public SafeTest {
 protected:
  const std::string dated = "C:\\VORLAN06012301.BKP";

  // Reads the entry table from the end of a backup file. The header gives the entry count and the
  // table's length, and entries sit kEntrySize apart from the table's start. In the worked example
  // the two entries take the file's last 84 bytes. A failed header decode is reported but not
  // stopped on, so the loop then trusts whatever the header holds.
  std::vector<BackupEntry> TableOf(const Bytes& file) {
    BackupHeader header;
    EXPECT_TRUE(DecodeHeader(file.data(), &header));
    std::vector<BackupEntry> entries;
    for (size_t i = 0; i < header.EntryCount(); ++i) {
      entries.push_back(
          DecodeEntry(file.data() + file.size() - header.TableLength() + i * kEntrySize));
    }
    return entries;
  }

  // Scripts Yes only for the "Restore Data?" confirmation. Every later question gets the
  // dialogue's default, so with no file choice set the choice among several sets is cancelled (see
  // the worked example).
  void Restore(const std::string& drive) {
    session.drive = drive;
    ui.Reply("Restore Data?", Answer::kYes);
    RunRestore(session);
  }

 public:
  // Adds `count` small files of the data folder to the backup's list; their paths. Public, as
  // tables of cases arrange runs through it.
  std::vector<std::string> ListDataFiles(size_t count) {
    // Names run F1000.TXT, F1001.TXT and so on. File i holds 40 + i bytes of noise seeded with i,
    // so every file's content differs. Each path is appended to the session list with the first
    // member set to true.
    std::vector<std::string> paths;
    for (size_t i = 0; i < count; ++i) {
      const std::string name = "F" + std::to_string(1000 + i) + ".TXT";
      paths.push_back(session.dataFolder + name);
      volume.Put(paths.back(), Noise(40 + i, static_cast<uint32_t>(i)));
      session.files.push_back({true, name});
    }
    return paths;
  }

 protected:
  // A backup file of one disk holding `stream` and a table of `entries`.
  static Bytes HandMadeSet(const Bytes& stream, const std::vector<BackupEntry>& entries) {
    // The third header byte is built as 0x80 | (count - 1), the same form checked at file[2]
    // elsewhere; two entries give 129.
    auto head = EncodeHeader({static_cast<uint8_t>(0x80 | (entries.size() - 1)), 1, 0});
    // The layout is the header, then the stream, then the table. An entry's dataStart of 1 names
    // the stream's first byte, which is file offset kHeaderSize.
    Bytes file(kHeaderSize + stream.size() + kEntrySize * entries.size());
    std::copy(head.begin(), head.end(), file.begin());
    std::copy(stream.begin(), stream.end(), file.begin() + kHeaderSize);
    auto at = file.begin() + kHeaderSize + stream.size();
    for (const BackupEntry& e : entries) {
      auto bytes = EncodeEntry(e);
      at = std::copy(bytes.begin(), bytes.end(), at);
    }
    return file;
  }
};

// A two-file backup to C:. The 300-byte settings file is compressed. The 10,000,000-byte song file
// is stored as it is, which the entry checks below confirm.
TEST_F(BackupRestore, WorkedExampleOnAFixedDrive) {
  const Bytes settings = SettingsText(300);
  const Bytes songs = Noise(10000000, 3);
  PutDataFiles(settings, songs);
  session.drive = "C:";
  RunBackup(session);

  EXPECT_EQ(ui.Captions(), std::vector<std::string>{"Success!"});
  EXPECT_EQ(ui.shown[0].text, "Backup Operation Completed");
  EXPECT_EQ(ui.shown[0].icon, Icon::kExclamation);
  ASSERT_NE(volume.Get(dated), nullptr);
  const Bytes& file = *volume.Get(dated);
  // The length of the settings file's compressed image. The song file's data starts right after it
  // in the stream.
  const uint32_t image = static_cast<uint32_t>(CompressImage(settings.data(), 300).bytes.size());
  // The 8-byte header, the settings image, the raw song bytes and an 84-byte table of two entries.
  EXPECT_EQ(file.size(), 8 + image + 10000000 + 84);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8),
            Bytes({'S', '5', 129, 0x0E, 0x1E, 0x45, 0x00, 0}))
      << "set identity 4529678 from 12:34:56.780";
  auto entries = TableOf(file);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].fileFlags, kCompressed);
  EXPECT_EQ(entries[0].fileName, "VORLAN.INI");
  EXPECT_EQ(entries[0].dataStart, 1u);
  EXPECT_EQ(entries[0].storedLength, image);
  EXPECT_EQ(entries[0].fileLength, 300u);
  EXPECT_EQ(entries[0].checksum, FileChecksum(settings));
  EXPECT_EQ(entries[1].fileFlags, 0);
  // dataStart counts from 1, so the song file starts image bytes after the settings file.
  EXPECT_EQ(entries[1].dataStart, 1 + image);
  EXPECT_EQ(entries[1].storedLength, 10000000u);
  EXPECT_EQ(entries[1].fileLength, 10000000u);
  EXPECT_TRUE(std::equal(songs.begin(), songs.end(), file.begin() + 8 + image));
  EXPECT_FALSE(WorkFilesLeft());

  const std::vector<std::string> statuses = {
      "PASS1: Compressing C:\\VORLAN\\VORLAN.INI", "PASS1: Storing C:\\VORLAN\\VORLAN.INI",
      "PASS1: Storing C:\\VORLAN\\VORLAN.DAT", "Writing Disk #1", "Idle"};
  EXPECT_EQ(ui.statuses, statuses);
  // The bar starts at 25 and is back at 0 once the run ends.
  EXPECT_EQ(ui.progress.front(), 25u);
  EXPECT_TRUE(std::is_sorted(ui.progress.begin() + 5, ui.progress.end() - 2))
      << "the bar only moves forward while the disk is written";
  EXPECT_EQ(ui.progress.back(), 0u);

  // The same day's next backup takes the next number; restoring then offers both.
  RunBackup(session);
  // Only the two-digit sequence at the end of the name changes between backups on the same drive.
  EXPECT_NE(volume.Get("C:\\VORLAN06012302.BKP"), nullptr);
  // The song file is overwritten so that a restore shows in its contents.
  volume.Put(dat, Bytes{1, 2, 3});
  // A fresh dialogue has no file choice scripted, so offering two sets ends in a cancel that
  // writes nothing.
  ui = ScriptedDialogue();
  Restore("C:");
  EXPECT_EQ(ui.offered, (std::vector<std::string>{"VORLAN06012301.BKP", "VORLAN06012302.BKP"}));
  EXPECT_EQ(ui.Captions(), std::vector<std::string>{"Restore Data?"}) << "a cancelled choice";
  EXPECT_EQ(*volume.Get(dat), Bytes({1, 2, 3}));
  EXPECT_FALSE(WorkFilesLeft());

  ui = ScriptedDialogue();
  // Picking the second set restores both files. The .RST file written beside a target must not
  // remain afterwards.
  ui.choice = "VORLAN06012302.BKP";
  Restore("C:");
  EXPECT_EQ(ui.Captions(), (std::vector<std::string>{"Restore Data?", "Success!"}));
  EXPECT_TRUE(*volume.Get(dat) == songs);
  EXPECT_EQ(*volume.Get(ini), settings);
  EXPECT_FALSE(volume.Exists(dat + ".RST"));
  EXPECT_FALSE(WorkFilesLeft());
}

// Song contents are compressible text here, so only the size limit decides whether a file is
// compressed. 8,388,608 bytes is still compressed; 9,000,000 is stored.
TEST_F(BackupRestore, SizeLimitsDecideWhatIsCompressedStoredOrLeftOut) {
  struct Case {
    std::string what;
    size_t settings, songs;
    std::vector<uint8_t> flags;  // of the entries, in order
  } cases[] = {
      {"empty settings file is deleted and left out", 0, 1000, {kCompressed}},
      {"8,388,608 bytes are compressed", 300, 8388608, {kCompressed, kCompressed}},
      {"9,000,000 bytes are stored as they are", 300, 9000000, {kCompressed, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    volume = MemoryVolume();
    ui = ScriptedDialogue();
    PutDataFiles(SettingsText(c.settings), SettingsText(c.songs));
    session.drive = "C:";
    RunBackup(session);
    ASSERT_NE(volume.Get(dated), nullptr);
    const Bytes& file = *volume.Get(dated);
    // The third header byte follows the same 0x80 | (count - 1) form as HandMadeSet. With the
    // empty settings file left out, one entry gives 0x80.
    EXPECT_EQ(file[2], 0x80 | (c.flags.size() - 1));
    auto entries = TableOf(file);
    ASSERT_EQ(entries.size(), c.flags.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].fileFlags, c.flags[i]);
      if (!entries[i].IsCompressed()) {
        EXPECT_EQ(entries[i].storedLength, entries[i].fileLength);
      }
    }
    // An empty settings file is deleted from the volume, not just left out of the set.
    EXPECT_EQ(volume.Exists(ini), c.settings > 0);
  }
}

TEST_F(BackupRestore, EveryStopLeavesNoWorkFilesAndNoSuccess) {
  struct Case {
    std::string what;
    bool backup;  // else restore
    std::function<void(BackupRestore&)> arrange;
    std::string caption;  // the question or message that ends the run
  } cases[] = {
      {"overwrite answered No", true,
       [](BackupRestore& t) {
         // An existing backup on A: raises the overwrite question. After the No, the check below
         // requires its four bytes to be unchanged.
         t.volume.Put("A:\\VORLAN.BKP", Bytes{'k', 'e', 'e', 'p'});
       },
       "File Already Exists!"},
      {"next disk cancelled", true,
       [](BackupRestore& t) { t.volume.Put(t.dat, Noise(1600000, 2)); }, "Insert Next Disk"},
      {"drive not ready, Abort", true,
       [](BackupRestore& t) { t.volume.FailOpens("A:\\VORLAN.BKP", IoError::kOther); },
       "Drive Not Ready!"},
      {"header write fails, Abort", true,
       [](BackupRestore& t) { t.volume.FailWrites("A:\\VORLAN.BKP", IoError::kOther); },
       "Disk Write Error!"},
      {"no drive chosen", true, [](BackupRestore& t) { t.session.drive = ""; }, "ERROR!"},
      {"song file unreadable", true,
       [](BackupRestore& t) { t.volume.FailReads(t.dat, IoError::kMedia); }, "Cannot Backup File!"},
      {"large song file unreadable while the disk is written", true,
       [](BackupRestore& t) {
         t.volume.Put(t.dat, Noise(9000000, 4));
         t.volume.FailReads(t.dat, IoError::kMedia, 1000000);
       },
       "Cannot Backup File!"},
      {"work file cannot be written", true,
       [](BackupRestore& t) { t.volume.FailWrites("C:\\VORLAN\\RAWDATA.BKP", IoError::kOther); },
       "Disk Write Error!"},
      {"more files than a set holds", true,
       [](BackupRestore& t) { t.ListDataFiles(kMaxEntries + 1 - t.session.files.size()); },
       "Too Many Files!"},
      {"restore answered No", false, [](BackupRestore&) {}, "Restore Data?"},
      {"nothing on the disk", false, [](BackupRestore&) {}, "NOT A BACKUP!"},
      {"not a backup file, another disk cancelled", false,
       [](BackupRestore& t) { t.volume.Put("A:\\VORLAN.BKP", Bytes(100, 'Z')); },
       "Insert Another Disk"},
      {"wrong disk number cancelled", false,
       [](BackupRestore& t) {
         auto head = EncodeHeader({1, 5, 1});
         t.volume.Put("A:\\VORLAN.BKP", Bytes(head.begin(), head.end()));
       },
       "Wrong Disk!"},
      {"media error", false,
       [](BackupRestore& t) {
         // One 2000-byte stored entry named X. Its read fails, which stops the restore with an
         // error.
         t.volume.Put("A:\\VORLAN.BKP", HandMadeSet(Bytes(2000, 1), {{0, "X", 1, 2000, 2000, 0}}));
         t.volume.FailReads("A:\\VORLAN.BKP", IoError::kMedia, 1000);
       },
       "ERROR!"},
  };
  // Every case starts from a fresh volume, a blank floppy in A: and the default file list. arrange
  // runs last, so it can override any of these.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    volume = MemoryVolume();
    ui = ScriptedDialogue();
    session.drive = "A:";
    session.files = kBackupFileList;
    volume.SwapDisk("A:", BlankFloppy());
    PutDataFiles(SettingsText(300), Noise(1000, 1));
    c.arrange(*this);
    // Snapshots taken after arranging. Each stop must leave the song file, and any backup file on
    // A:, exactly as they were.
    const Bytes datBefore = *volume.Get(dat);
    const Bytes* kept = volume.Get("A:\\VORLAN.BKP");
    const Bytes backupBefore = kept ? *kept : Bytes{};
    // The stopping message gets the negative answer its buttons allow: Cancel, No or Abort, or OK
    // where OK is the only button.
    ui.on[c.caption] = [](const Message& m) {
      switch (m.buttons) {
        case Buttons::kOkCancel: return Answer::kCancel;
        case Buttons::kYesNo:
        case Buttons::kYesNoDefaultNo: return Answer::kNo;
        case Buttons::kAbortRetryIgnore: return Answer::kAbort;
        case Buttons::kOk: return Answer::kOk;
      }
      return Answer::kCancel;
    };
    // The confirmation is answered Yes unless it is itself the stop, so the run reaches the
    // message under test.
    if (c.caption != "Restore Data?") ui.Reply("Restore Data?", Answer::kYes);
    if (c.backup) {
      RunBackup(session);
    } else {
      RunRestore(session);
    }
    EXPECT_TRUE(ui.Saw(c.caption));
    EXPECT_EQ(ui.shown.back().caption, c.caption) << "nothing follows the stop";
    EXPECT_FALSE(ui.Saw("Success!"));
    EXPECT_FALSE(WorkFilesLeft());
    ASSERT_NE(volume.Get(dat), nullptr);
    EXPECT_EQ(*volume.Get(dat), datBefore);
    const Bytes* after = volume.Get("A:\\VORLAN.BKP");
    if (c.caption == "Insert Next Disk") {
      // The full first disk stays as written: a whole disk 1, not the last of its set.
      ASSERT_NE(after, nullptr);
      EXPECT_EQ((*after)[2], 1);
      EXPECT_EQ(after->size(), 8u + 2879 * 512);
    } else {
      EXPECT_EQ(after ? *after : Bytes{}, backupBefore) << "no partial backup file is left";
    }
    // A stopped run leaves the status at Idle, or never set, and the busy state cleared.
    EXPECT_TRUE(ui.statuses.empty() || ui.statuses.back() == "Idle");
    EXPECT_FALSE(ui.busy);
  }
}

// The disk header counts at most 128 files. A list of 128 makes a set that restores every one
// of them; a table that grew past 128 (the longer list itself is refused by the first pass, see
// above) is refused before the drive is touched, never written cut and called a success.
TEST_F(BackupRestore, ASetHoldsAtMost128Files) {
  PutDataFiles(SettingsText(300), Noise(1000, 1));
  // Brings the list to exactly kMaxEntries files, counting the two data files already listed.
  const std::vector<std::string> extra = ListDataFiles(kMaxEntries - session.files.size());
  session.drive = "C:";
  RunBackup(session);
  EXPECT_EQ(ui.Captions(), std::vector<std::string>{"Success!"});
  ASSERT_NE(volume.Get(dated), nullptr);
  EXPECT_EQ(TableOf(*volume.Get(dated)).size(), kMaxEntries);
  std::vector<Bytes> originals;
  for (const std::string& path : extra) {
    originals.push_back(*volume.Get(path));
    // Each extra file is spoiled, so the restore must rewrite every one of them.
    volume.Put(path, Bytes{'x'});
  }
  ui = ScriptedDialogue();
  Restore("C:");
  EXPECT_EQ(ui.Captions(), (std::vector<std::string>{"Restore Data?", "Success!"}));
  for (size_t i = 0; i < extra.size(); ++i) EXPECT_EQ(*volume.Get(extra[i]), originals[i]) << i;

  ui = ScriptedDialogue();
  // Work files are placed directly: 100 bytes of raw data and a table of kMaxEntries + 1 zeroed
  // entries. Calling WriteBackupDisks on its own bypasses the first pass's own limit check.
  volume.Put(session.WorkFile(kRawDataFile), Bytes(100, 1));
  volume.Put(session.WorkFile(kFooterFile), Bytes((kMaxEntries + 1) * kEntrySize, 0));
  EXPECT_FALSE(WriteBackupDisks(session));
  EXPECT_EQ(ui.Captions(), std::vector<std::string>{"Too Many Files!"});
  EXPECT_EQ(volume.Get("C:\\VORLAN06012302.BKP"), nullptr);
  EXPECT_FALSE(WorkFilesLeft());
}

// A song file above the compression limit is read while the backup is written; if it is no
// longer the file the first pass saw, no backup is made rather than one whose table is wrong.
TEST_F(BackupRestore, ALargeFileChangedBetweenThePassesMakesNoBackup) {
  // Lengths one byte below and one above the 9,000,000 the first pass saw. The same seed keeps the
  // content alike, so only the length differs.
  for (size_t now : {size_t{8999999}, size_t{9000001}}) {
    volume = MemoryVolume();
    ui = ScriptedDialogue();
    PutDataFiles(SettingsText(300), Noise(9000000, 6));
    session.drive = "C:";
    // Runs only the first pass, so the song file can be replaced before the disk is written.
    ASSERT_TRUE(StoreFiles(session));
    volume.Put(dat, Noise(now, 6));
    EXPECT_FALSE(WriteBackupDisks(session));
    ASSERT_NE(ui.Find("Cannot Backup File!"), nullptr);
    EXPECT_EQ(ui.Find("Cannot Backup File!")->text,
              "Cannot read " + dat + "\rThe backup was not made.");
    EXPECT_FALSE(ui.Saw("Success!"));
    EXPECT_FALSE(volume.Exists(dated));
    EXPECT_FALSE(WorkFilesLeft());
  }
}

// Each IoError kind gets its own message text. Both use the stop icon, and the entry's target file
// is never created.
TEST_F(BackupRestore, ReadFailuresNameTheirKind) {
  struct Case {
    IoError error;
    std::string text;
  } cases[] = {{IoError::kMedia, "Disk Media Error Reading Floppy Sector!"},
               {IoError::kOther, "Disk Error Reading Floppy!"}};
  for (const Case& c : cases) {
    volume = MemoryVolume();
    ui = ScriptedDialogue();
    volume.Put("A:\\VORLAN.BKP", HandMadeSet(Bytes(3000, 1), {{0, "X", 1, 3000, 3000, 0}}));
    volume.FailReads("A:\\VORLAN.BKP", c.error, 2000);
    Restore("A:");
    ASSERT_NE(ui.Find("ERROR!"), nullptr);
    EXPECT_EQ(ui.Find("ERROR!")->text, c.text);
    EXPECT_EQ(ui.Find("ERROR!")->icon, Icon::kStop);
    EXPECT_FALSE(volume.Exists("C:\\VORLAN\\X"));
    EXPECT_FALSE(WorkFilesLeft());
  }
}

TEST_F(BackupRestore, AChecksumErrorLeavesThatFileAsItWas) {
  const Bytes settings = SettingsText(300);
  // A compressed song file is checked after expanding in memory; one stored as it is while it
  // is copied beside its target.
  for (size_t songsLength : {size_t{100000}, size_t{9000000}}) {
    SCOPED_TRACE(songsLength);
    volume = MemoryVolume();
    ui = ScriptedDialogue();
    PutDataFiles(settings, Noise(songsLength, 4));
    session.drive = "C:";
    RunBackup(session);
    Bytes file = *volume.Get(dated);
    const size_t image = CompressImage(settings.data(), 300).bytes.size();
    // Flips one bit 5000 bytes into the song file's image, which leaves the settings image
    // untouched. The settings file still restores, so the count of restored files is 1.
    file[8 + image + 5000] ^= 0x01;  // inside a stored block of the song file's image
    volume.Put(dated, file);
    const Bytes current = Noise(5000, 9);
    volume.Put(dat, current);
    volume.Put(ini, Bytes{'x'});

    ui = ScriptedDialogue();
    Restore("C:");
    ASSERT_NE(ui.Find("CheckSum Error!"), nullptr);
    EXPECT_EQ(ui.Find("CheckSum Error!")->text,
              "CheckSum Error Decompressing C:\\VORLAN\\VORLAN.DAT");
    EXPECT_EQ(ui.shown.back().caption, "Done w/Errors");
    EXPECT_EQ(ui.shown.back().text, "Restored 1 files successfully");
    EXPECT_EQ(*volume.Get(dat), current);
    EXPECT_EQ(*volume.Get(ini), settings);
    EXPECT_FALSE(volume.Exists(dat + ".RST"));
    EXPECT_FALSE(WorkFilesLeft());
  }
}

TEST_F(BackupRestore, AFailedWriteKeepsTheOldFileAndCountsAsAnError) {
  PutDataFiles(SettingsText(300), Noise(20000, 4));
  session.drive = "C:";
  RunBackup(session);
  const Bytes current = Noise(5000, 9);
  volume.Put(dat, current);
  // Only the .RST copy's write fails. The restore skips that file but still restores the settings
  // file.
  volume.FailWrites(dat + ".RST", IoError::kDiskFull);
  ui = ScriptedDialogue();
  Restore("C:");
  ASSERT_NE(ui.Find("Disk Write Error!"), nullptr);
  EXPECT_EQ(ui.Find("Disk Write Error!")->text,
            "Cannot write C:\\VORLAN\\VORLAN.DAT\rThe old file was kept.");
  EXPECT_EQ(ui.shown.back().caption, "Done w/Errors");
  EXPECT_EQ(ui.shown.back().text, "Restored 1 files successfully");
  EXPECT_EQ(*volume.Get(dat), current);
  EXPECT_FALSE(volume.Exists(dat + ".RST"));
}

TEST_F(BackupRestore, UnsafeNamesAndDamagedEntriesAreSkippedWithTheirReason) {
  const Bytes good = SettingsText(50);
  const Bytes stream = good;
  const uint32_t crc = FileChecksum(good);
  // All entries share one 50-byte stream. FAR.TXT starts at 40 and runs past the stream's end.
  // HUGE.TXT claims 900,000,000 bytes once expanded. SHORT.TXT is stored with 50 bytes but claims
  // a length of 49. The name checks also refuse the device name NUL when it is flagged for the
  // data folder.
  std::vector<BackupEntry> entries = {
      {0, "..\\VORLAN.EXE", 1, 50, 50, crc},
      {0, "C:EVIL.TXT", 1, 50, 50, crc},
      {0, "\\EVIL.TXT", 1, 50, 50, crc},
      {0, "", 1, 50, 50, crc},
      {kInDataFolder, "NUL", 1, 50, 50, crc},
      {0, "GOOD.TXT", 1, 50, 50, crc},
      {kInDataFolder, "INDATA.TXT", 1, 50, 50, crc},
      {0, "FAR.TXT", 40, 50, 50, crc},
      {kCompressed, "HUGE.TXT", 1, 50, 900000000, crc},
      {0, "SHORT.TXT", 1, 50, 49, crc},
  };
  volume.Put("C:\\VORLAN.BKP", HandMadeSet(stream, entries));
  Restore("C:");

  std::vector<std::string> texts;
  for (const Message& m : ui.shown) {
    if (m.caption == "Unsafe File Name!") {
      EXPECT_EQ(m.icon, Icon::kExclamation);
      EXPECT_EQ(m.buttons, Buttons::kOk);
    }
    texts.push_back(m.text);
  }
  const std::vector<std::string> expected = {
      "WARNING:  This will overwrite your current data\rDo you wish to proceed with Restore?",
      "Skipped ..\\VORLAN.EXE: not a plain file name.",
      "Skipped C:EVIL.TXT: not a plain file name.",
      "Skipped \\EVIL.TXT: not a plain file name.",
      "Skipped : not a plain file name.",
      "Skipped NUL: not a plain file name.",
      "The backup set is damaged: FAR.TXT was not restored.",
      "The backup set is damaged: HUGE.TXT was not restored.",
      "The backup set is damaged: SHORT.TXT was not restored.",
      "Restored 2 files successfully"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(ui.shown.back().caption, "Done w/Errors");
  // The only files written are the two good ones, each in its own folder.
  std::vector<std::string> paths = volume.Paths();
  std::sort(paths.begin(), paths.end());
  // kInDataFolder entries land in the data folder and the others in the program folder. The
  // skipped entries leave nothing behind.
  EXPECT_EQ(paths, (std::vector<std::string>{"C:\\VORLAN.BKP", "C:\\VORLAN\\DATA\\INDATA.TXT",
                                             "C:\\VORLAN\\GOOD.TXT"}));
  EXPECT_EQ(*volume.Get("C:\\VORLAN\\GOOD.TXT"), good);
}

TEST_F(BackupRestore, AFullFixedDriveStopsTheBackupAndRemovesIt) {
  struct Case {
    std::string what;
    std::string drive;
    std::function<void(BackupRestore&, uint64_t stream)> arrange;
    std::string caption, text;
  } cases[] = {
      {"full while the stream is written",
       "D:", [](BackupRestore& t, uint64_t stream) { t.volume.SetCapacity("D:", stream / 2); },
       "Drive Full!", "Cannot Write to Drive D: : the drive is full!\rThe backup was not made."},
      {"no room left for the table",
       "D:", [](BackupRestore& t, uint64_t stream) { t.volume.SetCapacity("D:", 8 + stream + 40); },
       "Drive Full!", "Cannot Write to Drive D: : the drive is full!\rThe backup was not made."},
      {"no room for the work files", "D:",
       [](BackupRestore& t, uint64_t) {
         // SwapDisk returns the disk it replaces. C: gets a capacity equal to what that disk used,
         // and then the data files are put again, which leaves no room for the work files.
         t.volume.SetCapacity("C:", t.volume.SwapDisk("C:", {}).Used());
         t.PutDataFiles(SettingsText(300), Noise(300000, 8));
       },
       "Disk Write Error!",
       "Cannot write the work file C:\\VORLAN\\RAWDATA.BKP\rNothing was done."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    volume = MemoryVolume();
    ui = ScriptedDialogue();
    const Bytes settings = SettingsText(300);
    const Bytes songs = Noise(300000, 8);
    PutDataFiles(settings, songs);
    // Both files compress at these sizes, so the stream is the two images added together.
    uint64_t stream = CompressImage(settings.data(), 300).bytes.size() +
                      CompressImage(songs.data(), songs.size()).bytes.size();
    c.arrange(*this, stream);
    session.drive = c.drive;
    RunBackup(session);
    EXPECT_EQ(ui.Captions(), std::vector<std::string>{c.caption});
    EXPECT_EQ(ui.shown.at(0).text, c.text);
    // Whatever was written before the stop is removed, so no VORLAN*.BKP file is left on the
    // target drive.
    EXPECT_TRUE(volume.List(c.drive, "VORLAN*.BKP").empty());
    EXPECT_FALSE(WorkFilesLeft());
  }
}

}  // namespace
}  // namespace safe
