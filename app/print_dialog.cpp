// ShowPrintDialog with its handler PrintDlgProc: the five report options, the edit box that
// belongs to each, Preview (which runs the report and keeps the dialog) and Close.
#include "app/print_dialog.h"

#include "app/print_report.h"
#include "winui/box_font.h"
#include "winui/dialog_template.h"
#include "winui/focus_memory.h"
#include "winui/guard.h"
#include "winui/modal_loop.h"
#include "winui/window_text.h"

namespace {

// The control that had the focus when the dialog last lost activation.
winui::FocusMemory printDialogFocus;
// The edit boxes' font: made once the controls exist, deleted when the dialog has ended.
HFONT printDialogFont = nullptr;

// Each option and the edit box it enables (0: none).
struct OptionBox {
  // Option button id.
  int option;
  // Id of the edit box the option enables, or 0 for an option that takes no parameter.
  int box;
};
// Lists all five options, so each option click passed from OnCommand finds its row.
constexpr OptionBox kOptions[] = {
    {kIdCodesThisYear, 0},
    {kIdCodesInYear, kIdYearText},
    {kIdSongsByArtist, kIdArtistText},
    {kIdSongsOnAlbum, kIdAlbumText},
    {kIdAllSongs, 0},
};
// Each parameter box once, for EnableBoxOf to walk.
constexpr int kBoxes[] = {kIdYearText, kIdArtistText, kIdAlbumText};

// Enables only the box of `option`; disabled boxes keep their text.
void EnableBoxOf(HWND dialog, int option) {
  // Stays 0 when the option has no box, and no id in kBoxes is 0, so all three boxes are then
  // disabled. For example, kIdSongsByArtist gives 1077 and leaves only the artist box enabled.
  int enabled = 0;
  for (const auto& o : kOptions) {
    if (o.option == option) enabled = o.box;
  }
  for (int box : kBoxes) EnableWindow(GetDlgItem(dialog, box), box == enabled);
}

// Sets the shared font on the three boxes, then starts on Codes issued this year; that option's
// box is 0, so all boxes begin disabled.
void OnInitDialog(HWND dialog) {
  printDialogFont = winui::CreateBoxFont();
  for (int box : kBoxes)
    SendDlgItemMessageA(dialog, box, WM_SETFONT, WPARAM(printDialogFont), FALSE);
  CheckDlgButton(dialog, kIdCodesThisYear, BST_CHECKED);
  EnableBoxOf(dialog, kIdCodesThisYear);
}

// Preview reads the options afresh on each click and runs the report with the dialog as owner, so
// the dialog stays open for another run. Only Close ends it, with result 0.
void OnCommand(HWND dialog, int id) {
  switch (id) {
    case kIdCodesThisYear:
    case kIdCodesInYear:
    case kIdSongsByArtist:
    case kIdSongsOnAlbum:
    case kIdAllSongs: EnableBoxOf(dialog, id); break;
    case kIdPreview: PrintReport(dialog, ReadReportRequest(dialog)); break;
    // kIdPrintClose is IDCANCEL, so any IDCANCEL command ends the dialog the same way.
    case kIdPrintClose: winui::EndModal(dialog, 0); break;
  }
}

INT_PTR PrintDlgProcUnguarded(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    // Returning 0 from WM_INITDIALOG tells the system not to set the default focus.
    case WM_INITDIALOG: OnInitDialog(dialog); return 0;
    case WM_ACTIVATE: printDialogFocus.OnActivate(dialog, wParam); return 0;
    case WM_COMMAND:
      // Acts only on codes 0 (menu or button click) and 1 (accelerator), so edit-box notifications
      // such as EN_CHANGE are ignored.
      if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1) OnCommand(dialog, LOWORD(wParam));
      return 0;
  }
  // FALSE leaves every other message to the default dialog processing.
  return FALSE;
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK PrintDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // On an exception the guard returns the fallback FALSE, just as for an unhandled message.
  return winui::GuardedMessage(dialog, msg, "print the report", INT_PTR(FALSE),
                               [&] { return PrintDlgProcUnguarded(dialog, msg, wParam, lParam); });
}

winui::DialogTemplate BuildPrintTemplate() {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  constexpr DWORD kOption = kChild | WS_TABSTOP | BS_AUTORADIOBUTTON;
  // Modal frame with no system menu, centred, 201 by 135 dialog units. Each option is added before
  // its box, which makes the tab order option then box.
  winui::DialogTemplate t("Print Songs", WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER, 0, 0, 0,
                          201, 135);
  t.AddControl("BUTTON", "Codes issued this year", kIdCodesThisYear, 20, 15, 95, 10,
               kOption | WS_GROUP | BS_LEFT | BS_VCENTER);
  t.AddControl("BUTTON", "codes issued in year (2-digit year code):", kIdCodesInYear, 20, 32, 140,
               10, kOption);
  t.AddControl("EDIT", "", kIdYearText, 169, 25, 16, 15, kChild | WS_TABSTOP | ES_NUMBER,
               WS_EX_CLIENTEDGE);
  t.AddControl("BUTTON", "All songs by Artist:", kIdSongsByArtist, 20, 49, 75, 10, kOption);
  t.AddControl("EDIT", "", kIdArtistText, 100, 45, 85, 15, kChild | WS_TABSTOP | ES_AUTOHSCROLL,
               WS_EX_CLIENTEDGE);
  t.AddControl("BUTTON", "All songs on album / in group:", kIdSongsOnAlbum, 20, 67, 115, 10,
               kOption);
  t.AddControl("EDIT", "", kIdAlbumText, 100, 80, 85, 15, kChild | WS_TABSTOP | ES_AUTOHSCROLL,
               WS_EX_CLIENTEDGE);
  t.AddControl("BUTTON", "All Songs", kIdAllSongs, 20, 85, 60, 10, kOption);
  // The group box takes no id; BS_RIGHT together with WS_EX_RIGHT puts its caption at the right.
  t.AddControl("BUTTON", "Print Parameters", -1, 5, 10, 185, 100, kChild | BS_GROUPBOX | BS_RIGHT,
               WS_EX_RIGHT);
  t.AddControl("BUTTON", "Preview", kIdPreview, 135, 110, 60, 20,
               kChild | WS_TABSTOP | BS_PUSHBUTTON);
  t.AddControl("BUTTON", "Close", kIdPrintClose, 65, 110, 60, 20,
               kChild | WS_TABSTOP | BS_PUSHBUTTON);
  return t;
}

}  // namespace

// Walks the four options that carry a kind, in order, and returns at the first checked one. It
// reads a box's text only when that option has a box. When All Songs is checked, or nothing is,
// the loop finds no match and the answer is all songs. Example: the year option with 07 typed
// gives kCodesInYear and the text 07.
app::ReportRequest ReadReportRequest(HWND dialog) {
  struct KindOf {
    int option;
    app::ReportKind kind;
    int box;
  } const order[] = {
      {kIdCodesThisYear, app::ReportKind::kCodesThisYear, 0},
      {kIdCodesInYear, app::ReportKind::kCodesInYear, kIdYearText},
      {kIdSongsByArtist, app::ReportKind::kSongsByArtist, kIdArtistText},
      {kIdSongsOnAlbum, app::ReportKind::kSongsOnAlbum, kIdAlbumText},
  };
  for (const auto& k : order) {
    if (IsDlgButtonChecked(dialog, k.option) == BST_CHECKED)
      return {k.kind, k.box ? winui::DlgItemText(dialog, k.box) : std::string()};
  }
  return {app::ReportKind::kAllSongs, ""};
}

void ShowPrintDialog(HWND owner) {
  winui::RunModal(BuildPrintTemplate(), owner, PrintDlgProc, 0);
  // The font is deleted only after RunModal returns, once the boxes using it are gone. It is then
  // cleared so the next dialog creates a new one.
  if (printDialogFont) DeleteObject(printDialogFont);
  printDialogFont = nullptr;
}
