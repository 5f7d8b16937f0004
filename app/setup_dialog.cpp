// ShowSetupDialog and its handler SetupDlgProc: the country list, the live sample code and the
// three settings written on Save.
#include "app/setup_dialog.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "app/app_state.h"
#include "app/core/country_list.h"
#include "app/core/isrc_next.h"
#include "app/core/number_format.h"
#include "app/core/server_connection.h"
#include "app/program_folder.h"
#include "app/core/song_server_layout.h"
#include "app/settings.h"
#include "app/song_home.h"
#include "app/song_home_settings.h"
#include "app/today.h"
#include "controls/round_button.h"
#include "recman/recman_ops.h"
#include "server/server_store.h"
#include "winui/box_font.h"
#include "winui/dialog_template.h"
#include "winui/guard.h"
#include "winui/label_colour.h"
#include "winui/message_box.h"
#include "winui/modal_loop.h"
#include "winui/window_text.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);

// The stores' sizes without their terminators: what is written never exceeds what is read.
constexpr int kMaxCode = 3;
// 3 and 259 match the buffers settings.cpp reads with (259 + 1, 3 + 1), so a saved value always
// fits when read back.
constexpr int kMaxText = 259;

// What the dialog edits, reached through the window's user data.
struct SetupData {
  LabelSettings values;
  // `home` is read when the dialog opens. Its connection.password is the remembered one, used
  // whenever the password box is left empty.
  SongHomeSettings home;
  bool encryptTouched = false;  // the user set the TLS box; the server name no longer does
  // These entries fill the combo box; one entry makes the country fixed.
  std::vector<std::string> countries;
  // Created by ShowSetupDialog and deleted only after RunModal returns, so it outlives every
  // control that uses it.
  HFONT font = nullptr;
};

// OnInitDialog stores the pointer as its first step. Filling the server box there sends EN_CHANGE,
// and that handler reads encryptTouched through this pointer.
SetupData* DataOf(HWND dialog) {
  return reinterpret_cast<SetupData*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

std::string SelectedCountry(HWND dialog) {
  return winui::ComboSelectedText(GetDlgItem(dialog, kIdCountry));
}

// Recomputed from the selected country, the code box and today's date whenever the country or the
// code changes.
void UpdateSample(HWND dialog) {
  const std::string sample =
      app::SampleIsrc(SelectedCountry(dialog), winui::DlgItemText(dialog, kIdCode), TodayText());
  SetDlgItemTextA(dialog, kIdSample, sample.c_str());
}

// The stored country is looked for in the whole list, ignoring case; the first entry in display
// order stands in when it is not there. A list of one entry is fixed.
void SelectCountry(HWND dialog, const SetupData& data) {
  // The combo is CBS_SORT, so its positions follow sorted order, not the order of `countries`.
  // That is why the index found is used rather than a list position.
  HWND combo = GetDlgItem(dialog, kIdCountry);
  for (const std::string& entry : data.countries) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
  // With no entries at all this is skipped, and selecting index 0 below selects nothing.
  if (data.countries.size() == 1) {
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    EnableWindow(combo, FALSE);
    return;
  }
  LRESULT index = CB_ERR;
  if (!data.values.country.empty()) {
    // wParam -1 searches the whole list from the start. For example, a stored "US  United States"
    // selects the entry "us  United States".
    index = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(data.values.country.c_str()));
  }
  SendMessageA(combo, CB_SETCURSEL, index == CB_ERR ? 0 : index, 0);
}

// The `hot` image serves both the hover and the pressed look.
void SetUpButton(HWND button, const char* normal, const char* hot) {
  RdbLoadImage(button, RDB_ICON, normal);
  RdbLoadHotImage(button, RDB_ICON, hot);
  RdbLoadPressedImage(button, RDB_ICON, hot);
  RdbSetImagePlace(button, -4);
  RdbSetImageMargin(button, RDB_LEFT, 5);
}

// These are the controls that matter only for a server home. Test Connection is among them, so it
// cannot be pressed while the song file is chosen.
constexpr int kServerFields[] = {kIdServer,  kIdPort,     kIdDatabase,
                                 kIdUser,    kIdPassword, kIdRemember,
                                 kIdEncrypt, kIdDriver,   kIdTestConnection};

// Called from ShowHome and from either radio button's command.
void EnableServerFields(HWND dialog) {
  const bool server = IsDlgButtonChecked(dialog, kIdServerHome) == BST_CHECKED;
  for (int id : kServerFields) EnableWindow(GetDlgItem(dialog, id), server);
}

void ShowHome(HWND dialog, const SongHomeSettings& home) {
  const srv::ConnectionSettings& c = home.connection;
  CheckRadioButton(dialog, kIdSongFile, kIdServerHome,
                   home.useServer ? kIdServerHome : kIdSongFile);
  SetDlgItemTextA(dialog, kIdServer, c.server.c_str());
  SetDlgItemTextA(dialog, kIdPort, std::to_string(c.port).c_str());
  SetDlgItemTextA(dialog, kIdDatabase, c.database.c_str());
  SetDlgItemTextA(dialog, kIdUser, c.user.c_str());
  SetDlgItemTextA(dialog, kIdDriver, c.driver.c_str());
  // A remembered password is never shown: an empty box keeps it.
  CheckDlgButton(dialog, kIdRemember, home.rememberPassword ? BST_CHECKED : BST_UNCHECKED);
  // Set after the server box on purpose. Filling that box sends EN_CHANGE, which sets the TLS box
  // from the server's name, so the stored value has to come last to win.
  CheckDlgButton(dialog, kIdEncrypt, c.requireTls ? BST_CHECKED : BST_UNCHECKED);
  EnableServerFields(dialog);
}

// The connection as the boxes give it; the password typed, or the remembered one when the box
// is empty. Nothing when the port is not a number of 1 to 65535 (the user was told).
std::optional<srv::ConnectionSettings> ConnectionOf(HWND dialog, const SetupData& data) {
  // The port is checked first and on every path. An invalid port therefore stops Test Connection,
  // and also stops Save when the song file is chosen.
  const auto port = app::ParsePort(winui::DlgItemText(dialog, kIdPort));
  if (!port) {
    winui::ErrorBox(dialog, "The port must be a number from 1 to 65535.", "Vorlan Setup");
    return std::nullopt;
  }
  srv::ConnectionSettings c;
  c.server = winui::DlgItemText(dialog, kIdServer);
  c.port = *port;
  c.database = winui::DlgItemText(dialog, kIdDatabase);
  c.user = winui::DlgItemText(dialog, kIdUser);
  c.password = winui::DlgItemText(dialog, kIdPassword);
  // Emptying the box never clears a remembered password; it keeps it.
  if (c.password.empty()) c.password = data.home.connection.password;
  c.driver = winui::DlgItemText(dialog, kIdDriver);
  // A saved or tested connection always names a driver.
  if (c.driver.empty()) c.driver = srv::kDefaultDriver;
  c.requireTls = IsDlgButtonChecked(dialog, kIdEncrypt) == BST_CHECKED;
  return c;
}

// Connects with the boxes' values and shows what the server answered under the button.
void TestConnection(HWND dialog) {
  const auto c = ConnectionOf(dialog, *DataOf(dialog));
  if (!c) return;
  SetDlgItemTextA(dialog, kIdTestResult, "Connecting...");
  // The wait cursor covers the blocking connect and is put back after the success path and the
  // failure path alike.
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // A store built only for this test, apart from the running songStore; it is destroyed when the
  // function returns.
  srv::ServerStore server(*c, app::SongServerLayout());
  int32_t status = server.Connect();
  std::string answer;
  if (status == 0) {
    const int handle = server.Open(rm::kModeReadOnly);
    // Open gives a positive handle or a negative status. Either a negative handle or a negative
    // count becomes the status: a count of -5 gives status 5 at the next step.
    const int32_t count = handle > 0 ? server.Count(handle) : handle;
    if (count >= 0) {
      answer = "Connected: the catalogue holds " + app::GroupThousands(count) + " songs.";
    } else {
      status = -count;
    }
  }
  // Both a failed connect and a failed open or count are described from the status and the
  // server's last reason.
  if (status != 0) answer = ConnectionFailureText(status, server.LastReason(), *c, false);
  SetCursor(old);
  SetDlgItemTextA(dialog, kIdTestResult, answer.c_str());
}

void OnInitDialog(HWND dialog, SetupData* data) {
  SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
  for (int id : {kIdCountry, kIdCode, kIdName, kIdSample, kIdServer, kIdPort, kIdDatabase, kIdUser,
                 kIdPassword, kIdDriver}) {
    SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
  }
  // The limits keep typed text within the 3 and 259 characters that OnSave also cuts to.
  SendDlgItemMessageA(dialog, kIdCode, EM_LIMITTEXT, kMaxCode, 0);
  SendDlgItemMessageA(dialog, kIdName, EM_LIMITTEXT, kMaxText, 0);
  SetDlgItemTextA(dialog, kIdCode, data->values.isrcCode.c_str());
  SetDlgItemTextA(dialog, kIdName, data->values.recordLabel.c_str());

  SetUpButton(GetDlgItem(dialog, IDCANCEL), "XDI", "XEN");
  HWND save = GetDlgItem(dialog, IDOK);
  SetUpButton(save, "CHD", "CHE");
  // Save is the default both for the round button's look and, through DM_SETDEFID, for the Enter
  // key.
  RdbSetDefault(save, true);
  SendMessageA(dialog, DM_SETDEFID, IDOK, 0);

  // Filling the code box above may already have drawn a sample with no country selected, so the
  // sample is drawn again once the country is set.
  SelectCountry(dialog, *data);
  UpdateSample(dialog);
  ShowHome(dialog, data->home);
}

void OnSave(HWND dialog) {
  SetupData* data = DataOf(dialog);
  // A country entry longer than 259 characters is cut to 259 before it is stored.
  data->values.country = SelectedCountry(dialog).substr(0, kMaxText);
  data->values.isrcCode = winui::DlgItemText(dialog, kIdCode).substr(0, kMaxCode);
  data->values.recordLabel = winui::DlgItemText(dialog, kIdName).substr(0, kMaxText);
  const bool useServer = IsDlgButtonChecked(dialog, kIdServerHome) == BST_CHECKED;
  // The values above are copied before the checks. When a check fails the dialog stays open, and
  // the next Save copies them again.
  const auto c = ConnectionOf(dialog, *data);
  if (!c) return;
  // The server, database and user are required only for a server home; the song file saves with
  // them empty.
  if (useServer && (c->server.empty() || c->database.empty() || c->user.empty())) {
    winui::ErrorBox(dialog, "Give the server, the database and the user name.", "Vorlan Setup");
    return;
  }
  // `home` changes only after every check passes. ShowSetupDialog writes it once the dialog has
  // ended with IDOK.
  data->home.useServer = useServer;
  data->home.connection = *c;
  data->home.rememberPassword = IsDlgButtonChecked(dialog, kIdRemember) == BST_CHECKED;
  winui::EndModal(dialog, IDOK);
}

void OnCommand(HWND dialog, int id, int code) {
  switch (id) {
    case kIdCountry:
      if (code == CBN_SELCHANGE) UpdateSample(dialog);
      break;
    case kIdCode:
      if (code == EN_CHANGE) UpdateSample(dialog);
      break;
    case kIdSongFile:
    // Either radio button, with any notification, re-enables or disables the server boxes.
    case kIdServerHome: EnableServerFields(dialog); break;
    case kIdServer:
      // Encryption follows the server's name (off on this computer) until the user sets it.
      if (code == EN_CHANGE && !DataOf(dialog)->encryptTouched) {
        CheckDlgButton(dialog, kIdEncrypt,
                       srv::IsLocalServer(winui::DlgItemText(dialog, kIdServer)) ? BST_UNCHECKED
                                                                                 : BST_CHECKED);
      }
      break;
    // Any command from the TLS box marks it as set, so later server names no longer change it.
    case kIdEncrypt: DataOf(dialog)->encryptTouched = true; break;
    case kIdTestConnection:
      if (code == BN_CLICKED) TestConnection(dialog);
      break;
    case IDOK:
      // 0 comes from a click or Enter and 1 from an accelerator; other notifications are ignored.
      if (code == 0 || code == 1) OnSave(dialog);
      break;
    case IDCANCEL:
      if (code == 0 || code == 1) winui::EndModal(dialog, IDCANCEL);
      break;
  }
}

// The labels are blue, the sample's label dark red, the sample blue on white.
INT_PTR OnCtlColorStatic(HDC dc, HWND control) {
  // All six server labels (five names plus Port) share kIdServerLabels, so one case colours them
  // all.
  switch (GetDlgCtrlID(control)) {
    case kIdCountryLabel:
    case kIdCodeLabel:
    case kIdNameLabel:
    case kIdServerLabels: return winui::LabelColour(dc, kBlue);
    case kIdSampleLabel: return winui::LabelColour(dc, kDarkRed);
    // The sample is a read-only edit; such an edit asks for its colours with WM_CTLCOLORSTATIC, so
    // it is coloured here.
    case kIdSample: return winui::LabelColourOnWhite(dc, kBlue);
    default: return FALSE;
  }
}

INT_PTR SetupDlgProcUnguarded(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // TRUE lets the system give the focus to the first tab stop, the country box.
    case WM_INITDIALOG: OnInitDialog(dialog, reinterpret_cast<SetupData*>(lParam)); return TRUE;
    case WM_COMMAND: OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
  }
  return FALSE;
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK SetupDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(dialog, msg, "change the settings", INT_PTR(FALSE),
                               [&] { return SetupDlgProcUnguarded(dialog, msg, wParam, lParam); });
}

winui::DialogTemplate BuildSetupTemplate() {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  constexpr DWORD kLabel = kChild | SS_LEFT;
  winui::DialogTemplate t("Vorlan Setup", WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER, 0, 0,
                          0, 302, 375);
  t.AddControl("STATIC", "Country:", kIdCountryLabel, 15, 15, 230, 10, kLabel);
  t.AddControl("COMBOBOX", "", kIdCountry, 15, 25, 265, 100,
               kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT);
  // Wider than the box below it: at the box's width of 50 the text wraps and "ID:" is cut off.
  t.AddControl("STATIC", "3-Digit ISRC ID:", kIdCodeLabel, 15, 55, 68, 10, kLabel);
  t.AddControl("EDIT", "", kIdCode, 15, 65, 50, 15, kChild | WS_TABSTOP | ES_UPPERCASE,
               WS_EX_CLIENTEDGE);
  t.AddControl("STATIC", "Label Name:", kIdNameLabel, 85, 55, 80, 10, kLabel);
  t.AddControl("EDIT", "", kIdName, 85, 65, 195, 15, kChild | WS_TABSTOP | ES_AUTOHSCROLL,
               WS_EX_CLIENTEDGE);
  t.AddControl("STATIC", "Sample ISRC Code:", kIdSampleLabel, 15, 90, 125, 10, kLabel);
  t.AddControl("EDIT", "", kIdSample, 15, 100, 265, 15, kChild | ES_READONLY, WS_EX_CLIENTEDGE);
  // Where the songs live.
  constexpr DWORD kEdit = kChild | WS_TABSTOP | ES_AUTOHSCROLL;
  constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
  t.AddControl("BUTTON", "This computer (song file)", kIdSongFile, 15, 140, 120, 10,
               kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
  t.AddControl("BUTTON", "PostgreSQL server", kIdServerHome, 145, 140, 120, 10,
               kChild | BS_AUTORADIOBUTTON);
  const struct {
    const char* label;
    short y;
  } kLabels[] = {{"Server:", 157},
                 {"Database:", 174},
                 {"User name:", 191},
                 {"Password:", 208},
                 {"ODBC driver:", 225}};
  for (const auto& l : kLabels) {
    t.AddControl("STATIC", l.label, kIdServerLabels, 15, l.y, 55, 10, kLabel | WS_GROUP);
  }
  t.AddControl("EDIT", "", kIdServer, 70, 155, 130, 13, kEdit, WS_EX_CLIENTEDGE);
  t.AddControl("STATIC", "Port:", kIdServerLabels, 208, 157, 22, 10, kLabel);
  // ES_NUMBER keeps letters out, but a value such as 70000 still gets through; ConnectionOf checks
  // the range.
  t.AddControl("EDIT", "", kIdPort, 232, 155, 48, 13, kEdit | ES_NUMBER, WS_EX_CLIENTEDGE);
  t.AddControl("EDIT", "", kIdDatabase, 70, 172, 130, 13, kEdit, WS_EX_CLIENTEDGE);
  t.AddControl("EDIT", "", kIdUser, 70, 189, 130, 13, kEdit, WS_EX_CLIENTEDGE);
  t.AddControl("EDIT", "", kIdPassword, 70, 206, 122, 13, kEdit | ES_PASSWORD, WS_EX_CLIENTEDGE);
  t.AddControl("BUTTON", "Remember password", kIdRemember, 198, 207, 88, 10, kCheck);
  t.AddControl("EDIT", "", kIdDriver, 70, 223, 130, 13, kEdit, WS_EX_CLIENTEDGE);
  t.AddControl("BUTTON", "Encrypted connection (TLS)", kIdEncrypt, 15, 241, 150, 10, kCheck);
  t.AddControl("BUTTON", "Test Connection", kIdTestConnection, 15, 256, 70, 14,
               kChild | WS_TABSTOP);
  // The answer takes the box's whole width below the button: eight lines hold the longest, a
  // refusal with the server's own words after the program's.
  t.AddControl("STATIC", "", kIdTestResult, 15, 274, 267, 64, kChild | SS_LEFT);
  // Round buttons: their class is registered in ShowSetupDialog before the template is run.
  t.AddControl(kRoundButtonClass, " Cancel", IDCANCEL, 78, 352, 65, 15, kChild | WS_TABSTOP);
  t.AddControl(kRoundButtonClass, " Save", IDOK, 158, 352, 65, 15, kChild | WS_TABSTOP);
  // Both frames are added last and share kIdFrame, which no handler uses.
  t.AddControl("BUTTON", "", kIdFrame, 5, 5, 285, 120, kChild | BS_GROUPBOX);
  t.AddControl("BUTTON", "Where the songs live", kIdFrame, 5, 128, 285, 212, kChild | BS_GROUPBOX);
  return t;
}

}  // namespace

// The whole file is read as bytes. A file that cannot be opened gives no text at all, which
// CountryListEntries receives apart from an empty file.
std::vector<std::string> LoadCountryList() {
  std::optional<std::string> text;
  if (std::ifstream file{ProgramFile("VORLAN_Country.txt"), std::ios::binary}) {
    text.emplace(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return app::CountryListEntries(text);
}

void ShowSetupDialog(HWND owner) {
  SetupData data;
  data.values = ReadLabelSettings(kSetupCountryDefault);
  data.home = ReadSongHome();
  // Recorded before the dialog can change `home`, so the notice below compares the new choice with
  // the one the program started from.
  const bool wasOnServer = data.home.useServer;
  data.countries = LoadCountryList();
  data.font = winui::CreateBoxFont();
  RegisterRoundButtonClass(GetModuleHandleA(nullptr));
  INT_PTR result =
      winui::RunModal(BuildSetupTemplate(), owner, SetupDlgProc, reinterpret_cast<LPARAM>(&data));
  DeleteObject(data.font);
  if (result != IDOK) return;
  // WriteLabelSettings fills `problem` when it fails. WriteSongHome cannot, so when it is the one
  // that fails this preset text is shown. It runs only after the label settings were written.
  std::string problem = "The settings could not be written to VORLAN.INI, they were not saved!";
  if (!WriteLabelSettings(data.values, &problem) || !WriteSongHome(data.home)) {
    winui::ErrorBox(owner, problem, "Setup Not Saved");
    return;
  }
  // The running program keeps the home it started with; start-up opens the one chosen.
  if (songStore && data.home.useServer != wasOnServer) {
    winui::InfoBox(
        owner,
        "The songs will be opened from the " +
            std::string(data.home.useServer ? "PostgreSQL server" : "song file on this computer") +
            " when the program starts again.",
        "Vorlan Setup");
  }
}
