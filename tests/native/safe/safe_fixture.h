// A backup window stand-in for tests: a scripted dialogue that records what it was shown, an
// in-memory volume with a program folder on C: and a floppy drive A:, and verbs to make data
// files, run backups onto a pile of floppies and restore from them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "safe/backup/backup_pass.h"
#include "safe/backup/memory_volume.h"
#include "safe/backup/restore_pass.h"
#include "tests/native/safe/scripted_dialogue.h"

namespace safe {

inline constexpr uint64_t kFloppy = 1474560;

inline Bytes Noise(size_t size, uint32_t seed) {
  Bytes bytes(size);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

inline Bytes SettingsText(size_t size) {
  const std::string line = "[Settings]\r\nCountry=GB\r\nISRC_Code=XYZ\r\nRecordLabel=Vorlan\r\n";
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(line[i % line.size()]);
  return bytes;
}

// Members are public so that tables of cases can arrange them through lambdas.
class SafeTest : public testing::Test {
 public:
  static constexpr const char* kProgram = "C:\\VORLAN\\";
  const std::string ini = std::string(kProgram) + "VORLAN.INI";
  const std::string dat = std::string(kProgram) + "VORLAN.DAT";

  MemoryVolume volume;
  ScriptedDialogue ui;
  LocalTime now{2006, 1, 23, 12, 34, 56, 780};
  SafeSession session{
      volume, ui, kProgram, std::string(kProgram) + "DATA\\", "A:", [this] { return now; }};

  // A floppy of 1,474,560 bytes, holding `used` bytes of another file when asked to.
  static MemoryVolume::Disk BlankFloppy(uint64_t used = 0) {
    MemoryVolume::Disk disk;
    disk.capacity = kFloppy;
    if (used > 0) disk.files["\\LABEL.TXT"] = Bytes(used, 'x');
    return disk;
  }

  void PutDataFiles(const Bytes& settings, const Bytes& songs) {
    volume.Put(ini, settings);
    volume.Put(dat, songs);
  }

  bool WorkFilesLeft() const {
    return volume.Get(std::string(kProgram) + "RAWDATA.BKP") != nullptr ||
           volume.Get(std::string(kProgram) + "Footer.BKP") != nullptr;
  }

  // Backs up to A: with a fresh floppy (`used` bytes taken by another file) for every disk the
  // backup asks for; the disks written, in order.
  std::vector<MemoryVolume::Disk> BackupToFloppies(uint64_t used = 0) {
    volume.SwapDisk("A:", BlankFloppy(used));
    std::vector<MemoryVolume::Disk> disks;
    ui.on["Insert Next Disk"] = [&](const Message&) {
      disks.push_back(volume.SwapDisk("A:", BlankFloppy(used)));
      return Answer::kOk;
    };
    RunBackup(session);
    disks.push_back(volume.SwapDisk("A:", BlankFloppy()));
    ui.on.erase("Insert Next Disk");
    return disks;
  }

  // Restores from A:, inserting the disks in the order given whenever the next one is asked for.
  void RestoreFromFloppies(const std::vector<MemoryVolume::Disk>& disks) {
    size_t next = 0;
    volume.SwapDisk("A:", disks.at(next++));
    ui.on["Insert Next Disk"] = [&](const Message&) {
      if (next < disks.size()) volume.SwapDisk("A:", disks[next++]);
      return Answer::kOk;
    };
    ui.Reply("Restore Data?", Answer::kYes);
    RunRestore(session);
    ui.on.erase("Insert Next Disk");
  }

  static const Bytes& BackupFile(const MemoryVolume::Disk& disk) {
    return disk.files.at("\\VORLAN.BKP");
  }
};

}  // namespace safe
