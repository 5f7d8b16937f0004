// DRIVELISTX: a drop-down list of the system's drives, each with its small shell icon and
// display name, drawn by the control itself. An outer window of the class holds the combo box
// (same control id) and passes its notifications on to the dialog.
#pragma once
#include <windows.h>

#include <string>

namespace safe {

inline constexpr char kDriveListClass[] = "DRIVELISTX";

// Messages of the inner combo box.
inline constexpr UINT kDriveListSetLink = 5024;   // wParam: the linked window
inline constexpr UINT kDriveListSetPlain = 5025;  // wParam: plain selection; lParam: repaint
// Messages a linked window answers.
inline constexpr UINT kLinkGetFolder = 6034;  // result: address of its folder text
inline constexpr UINT kLinkSetDrive = 6028;   // lParam: the new drive root ("A:\")

// Creates the control; with `dialogUnits` the four numbers are dialog units of `parent`. An
// empty `initialDrive` selects the drive of the current folder. Returns the inner combo box,
// or nullptr when the class or a window could not be made.
HWND CreateDriveList(HWND parent, int id, int x, int y, int width, int height, bool dialogUnits,
                     const std::string& initialDrive);

// Lists the system's drives in `combo` and selects the one `drive` begins with (the first
// item when none matches). A blank drive list from the system leaves the combo box as it is.
void FillDriveList(HWND combo, const std::string& drive);

// Works on the combo box inside control `id` of `dialog`: selects the item of the first letter
// of `text` when there is one, then returns the selected drive's root ("A:\"), or `text`'s
// first letter's root when nothing is selected.
std::string SelectedDrive(HWND dialog, int id, const std::string& text = std::string());

}  // namespace safe
