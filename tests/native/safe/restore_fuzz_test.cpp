// Restoring from random bytes and from real sets with random damage: the restore always ends,
// writes nothing outside the program and data folders, leaves no work files, and every file it
// writes holds the bytes of a table entry for it (length and checksum); real sets restore
// exactly the files they were made from.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tests/native/safe/restore_fuzz.h"
#include "tests/native/safe/safe_fixture.h"

namespace safe {
namespace {

class RestoreFuzz : public SafeTest {
 protected:
  // The data files the real sets are made from, by upper-case path.
  const std::map<std::string, Bytes> originals = {
      {"C:\\VORLAN\\VORLAN.INI", SettingsText(300)},
      {"C:\\VORLAN\\VORLAN.DAT", Noise(3000, 6)},
      {"C:\\VORLAN\\DATA\\EXTRA.TXT", SettingsText(700)},
  };

  // A set such as pass 1 makes when a file is above the compression limit, in small: the song
  // file stored as it is, the others compressed; one disk on a fixed drive.
  Bytes SetWithAStoredFile() const {
    Bytes stream;
    std::vector<BackupEntry> entries;
    for (const auto& [path, bytes] : originals) {
      const bool stored = path.ends_with("VORLAN.DAT");
      const Bytes image = stored ? bytes : CompressImage(bytes.data(), bytes.size()).bytes;
      BackupEntry entry;
      entry.fileFlags =
          static_cast<uint8_t>((path.find("\\DATA\\") != std::string::npos ? kInDataFolder : 0) |
                               (stored ? 0 : kCompressed));
      entry.fileName = path.substr(path.rfind('\\') + 1);
      entry.dataStart = static_cast<uint32_t>(stream.size() + 1);
      entry.storedLength = static_cast<uint32_t>(image.size());
      entry.fileLength = static_cast<uint32_t>(bytes.size());
      entry.checksum = FileChecksum(bytes);
      stream.insert(stream.end(), image.begin(), image.end());
      entries.push_back(entry);
    }
    const auto head = EncodeHeader({static_cast<uint8_t>(kLastDisk | (entries.size() - 1)), 7, 0});
    Bytes file(head.begin(), head.end());
    file.insert(file.end(), stream.begin(), stream.end());
    for (const BackupEntry& entry : entries) {
      const auto bytes = EncodeEntry(entry);
      file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return PackDisks(true, {file});
  }

  // Real sets: one on a fixed drive, one spread over small floppies, and one with a file
  // stored as it is.
  std::vector<Bytes> RealSets() {
    for (const auto& [path, bytes] : originals) volume.Put(path, bytes);
    session.files.push_back({true, "EXTRA.TXT"});
    session.drive = "C:";
    RunBackup(session);
    std::vector<Bytes> inputs{PackDisks(true, {*volume.Get("C:\\VORLAN06012301.BKP")})};

    volume.SwapDisk("A:", {});
    volume.SetCapacity("A:", 1500);
    std::vector<Bytes> disks;
    ui.on["Insert Next Disk"] = [&](const Message&) {
      disks.push_back(volume.SwapDisk("A:", MemoryVolume::Disk{{}, 1500}).files.at("\\VORLAN.BKP"));
      return Answer::kOk;
    };
    session.drive = "A:";
    RunBackup(session);
    disks.push_back(*volume.Get("A:\\VORLAN.BKP"));
    EXPECT_GE(disks.size(), 3u);
    inputs.push_back(PackDisks(false, disks));
    inputs.push_back(SetWithAStoredFile());
    return inputs;
  }
};

TEST_F(RestoreFuzz, RealSetsRestoreExactlyTheirFiles) {
  for (const Bytes& input : RealSets()) {
    std::map<std::string, Bytes> after;
    EXPECT_EQ(RestoreFromBytes(input.data(), input.size(), &after), "");
    EXPECT_TRUE(after == originals) << "the folders hold " << after.size() << " files";
  }
}

TEST_F(RestoreFuzz, DamagedAndRandomSetsNeverEscapeTheFolders) {
  const std::vector<Bytes> seeds = RealSets();
  std::mt19937 random(20061);
  auto below = [&](size_t n) { return n == 0 ? 0 : random() % n; };
  for (int round = 0; round < 4000; ++round) {
    Bytes input;
    if (round % 8 == 0) {
      // Random bytes, half of them dressed as a backup file.
      input.resize(1 + below(600));
      for (auto& b : input) b = static_cast<uint8_t>(random());
      if (input.size() > 5 && round % 16 == 0) input[3] = 'S', input[4] = '5';
    } else {
      input = seeds[below(seeds.size())];
      int edits = 1 + static_cast<int>(below(6));
      for (int e = 0; e < edits; ++e) {
        switch (below(5)) {
          case 0: input[below(input.size())] ^= static_cast<uint8_t>(1 + below(255)); break;
          case 1: input[below(input.size())] = static_cast<uint8_t>(random()); break;
          case 2: input.resize(1 + below(input.size())); break;
          case 3: {
            // A table field of the last disk: name, dataStart, storedLength or fileLength.
            size_t at = input.size() - 1 - below(std::min<size_t>(input.size() - 1, 126));
            uint32_t value = random();
            for (int i = 0; i < 4 && at + i < input.size(); ++i) {
              input[at + i] = static_cast<uint8_t>(value >> (8 * i));
            }
            break;
          }
          case 4: {
            // A name of the table made a path.
            static const char* const kNames[] = {"..\\X", "C:X", "\\X", "..", "NUL", "A/B"};
            const std::string name = kNames[below(6)];
            size_t at = input.size() - 1 - below(std::min<size_t>(input.size() - 1, 126));
            for (size_t i = 0; i <= name.size() && at + i < input.size(); ++i) {
              input[at + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
            }
            break;
          }
        }
      }
    }
    std::string problem = RestoreFromBytes(input.data(), input.size());
    ASSERT_EQ(problem, "") << "round " << round << ", input of " << input.size() << " bytes";
  }
}

}  // namespace
}  // namespace safe
