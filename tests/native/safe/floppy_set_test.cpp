// Whole backups onto floppies and restores from them through the in-memory volume: sets of one
// to three disks, the table alone on a last disk, and disks given in the wrong order.
#include <gtest/gtest.h>

#include "safe/backup/backup_reader.h"
#include "tests/native/safe/safe_fixture.h"

namespace safe {
namespace {

class FloppySet : public SafeTest {
 protected:
  // The data stream's length for these two files: both images one after the other.
  static uint64_t StreamLength(const Bytes& settings, const Bytes& songs) {
    return CompressImage(settings.data(), settings.size()).bytes.size() +
           CompressImage(songs.data(), songs.size()).bytes.size();
  }

  // Checks every disk's header and slice against the rules a reader applies, and that the
  // slices are cut on 512-byte blocks of the stream except where the stream ends.
  void ExpectWellFormedSet(const std::vector<MemoryVolume::Disk>& disks, size_t entries) {
    BackupHeader first;
    for (size_t i = 0; i < disks.size(); ++i) {
      const Bytes& file = BackupFile(disks[i]);
      DiskLayout layout;
      ASSERT_EQ(ReadDiskLayout(file.data(), file.size(), file.size(), &layout), DiskProblem::kNone)
          << "disk " << i + 1;
      if (i == 0) first = layout.header;
      EXPECT_EQ(layout.header.diskIndex, i);
      EXPECT_EQ(layout.header.setId, first.setId);
      EXPECT_EQ(layout.header.EntryCount(), entries);
      EXPECT_EQ(layout.header.IsLast(), i + 1 == disks.size()) << "disk " << i + 1;
      bool streamGoesOn = i + 1 < disks.size() && BackupFile(disks[i + 1]).size() >
                                                      kHeaderSize + layout.header.TableLength();
      if (streamGoesOn) {
        EXPECT_EQ((file.size() - kHeaderSize) % kBlockSize, 0u)
            << "disk " << i + 1 << " must hold whole 512-byte blocks of the stream";
      }
    }
  }
};

TEST_F(FloppySet, SpansDisksAndRestoresByteForByte) {
  const Bytes settings = SettingsText(300);
  struct Case {
    std::string what;
    size_t songs;
    size_t disks;
    int exactOnDisk;  // 0, or the disk the stream must fill exactly (by a label file's size)
  } cases[] = {
      {"one disk", 500000, 1, 0},
      {"two disks", 2000000, 2, 0},
      {"three disks", 3500000, 3, 0},
      {"stream fills the first disk exactly", 1000000, 2, 1},
      {"stream fills the second disk exactly", 1800000, 3, 2},
      // Above the compression limit the song file is copied from its folder straight onto the
      // disks, the block cut off by each full disk read again for the next.
      {"song file stored as it is", 9000000, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = ScriptedDialogue();
    Bytes songs = Noise(c.songs, 5);
    uint64_t used = 0;
    if (c.exactOnDisk > 0) {
      // Each disk has room for F bytes of stream: F on the last, whole blocks of F before it.
      // The stream S ends exactly at a disk's end when S = k × 512 × (F / 512) + F.
      uint64_t stream = StreamLength(settings, songs);
      uint64_t k = c.exactOnDisk - 1u;
      if (k > 0 && stream % 1024 >= 512) {
        songs.resize(songs.size() - 512);
        stream = StreamLength(settings, songs);
      }
      uint64_t room = k == 0 ? stream : stream - 512 * (stream / 1024);
      ASSERT_EQ(k * 512 * (room / 512) + room, stream);
      used = kFloppy - kHeaderSize - room;
    }
    PutDataFiles(settings, songs);

    auto disks = BackupToFloppies(used);
    ASSERT_EQ(disks.size(), c.disks);
    ExpectWellFormedSet(disks, 2);
    if (c.exactOnDisk > 0) {
      EXPECT_EQ(BackupFile(disks.back()).size(), 8u + 84u) << "the table alone on the last disk";
      EXPECT_EQ(disks[c.exactOnDisk - 1].Used(), kFloppy);
    }
    EXPECT_FALSE(WorkFilesLeft());
    // Each full disk is labelled and the next asked for; the last disk is labelled too.
    std::vector<std::string> expected;
    for (size_t n = 1; n <= c.disks; ++n) {
      expected.push_back("Disk " + std::to_string(n) + " complete!");
      if (n < c.disks) expected.push_back("Insert Next Disk");
    }
    expected.push_back("Success!");
    EXPECT_EQ(ui.Captions(), expected);
    EXPECT_EQ(ui.Find("Disk 1 complete!")->text,
              "Remove Floppy Disk from Drive A:\r\rLabel This disk as Disk #1");
    EXPECT_FALSE(ui.busy);

    volume.Put(ini, Bytes{'o', 'l', 'd'});
    volume.Delete(dat);
    ui.shown.clear();
    RestoreFromFloppies(disks);
    ASSERT_NE(volume.Get(ini), nullptr);
    ASSERT_NE(volume.Get(dat), nullptr);
    EXPECT_EQ(*volume.Get(ini), settings);
    EXPECT_TRUE(*volume.Get(dat) == songs) << "song file differs after restore";
    EXPECT_EQ(ui.shown.back().caption, "Success!");
    EXPECT_EQ(ui.shown.back().text, "All Files Restored!");
    EXPECT_FALSE(WorkFilesLeft());
  }
}

TEST_F(FloppySet, WrongDiskNumberAndWrongSetAreRefusedUntilTheRightDiskComes) {
  PutDataFiles(SettingsText(300), Noise(2000000, 1));
  auto set = BackupToFloppies();
  now.millisecond = 781;  // another set identity
  ui = ScriptedDialogue();
  auto other = BackupToFloppies();
  ASSERT_EQ(set.size(), 2u);
  ASSERT_EQ(other.size(), 2u);
  volume.Delete(dat);

  // Disk 2 first, then disk 2 of another set, then the right disks.
  ui = ScriptedDialogue();
  volume.SwapDisk("A:", set[1]);
  ui.on["Wrong Disk!"] = [&](const Message& m) {
    if (m.text.starts_with("The Disk you inserted")) volume.SwapDisk("A:", set[0]);
    if (m.text.starts_with("This Disk is not")) volume.SwapDisk("A:", set[1]);
    return Answer::kOk;
  };
  ui.on["Insert Next Disk"] = [&](const Message&) {
    volume.SwapDisk("A:", other[1]);
    return Answer::kOk;
  };
  ui.Reply("Restore Data?", Answer::kYes);
  RunRestore(session);

  std::vector<std::string> texts;
  for (const Message& m : ui.shown) texts.push_back(m.text);
  EXPECT_EQ(texts[1], "The Disk you inserted is Disk #2 Please insert Disk #1 instead.");
  EXPECT_EQ(texts[2], "Please Insert Disk #2 of this backup set");
  EXPECT_EQ(texts[3], "This Disk is not from the same set as Disk #1");
  EXPECT_EQ(texts.back(), "All Files Restored!");
  ASSERT_NE(volume.Get(dat), nullptr);
  EXPECT_TRUE(*volume.Get(dat) == Noise(2000000, 1));
  EXPECT_EQ(ui.statuses.back(), "Idle");
}

TEST_F(FloppySet, ANextDiskThatWasNotSwappedIsNotOverwritten) {
  PutDataFiles(SettingsText(300), Noise(2000000, 1));
  volume.SwapDisk("A:", BlankFloppy());
  MemoryVolume::Disk first;
  int asked = 0;
  ui.on["Insert Next Disk"] = [&](const Message& m) {
    // The first time the user presses OK with disk 1 still in the drive.
    if (++asked == 2) {
      EXPECT_EQ(m.text,
                "This disk already holds Disk #1 of this backup set.\rPlease Insert Disk #2 for "
                "the backup set.");
      first = volume.SwapDisk("A:", BlankFloppy());
    }
    return Answer::kOk;
  };
  RunBackup(session);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(ui.shown.back().caption, "Success!");
  std::vector<MemoryVolume::Disk> disks{first, volume.SwapDisk("A:", BlankFloppy())};
  BackupHeader header;
  ASSERT_TRUE(DecodeHeader(BackupFile(disks[0]).data(), &header));
  EXPECT_EQ(header.diskIndex, 0);
  volume.Delete(dat);
  RestoreFromFloppies(disks);
  EXPECT_TRUE(*volume.Get(dat) == Noise(2000000, 1));
}

}  // namespace
}  // namespace safe
