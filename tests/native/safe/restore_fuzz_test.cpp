// Restoring from random bytes and from real sets with random damage: the restore always ends,
// writes nothing outside the program and data folders and leaves no work files.
#include <gtest/gtest.h>

#include <random>

#include "tests/native/safe/restore_fuzz.h"
#include "tests/native/safe/safe_fixture.h"

namespace safe {
namespace {

class RestoreFuzz : public SafeTest {
 protected:
  // Real sets: one on a fixed drive, and one spread over small floppies.
  std::vector<Bytes> RealSets() {
    PutDataFiles(SettingsText(300), Noise(3000, 6));
    volume.Put(std::string(kProgram) + "DATA\\EXTRA.TXT", SettingsText(700));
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
    return inputs;
  }
};

TEST_F(RestoreFuzz, RealSetsRestoreCleanly) {
  for (const Bytes& input : RealSets()) EXPECT_EQ(RestoreFromBytes(input.data(), input.size()), "");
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
