// The texts of backing up and restoring.
#include "safe/backup/safe_messages.h"

#include "safe/backup/backup_format.h"

namespace safe::msg {

namespace {

// A lone carriage return is the line break in every message text.
const std::string CR = "\r";

// Fields go in order: caption, text, buttons, icon.
Message Box(std::string caption, std::string text, Buttons buttons, Icon icon) {
  return Message{std::move(caption), std::move(text), buttons, icon};
}

// The restore messages live in 128-byte buffers: 127 characters and the zero.
Message Cut(Message message) {
  // For example, a 140-character text keeps its first 127. Only NoBackup, ChecksumError,
  // UnsafeName, DamagedEntry and CannotRestore pass through Cut.
  if (message.caption.size() > 127) message.caption.resize(127);
  if (message.text.size() > 127) message.text.resize(127);
  return message;
}

// Writes a disk number or count in decimal.
std::string N(unsigned n) { return std::to_string(n); }

}  // namespace

Message TooBig(const std::string& name) {
  return Box("Cannot Backup File!", "File " + name + " is Too Big!" + CR + "File Skipped!",
             Buttons::kOk, Icon::kExclamation);
}
Message TooManyFiles(size_t count) {
  // The limit comes from kMaxEntries, and count is the number actually found.
  return Box("Too Many Files!",
             "A backup set holds at most " + std::to_string(kMaxEntries) + " files, not " +
                 std::to_string(count) + "!" + CR + "The backup was not made.",
             Buttons::kOk, Icon::kStop);
}
Message DriveLetter() {
  return Box("ERROR!", "Destination Drive Letter Error!", Buttons::kOk, Icon::kStop);
}
Message Overwrite() {
  return Box("File Already Exists!", "WARNING:  Backup File Already Exists!  Overwrite?",
             Buttons::kYesNo, Icon::kQuestion);
}
Message NotReady(const std::string& drive) {
  // Abort, Retry and Ignore let the caller choose how to go on.
  return Box("Drive Not Ready!", "No Disk In Drive " + drive + " !", Buttons::kAbortRetryIgnore,
             Icon::kNone);
}
Message WriteError(const std::string& drive) {
  return Box("Disk Write Error!", "Cannot Write to Drive " + drive + " !",
             Buttons::kAbortRetryIgnore, Icon::kNone);
}
Message DiskComplete(unsigned disk, const std::string& drive) {
  // The disk number appears in both the caption and the label instruction.
  return Box(
      "Disk " + N(disk) + " complete!",
      "Remove Floppy Disk from Drive " + drive + CR + CR + "Label This disk as Disk #" + N(disk),
      Buttons::kOk, Icon::kNone);
}
Message NextDiskForBackup(unsigned disk) {
  return Box("Insert Next Disk", "Please Insert Disk #" + N(disk) + " for the backup set.",
             Buttons::kOkCancel, Icon::kNone);
}
// held is the number already on the disk, wanted the one needed next.
Message SameDiskAgain(unsigned held, unsigned wanted) {
  return Box("Insert Next Disk",
             "This disk already holds Disk #" + N(held) + " of this backup set." + CR +
                 "Please Insert Disk #" + N(wanted) + " for the backup set.",
             Buttons::kOkCancel, Icon::kNone);
}
Message DriveFull(const std::string& drive) {
  return Box(
      "Drive Full!",
      "Cannot Write to Drive " + drive + " : the drive is full!" + CR + "The backup was not made.",
      Buttons::kOk, Icon::kStop);
}
Message CannotWriteBackup(const std::string& drive) {
  return Box("Disk Write Error!",
             "Cannot Write to Drive " + drive + " !" + CR + "The backup was not made.",
             Buttons::kOk, Icon::kStop);
}
Message CannotReadFile(const std::string& path) {
  return Box("Cannot Backup File!", "Cannot read " + path + CR + "The backup was not made.",
             Buttons::kOk, Icon::kStop);
}
Message CannotWriteWorkFile(const std::string& path) {
  return Box("Disk Write Error!", "Cannot write the work file " + path + CR + "Nothing was done.",
             Buttons::kOk, Icon::kStop);
}
Message BackupDone() {
  return Box("Success!", "Backup Operation Completed", Buttons::kOk, Icon::kExclamation);
}

Message RestoreQuestion() {
  return Box("Restore Data?",
             "WARNING:  This will overwrite your current data" + CR +
                 "Do you wish to proceed with Restore?",
             Buttons::kYesNoDefaultNo, Icon::kQuestion);
}
Message NoBackup(const std::string& drive) {
  return Cut(Box("NOT A BACKUP!", "Disk in drive " + drive + " does not contain a backup.",
                 Buttons::kOk, Icon::kStop));
}
Message InvalidFile() {
  return Box("Invalid Backup File!", "Backup File is not a valid Vorlan Backup File!", Buttons::kOk,
             Icon::kExclamation);
}
Message AnotherDisk(unsigned disk) {
  // OK asks DiskReader to retry the same disk number; Cancel stops.
  return Box("Insert Another Disk", "Insert Disk #" + N(disk) + " of this set", Buttons::kOkCancel,
             Icon::kNone);
}
Message WrongNumber(unsigned inserted, unsigned wanted) {
  // inserted is already one-based, as DiskReader passes diskIndex + 1.
  return Box("Wrong Disk!",
             "The Disk you inserted is Disk #" + N(inserted) + " Please insert Disk #" + N(wanted) +
                 " instead.",
             Buttons::kOkCancel, Icon::kNone);
}
Message WrongSet() {
  return Box("Wrong Disk!", "This Disk is not from the same set as Disk #1", Buttons::kOkCancel,
             Icon::kNone);
}
Message MediaError() {
  // Both read texts name a floppy, whatever the drive.
  return Box("ERROR!", "Disk Media Error Reading Floppy Sector!", Buttons::kOk, Icon::kStop);
}
Message ReadError() {
  return Box("ERROR!", "Disk Error Reading Floppy!", Buttons::kOk, Icon::kStop);
}
Message NextDiskForRestore(unsigned disk) {
  // There is only an OK button: DiskReader::Run ignores the answer and reads the next disk.
  return Box("Insert Next Disk", "Please Insert Disk #" + N(disk) + " of this backup set",
             Buttons::kOk, Icon::kNone);
}
Message ChecksumError(const std::string& path) {
  return Cut(Box("CheckSum Error!", "CheckSum Error Decompressing " + path, Buttons::kOk,
                 Icon::kExclamation));
}
Message UnsafeName(const std::string& name) {
  return Cut(Box("Unsafe File Name!", "Skipped " + name + ": not a plain file name.", Buttons::kOk,
                 Icon::kExclamation));
}
Message DamagedEntry(const std::string& name) {
  return Cut(Box("Damaged Backup Set!", "The backup set is damaged: " + name + " was not restored.",
                 Buttons::kOk, Icon::kExclamation));
}
Message CannotRestore(const std::string& path) {
  return Cut(Box("Disk Write Error!", "Cannot write " + path + CR + "The old file was kept.",
                 Buttons::kOk, Icon::kExclamation));
}
Message RestoreDone(unsigned count, unsigned errors) {
  if (errors == 0) return Box("Success!", "All Files Restored!", Buttons::kOk, Icon::kNone);
  // For example, 10 entries with 3 errors give "Restored 7 files successfully"; RestoreFiles adds
  // at most one error per entry, so errors never exceed count.
  return Box("Done w/Errors", "Restored " + N(count - errors) + " files successfully", Buttons::kOk,
             Icon::kNone);
}

}  // namespace safe::msg
