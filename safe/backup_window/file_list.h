// FILELISTX: a list box of the files in one folder that match a pattern, sorted by name and
// drawn by the control itself; it refills itself when a listed file has gone. An outer window
// of the class holds the list box (same control id) and passes its notifications on.
#pragma once
#include <windows.h>

#include <string>

namespace safe {

inline constexpr char kFileListClass[] = "FILELISTX";

// Messages of the inner list box.
inline constexpr UINT kFileListSetPlain = 7024;   // wParam: plain selection; lParam: repaint
inline constexpr UINT kFileListSetFolder = 7028;  // lParam: folder text; refills the list

// Creates the control; with `dialogUnits` the four numbers are dialog units of `parent`. An
// empty folder means the current folder; an empty pattern becomes "*.*" and is written back.
// Returns the inner list box, or nullptr when the class or a window could not be made.
HWND CreateFileList(HWND parent, int id, int x, int y, int width, int height, DWORD listStyle,
                    bool dialogUnits, const std::string& folder, std::string& pattern);

// Lists the files of `folder` + `pattern` whose attributes `selection` takes (0 means 33),
// sorted by name, and stores folder and pattern for later refills.
void FillFileList(HWND list, const std::string& folder, const std::string& pattern,
                  DWORD selection);

// True when at least one file system entry matches the path or pattern.
bool PathExists(const std::string& path);

}  // namespace safe
