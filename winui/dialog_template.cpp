// The dialog template builder: lays out DLGTEMPLATE / DLGITEMTEMPLATE records word by word.
#include "winui/dialog_template.h"

#include <cstring>

namespace winui {

namespace {

constexpr size_t kCountWord = 4;  // index of cdit inside DLGTEMPLATE, counted in WORDs

// Predefined control class atoms of the template format.
WORD ClassAtom(const char* className) {
  static const struct {
    const char* name;
    WORD atom;
  } kAtoms[] = {{"BUTTON", 0x0080},  {"EDIT", 0x0081},      {"STATIC", 0x0082},
                {"LISTBOX", 0x0083}, {"SCROLLBAR", 0x0084}, {"COMBOBOX", 0x0085}};
  for (const auto& a : kAtoms) {
    if (lstrcmpiA(className, a.name) == 0) return a.atom;
  }
  return 0;
}

void PushDword(std::vector<WORD>& w, DWORD v) {
  w.push_back(LOWORD(v));
  w.push_back(HIWORD(v));
}

}  // namespace

DialogTemplate::DialogTemplate(const char* caption, DWORD style, DWORD exStyle, short x, short y,
                               short cx, short cy) {
  PushDword(words_, style | DS_SETFONT);
  PushDword(words_, exStyle);
  words_.push_back(0);  // cdit, counted up by AddControl
  words_.push_back(static_cast<WORD>(x));
  words_.push_back(static_cast<WORD>(y));
  words_.push_back(static_cast<WORD>(cx));
  words_.push_back(static_cast<WORD>(cy));
  words_.push_back(0);  // no menu
  words_.push_back(0);  // default dialog class
  AddText(caption);
  words_.push_back(8);  // point size of DS_SETFONT
  AddText("MS Sans Serif");
}

void DialogTemplate::AddControl(const char* className, const char* text, int id, short x, short y,
                                short cx, short cy, DWORD style, DWORD exStyle) {
  Align();
  PushDword(words_, style);
  PushDword(words_, exStyle);
  words_.push_back(static_cast<WORD>(x));
  words_.push_back(static_cast<WORD>(y));
  words_.push_back(static_cast<WORD>(cx));
  words_.push_back(static_cast<WORD>(cy));
  words_.push_back(static_cast<WORD>(id));
  if (WORD atom = ClassAtom(className)) {
    words_.push_back(0xFFFF);
    words_.push_back(atom);
  } else {
    AddText(className);
  }
  if (text && text[0] == '#' && text[1] >= '0' && text[1] <= '9') {
    words_.push_back(0xFFFF);
    words_.push_back(static_cast<WORD>(atoi(text + 1)));
  } else {
    AddText(text ? text : "");
  }
  words_.push_back(0);  // no creation data
  ++count_;
  words_[kCountWord] = static_cast<WORD>(count_);
}

// Each item template starts on a DWORD boundary.
void DialogTemplate::Align() {
  if (words_.size() % 2) words_.push_back(0);
}

void DialogTemplate::AddText(const char* text) {
  int n = MultiByteToWideChar(1252, 0, text, -1, nullptr, 0);
  std::vector<wchar_t> wide(n > 0 ? n : 1, L'\0');
  if (n > 0) MultiByteToWideChar(1252, 0, text, -1, wide.data(), n);
  for (wchar_t c : wide) words_.push_back(static_cast<WORD>(c));
}

}  // namespace winui
