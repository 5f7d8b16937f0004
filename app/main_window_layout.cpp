// The main window's layout: every control of the song form with its id, text, position (dialog
// units) and style, the menu bar and the accelerator table.
#include "app/main_window_layout.h"

#include <commctrl.h>

#include "app/main_window_ids.h"
#include "controls/round_button.h"

// Shown in the kIdNotice static, and declared extern in the header so other code can show the same
// text.
const char kProductNotice[] =
    "Vorlan - Song Catalogue && ISRC - Vorlan Software";  // && shows one &
// Caption of the kIdWebLink button on the form.
const char kWebAddress[] = "www.vorlan.example";

namespace {

// No WS_THICKFRAME or WS_MAXIMIZEBOX, so the window keeps the template's fixed size. DS_CENTER
// centres it, so the template's 0,0 position is not used. DS_NOFAILCREATE lets the window come up
// even if one of its controls cannot be created.
constexpr DWORD kMainStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU |
                             WS_MINIMIZEBOX | DS_CENTER | DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK;
// WS_EX_CONTROLPARENT makes the window's child controls take part in dialog navigation with Tab
// and the arrow keys.
constexpr DWORD kMainExStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | SS_LEFT;
// Plain edit fields get a thin WS_BORDER. The date pickers and the revision and notes fields leave
// it out and set WS_EX_CLIENTEDGE in their own rows instead.
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Only child, visible and tab stop; the look of these buttons comes later from SetUpMainButtons.
constexpr DWORD kRoundButton = kChild | WS_TABSTOP;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// Carries no WS_TABSTOP. In the table only the first option, Artist, adds WS_GROUP and WS_TABSTOP,
// so Tab enters the group once and the arrow keys move through the four in creation order: Artist,
// Album, ISRC, Song.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// Id given to the group boxes, which take no id of their own.
constexpr int kNoId = -1;

// One row of the form: window class, caption, control id, position and size in dialog units, style
// and extended style. The fields are passed in this order to AddControl.
struct ControlSpec {
  const char* cls;
  const char* text;
  int id;
  short x, y, cx, cy;
  DWORD style;
  DWORD exStyle;
};

// Creation order is the tab order.
const ControlSpec kControls[] = {
    {"STATIC", "Artist:", kIdArtistLabel, 15, 10, 155, 10, kLabel, 0},
    {"EDIT", "", kIdArtist, 15, 20, 190, 15, kEdit, 0},
    {"STATIC", "Title:", kIdTitleLabel, 215, 10, 65, 10, kLabel, 0},
    {"EDIT", "", kIdTitle, 215, 20, 190, 15, kEdit, 0},
    {"STATIC", "Album / Group:", kIdAlbumLabel, 15, 40, 65, 10, kLabel, 0},
    {"EDIT", "", kIdAlbum, 15, 50, 190, 15, kEdit, 0},
    {"STATIC", "Originating Label:", kIdLabelLabel, 215, 40, 85, 10, kLabel, 0},
    {"EDIT", "", kIdLabel, 215, 50, 190, 15, kEdit, 0},
    {"STATIC", "Producer:", kIdProducerLabel, 15, 70, 65, 10, kLabel, 0},
    {"EDIT", "", kIdProducer, 15, 80, 190, 15, kEdit, 0},
    {"STATIC", "Engineer:", kIdEngineerLabel, 215, 70, 105, 10, kLabel, 0},
    {"EDIT", "", kIdEngineer, 215, 80, 190, 15, kEdit, 0},
    {"STATIC", "Music:", kIdMusicLabel, 15, 100, 100, 10, kLabel, 0},
    {"EDIT", "", kIdMusic, 15, 110, 190, 15, kEdit, 0},
    {"STATIC", "Lyrics:", kIdLyricsLabel, 215, 100, 95, 10, kLabel, 0},
    {"EDIT", "", kIdLyrics, 215, 110, 190, 15, kEdit, 0},
    {"STATIC", "Publisher", kIdPublisherLabel, 15, 130, 75, 10, kLabel, 0},
    {"EDIT", "", kIdPublisher, 15, 140, 190, 15, kEdit, 0},
    {"STATIC", "Copyright", kIdCopyrightLabel, 215, 130, 70, 10, kLabel, 0},
    {"EDIT", "", kIdCopyright, 215, 140, 190, 15, kEdit, 0},
    {"STATIC", "Song Length:", kIdSongLengthLabel, 15, 160, 70, 10, kLabel, 0},
    {DATETIMEPICK_CLASSA, "", kIdSongLength, 15, 170, 85, 15, kChild | WS_TABSTOP | DTS_TIMEFORMAT,
     WS_EX_CLIENTEDGE},
    {"STATIC", "Record Date:", kIdRecordDateLabel, 110, 160, 50, 10, kLabel, 0},
    {DATETIMEPICK_CLASSA, "", kIdRecordDate, 110, 170, 95, 15,
     kChild | WS_TABSTOP | DTS_SHORTDATEFORMAT, WS_EX_CLIENTEDGE},
    {"STATIC", "Studio:", kIdStudioLabel, 215, 160, 75, 10, kLabel, 0},
    {"EDIT", "", kIdStudio, 215, 170, 190, 15, kEdit, 0},
    {"BUTTON", "Released", kIdReleased, 25, 203, 60, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {"BUTTON", "", kNoId, 15, 190, 190, 30, kGroupBox, 0},
    {DATETIMEPICK_CLASSA, "", kIdReleaseDate, 110, 200, 90, 15,
     kChild | WS_TABSTOP | DTS_SHORTDATEFORMAT, WS_EX_CLIENTEDGE},
    {"STATIC", "Distributor:", kIdDistributorLabel, 215, 190, 60, 10, kLabel, 0},
    {"EDIT", "", kIdDistributor, 215, 200, 190, 15, kEdit, 0},
    {"STATIC", "ISRC Code:", kIdIsrcLabel, 15, 225, 80, 10, kLabel, 0},
    {"EDIT", "", kIdIsrc, 15, 235, 135, 15, kEdit, 0},
    {kRoundButtonClass, "  Assign", kIdAssign, 155, 235, 50, 15, kRoundButton, 0},
    {"STATIC", "Previous ISRC:", kIdPrevIsrcLabel, 15, 255, 65, 10, kLabel, 0},
    {"EDIT", "", kIdPrevIsrc, 15, 265, 135, 15, kEdit, 0},
    {"STATIC", "Revision:", kIdRevisionLabel, 155, 255, 40, 10, kLabel, 0},
    {"EDIT", "", kIdRevision, 155, 265, 50, 15, kChild | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE},
    {"STATIC", "Notes / Comments:", kIdNotesLabel, 215, 225, 65, 10, kLabel, 0},
    {"EDIT", "", kIdNotes, 215, 235, 190, 45,
     kChild | WS_VSCROLL | WS_TABSTOP | ES_WANTRETURN | ES_MULTILINE, WS_EX_CLIENTEDGE},
    {"BUTTON", "", kNoId, 5, 0, 410, 290, kGroupBox, 0},
    {kRoundButtonClass, "Prev", kIdPrev, 320, 295, 45, 25, kRoundButton, 0},
    {kRoundButtonClass, "Next", kIdNext, 370, 295, 45, 25, kRoundButton, 0},
    {"STATIC", "MIC", kIdMicIcon, 10, 295, 25, 25, kChild | SS_ICON, 0},
    {"STATIC", kProductNotice, kIdNotice, 40, 295, 195, 10, kLabel, 0},
    {kRoundButtonClass, kWebAddress, kIdWebLink, 85, 310, 80, 10, kChild, 0},
    {"BUTTON", "Artist", kIdOrderArtist, 242, 296, 35, 10,
     kRadio | WS_GROUP | WS_TABSTOP | BS_LEFT | BS_VCENTER, 0},
    {"BUTTON", "Album", kIdOrderAlbum, 242, 306, 35, 10, kRadio, 0},
    {"BUTTON", "ISRC", kIdOrderIsrc, 278, 296, 35, 10, kRadio, 0},
    {"BUTTON", "Song", kIdOrderSong, 278, 306, 35, 10, kRadio, 0},
    // WS_GROUP closes the option buttons' group for the arrow keys.
    {"BUTTON", "", kNoId, 235, 290, 80, 30, kGroupBox | WS_GROUP, 0},
};

}  // namespace

winui::DialogTemplate BuildMainTemplate() {
  // Caption, the styles above, and a size of 420 by 337 dialog units; the outer group box starts
  // at x 5 and is 410 wide, so it ends at 415, inside that width.
  winui::DialogTemplate tmpl("Vorlan", kMainStyle, kMainExStyle, 0, 0, 420, 337);
  for (const ControlSpec& c : kControls) {
    // Rows are added in table order, so the table's order is the creation and tab order.
    tmpl.AddControl(c.cls, c.text, c.id, c.x, c.y, c.cx, c.cy, c.style, c.exStyle);
  }
  return tmpl;
}

// Builds File, Search (holding the Find submenu) and Help as popups and attaches them to a new
// menu bar with MF_POPUP, each popup's handle passed as the item id. Destroying the bar therefore
// destroys them too. Text after a tab is only shown, right-aligned, as the shortcut; the keys
// themselves work through BuildMainAccelerators.
HMENU BuildMainMenu() {
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, kCmdSetup, "Setup");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kCmdExport, "Export\tCtrl+E");
  AppendMenuA(file, MF_STRING, kCmdCsvEditor, "CSV Editor");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  // These two labels match the kShiftAlt entries of the accelerator table.
  AppendMenuA(file, MF_STRING, kCmdNewRecord, "New Record\tShft-Alt+N");
  AppendMenuA(file, MF_STRING, kCmdDelRecord, "Del Record\tShft-Alt+D");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kCmdBackupRestore, "Backup / Restore");
  AppendMenuA(file, MF_STRING, kCmdPrint, "Print");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kCmdImportCsv, "&Import CSV...");
  AppendMenuA(file, MF_STRING, kCmdCopyToServer, "Copy Songs to Server...");
  AppendMenuA(file, MF_STRING, kCmdCopyToSongFile, "Copy Songs to a Song File...");
  AppendMenuA(file, MF_STRING, kCmdExit, "E&xit\tCtrl+X");

  HMENU find = CreatePopupMenu();
  AppendMenuA(find, MF_STRING, kCmdFindArtist, "Artist");
  AppendMenuA(find, MF_STRING, kCmdFindAlbum, "Album");
  AppendMenuA(find, MF_STRING, kCmdFindSong, "Song");
  AppendMenuA(find, MF_STRING, kCmdFindIsrc, "ISRC Number");

  HMENU search = CreatePopupMenu();
  // Find is a submenu of Search, not a command, so it carries no command id.
  AppendMenuA(search, MF_POPUP, reinterpret_cast<UINT_PTR>(find), "Find");
  AppendMenuA(search, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(search, MF_STRING, kCmdUpOne, "Up One\tCtrl+N");
  AppendMenuA(search, MF_STRING, kCmdBackOne, "Back One\tCtrl+P");
  AppendMenuA(search, MF_STRING, kCmdFirst, "First Record\tCtrl+1");
  AppendMenuA(search, MF_STRING, kCmdLast, "Last Record\tCtrl+L");
  AppendMenuA(search, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(search, MF_STRING, kCmdSongList, "Song &List...\tCtrl+Shift+L");
  AppendMenuA(search, MF_STRING, kCmdCheckCodes, "Check &Codes...");

  HMENU help = CreatePopupMenu();
  AppendMenuA(help, MF_STRING, kCmdAboutProgram, "About Program");
  AppendMenuA(help, MF_STRING, kCmdAboutDatabase, "About Database");
  AppendMenuA(help, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(help, MF_STRING, kCmdWebSite, "Web Site");

  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(search), "Search");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "Help");
  return bar;
}

HACCEL BuildMainAccelerators() {
  // FVIRTKEY makes each key a virtual-key code, which for the capital letters and the digit 1
  // equals the character. FNOINVERT keeps the menu bar from highlighting when a key fires.
  constexpr BYTE kCtrl = FVIRTKEY | FNOINVERT | FCONTROL;
  constexpr BYTE kShiftAlt = FVIRTKEY | FNOINVERT | FSHIFT | FALT;
  constexpr BYTE kCtrlShift = FVIRTKEY | FNOINVERT | FCONTROL | FSHIFT;
  // Ctrl+L and Ctrl+Shift+L are separate entries because an entry without FSHIFT does not fire
  // while Shift is held; the same holds for Ctrl+N and Shift+Alt+N.
  ACCEL keys[] = {
      {kCtrl, 'S', kCmdSave},          {kCtrl, 'E', kCmdExport},
      {kCtrl, 'X', kCmdExit},          {kCtrl, 'F', kCmdFind},
      {kCtrl, 'N', kCmdUpOne},         {kCtrl, 'P', kCmdBackOne},
      {kCtrl, '1', kCmdFirst},         {kCtrl, 'L', kCmdLast},
      {kShiftAlt, 'D', kCmdDelRecord}, {kShiftAlt, 'N', kCmdNewRecord},
      {kCtrlShift, 'L', kCmdSongList},
  };
  // The count comes from the array, 11 entries here. The caller owns the returned table and frees
  // it with DestroyAcceleratorTable.
  return CreateAcceleratorTableA(keys, sizeof keys / sizeof keys[0]);
}

// Needs the window's controls to exist, since each is found with GetDlgItem. Each image button
// gets a normal icon and a hot icon, the hot one doubling as the pressed image, plus its placement
// and a margin of 5 on its side.
void SetUpMainButtons(HWND window) {
  struct ImageButton {
    int id;
    const char* normal;
    const char* hot;
    int place;  // -4 left of the caption, -6 right of it
    // Side on which RdbSetImageMargin puts the margin of 5.
    RdbSide marginSide;
  };
  // Assign and Prev put image and margin on the left; Next puts both on the right.
  const ImageButton kImageButtons[] = {
      {kIdAssign, "GND", "GNE", -4, RDB_LEFT},
      {kIdPrev, "LFD", "LFT", -4, RDB_LEFT},
      {kIdNext, "RGD", "RGT", -6, RDB_RIGHT},
  };
  for (const ImageButton& b : kImageButtons) {
    HWND button = GetDlgItem(window, b.id);
    RdbLoadImage(button, RDB_ICON, b.normal);
    RdbLoadHotImage(button, RDB_ICON, b.hot);
    RdbLoadPressedImage(button, RDB_ICON, b.hot);
    RdbSetImagePlace(button, b.place);
    RdbSetImageMargin(button, b.marginSide, 5);
  }

  // The web address is a link: square, flat, blue, red while pressed, hand cursor.
  HWND link = GetDlgItem(window, kIdWebLink);
  // The link was created with kChild alone, without WS_TABSTOP, so Tab passes it by.
  RdbSetCorner(link, 0);
  RdbSetCursor(link, IDC_HAND);
  RdbSetFrameStyle(link, RDB_FRAME_FLAT);
  // The face takes the system button-face colour, so the link shows no separate button body.
  RdbSetFaceColor(link, GetSysColor(COLOR_BTNFACE));
  RdbSetTextColor(link, RGB(0, 0, 255));
  RdbSetHotTextColor(link, RGB(0, 0, 255));
  RdbSetPressedTextColor(link, RGB(255, 0, 0));
  RdbSetInteractive(link, true);
}
