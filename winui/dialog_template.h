// In-memory dialog templates: every window of the program is described here in dialog units
// and created with CreateDialogIndirectParam, never from a dialog resource.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace winui {

// Builds a DLGTEMPLATE with DS_SETFONT ("MS Sans Serif", 8 points) followed by its items.
// Texts are code page 1252 and are stored as UTF-16, as the template format requires.
class DialogTemplate {
 public:
  // Position and size in dialog units. DS_SETFONT is always added to `style`.
  DialogTemplate(const char* caption, DWORD style, DWORD exStyle, short x, short y, short cx,
                 short cy);

  // Adds one control by window class name ("BUTTON", "EDIT", "STATIC", "ROUNDBTN", ...).
  // The well-known classes are stored as their predefined atoms so every system accepts them.
  // `text` may start with '#' followed by digits to name a resource by number.
  void AddControl(const char* className, const char* text, int id, short x, short y, short cx,
                  short cy, DWORD style, DWORD exStyle = 0);

  // The finished template; valid as long as this object lives and no control is added.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  int ControlCount() const { return count_; }

 private:
  void Align();
  void AddText(const char* text);

  std::vector<WORD> words_;
  int count_ = 0;
};

}  // namespace winui
