// The message box helpers: one place that fixes the flags of each kind of box.
#include "winui/message_box.h"

namespace winui {

void ErrorBox(HWND owner, const std::string& text, const std::string& caption) {
  MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

void WarningBox(HWND owner, const std::string& text, const std::string& caption) {
  MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

void InfoBox(HWND owner, const std::string& text, const std::string& caption) {
  MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK);
}

bool AskYesNo(HWND owner, const std::string& text, const std::string& caption, bool defaultNo) {
  // MB_DEFBUTTON2 makes the second button, No, the default, so Enter answers No when defaultNo is
  // set.
  UINT flags = MB_YESNO | MB_ICONQUESTION | (defaultNo ? MB_DEFBUTTON2 : 0);
  // Anything other than IDYES, including 0 when the box cannot be shown, counts as No.
  return MessageBoxA(owner, text.c_str(), caption.c_str(), flags) == IDYES;
}

Answer AskYesNoCancel(HWND owner, const std::string& text, const std::string& caption) {
  switch (MessageBoxA(owner, text.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return Answer::kYes;
    case IDNO: return Answer::kNo;
    // IDCANCEL lands here, and so does 0 when MessageBoxA fails, so a box that never showed reads
    // as Cancel rather than Yes or No.
    default: return Answer::kCancel;
  }
}

}  // namespace winui
