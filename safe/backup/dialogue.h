// The second seam of backing up and restoring: everything they show or ask. The backup window
// implements it with message boxes, its status bar and progress bar; tests answer from a
// script and record what was shown.
#pragma once

#include <string>
#include <vector>

namespace safe {

enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoDefaultNo, kAbortRetryIgnore };
enum class Icon { kNone, kStop, kExclamation, kQuestion };
enum class Answer { kOk, kCancel, kYes, kNo, kAbort, kRetry, kIgnore };

struct Message {
  std::string caption;
  std::string text;
  Buttons buttons = Buttons::kOk;
  Icon icon = Icon::kNone;
};

class Dialogue {
 public:
  virtual ~Dialogue() = default;
  // Shows a message box owned by the backup window and returns the button pressed.
  virtual Answer Show(const Message& message) = 0;
  // The status bar's text.
  virtual void SetStatus(const std::string& text) = 0;
  // A percentage for the progress bar; values above 100 mean 100.
  virtual void SetProgress(unsigned percent) = 0;
  // Dispatches waiting window messages without waiting for more.
  virtual void Pump() = 0;
  // Lets the user pick one of several backup files found in the drive's root; the name, or
  // empty when the choice was cancelled.
  virtual std::string ChooseBackupFile(const std::string& drive,
                                       const std::vector<std::string>& names) = 0;
  // Disables (true) or enables again (false) the window's drive list and buttons around a run.
  virtual void SetBusy(bool busy) = 0;
};

}  // namespace safe
