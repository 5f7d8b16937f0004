// Message boxes in the program's fixed forms: failures with the error icon and OK, questions
// with Yes/No (or Yes/No/Cancel) and the question icon.
#pragma once
#include <windows.h>

#include <string>

namespace winui {

void ErrorBox(HWND owner, const std::string& text, const std::string& caption);
void WarningBox(HWND owner, const std::string& text, const std::string& caption);
// OK button, no icon.
void InfoBox(HWND owner, const std::string& text, const std::string& caption);
// True when the user answers Yes. `defaultNo` makes No the default button.
bool AskYesNo(HWND owner, const std::string& text, const std::string& caption,
              bool defaultNo = false);

enum class Answer { kYes, kNo, kCancel };
// Yes, No and Cancel with the question icon; Esc or closing the box answers Cancel.
Answer AskYesNoCancel(HWND owner, const std::string& text, const std::string& caption);

}  // namespace winui
