// What one backup or restore works with: the files, the user, the folders, the drive chosen in
// the backup window and the clock.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "safe/backup/backup_format.h"
#include "safe/backup/backup_stream.h"
#include "safe/backup/dialogue.h"
#include "safe/backup/volume.h"

namespace safe {

// One file a backup copies: in the data folder (true) or the program folder, and its name.
struct DataFile {
  bool inDataFolder = false;
  std::string name;
};

// The files every backup holds, in this order.
inline const std::vector<DataFile> kBackupFileList = {{false, "VORLAN.INI"}, {false, "VORLAN.DAT"}};

struct SafeSession {
  Volume& volume;
  Dialogue& ui;
  std::string programFolder;  // ends in a backslash
  std::string dataFolder;     // programFolder + "DATA\"
  std::string drive;          // "A:"; empty when the drive list has no selection
  std::function<LocalTime()> clock;
  std::vector<DataFile> files = kBackupFileList;
  // The large files pass 1 left in place for pass 2 to copy: part of the work in hand, like
  // the work files, and forgotten with them.
  std::vector<SplicedFile> spliced = {};

  std::string WorkFile(std::string_view name) const { return programFolder + std::string(name); }
  std::string FolderOf(bool inDataFolder) const {
    return inDataFolder ? dataFolder : programFolder;
  }
};

// Deletes RAWDATA.BKP and Footer.BKP from the program folder where they exist, and forgets
// the files spliced into the stream.
void DeleteWorkFiles(SafeSession& session);

}  // namespace safe

namespace safe {

// Deletes the work files when it goes out of scope, unless Keep() was called: every path out
// of a pass that does not hand the work files on leaves none behind.
class WorkFileGuard {
 public:
  explicit WorkFileGuard(SafeSession& session) : session_(session) {}
  WorkFileGuard(const WorkFileGuard&) = delete;
  WorkFileGuard& operator=(const WorkFileGuard&) = delete;
  ~WorkFileGuard() {
    if (!keep_) DeleteWorkFiles(session_);
  }
  void Keep() { keep_ = true; }

 private:
  SafeSession& session_;
  bool keep_ = false;
};

// part / whole as a whole percentage, rounded down and at most 100.
unsigned ProgressPercent(uint64_t part, uint64_t whole);

// True when the drive chosen begins with a letter and a colon ("A:").
bool HasDriveLetter(const std::string& drive);

// Reads up to n bytes, going on after short reads until n bytes or the end of the file.
IoError ReadFully(VolumeFile& file, void* buffer, size_t n, size_t* got);

}  // namespace safe
