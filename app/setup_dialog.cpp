// ShowSetupDialog and its handler SetupDlgProc: the country list, the live sample code and the
// three settings written on Save.
#include "app/setup_dialog.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "app/core/country_list.h"
#include "app/core/isrc_next.h"
#include "app/program_folder.h"
#include "app/settings.h"
#include "app/today.h"
#include "controls/round_button.h"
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
constexpr int kMaxText = 259;

// What the dialog edits, reached through the window's user data.
struct SetupData {
  LabelSettings values;
  std::vector<std::string> countries;
  HFONT font = nullptr;
};

SetupData* DataOf(HWND dialog) {
  return reinterpret_cast<SetupData*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

std::string SelectedCountry(HWND dialog) {
  return winui::ComboSelectedText(GetDlgItem(dialog, kIdCountry));
}

void UpdateSample(HWND dialog) {
  const std::string sample =
      app::SampleIsrc(SelectedCountry(dialog), winui::DlgItemText(dialog, kIdCode), TodayText());
  SetDlgItemTextA(dialog, kIdSample, sample.c_str());
}

// The stored country is looked for in the whole list, ignoring case; the first entry in display
// order stands in when it is not there. A list of one entry is fixed.
void SelectCountry(HWND dialog, const SetupData& data) {
  HWND combo = GetDlgItem(dialog, kIdCountry);
  for (const std::string& entry : data.countries) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
  if (data.countries.size() == 1) {
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    EnableWindow(combo, FALSE);
    return;
  }
  LRESULT index = CB_ERR;
  if (!data.values.country.empty()) {
    index = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(data.values.country.c_str()));
  }
  SendMessageA(combo, CB_SETCURSEL, index == CB_ERR ? 0 : index, 0);
}

void SetUpButton(HWND button, const char* normal, const char* hot) {
  RdbLoadImage(button, RDB_ICON, normal);
  RdbLoadHotImage(button, RDB_ICON, hot);
  RdbLoadPressedImage(button, RDB_ICON, hot);
  RdbSetImagePlace(button, -4);
  RdbSetImageMargin(button, RDB_LEFT, 5);
}

void OnInitDialog(HWND dialog, SetupData* data) {
  SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
  for (int id : {kIdCountry, kIdCode, kIdName, kIdSample}) {
    SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
  }
  SendDlgItemMessageA(dialog, kIdCode, EM_LIMITTEXT, kMaxCode, 0);
  SendDlgItemMessageA(dialog, kIdName, EM_LIMITTEXT, kMaxText, 0);
  SetDlgItemTextA(dialog, kIdCode, data->values.isrcCode.c_str());
  SetDlgItemTextA(dialog, kIdName, data->values.recordLabel.c_str());

  SetUpButton(GetDlgItem(dialog, IDCANCEL), "XDI", "XEN");
  HWND save = GetDlgItem(dialog, IDOK);
  SetUpButton(save, "CHD", "CHE");
  RdbSetDefault(save, true);
  SendMessageA(dialog, DM_SETDEFID, IDOK, 0);

  SelectCountry(dialog, *data);
  UpdateSample(dialog);
}

void OnSave(HWND dialog) {
  SetupData* data = DataOf(dialog);
  data->values.country = SelectedCountry(dialog).substr(0, kMaxText);
  data->values.isrcCode = winui::DlgItemText(dialog, kIdCode).substr(0, kMaxCode);
  data->values.recordLabel = winui::DlgItemText(dialog, kIdName).substr(0, kMaxText);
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
    case IDOK:
      if (code == 0 || code == 1) OnSave(dialog);
      break;
    case IDCANCEL:
      if (code == 0 || code == 1) winui::EndModal(dialog, IDCANCEL);
      break;
  }
}

// The labels are blue, the sample's label dark red, the sample blue on white.
INT_PTR OnCtlColorStatic(HDC dc, HWND control) {
  switch (GetDlgCtrlID(control)) {
    case kIdCountryLabel:
    case kIdCodeLabel:
    case kIdNameLabel: return winui::LabelColour(dc, kBlue);
    case kIdSampleLabel: return winui::LabelColour(dc, kDarkRed);
    case kIdSample: return winui::LabelColourOnWhite(dc, kBlue);
    default: return FALSE;
  }
}

INT_PTR SetupDlgProcUnguarded(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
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
                          0, 302, 155);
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
  t.AddControl(kRoundButtonClass, " Cancel", IDCANCEL, 78, 132, 65, 15, kChild | WS_TABSTOP);
  t.AddControl(kRoundButtonClass, " Save", IDOK, 158, 132, 65, 15, kChild | WS_TABSTOP);
  t.AddControl("BUTTON", "", kIdFrame, 5, 5, 285, 120, kChild | BS_GROUPBOX);
  return t;
}

}  // namespace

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
  data.countries = LoadCountryList();
  data.font = winui::CreateBoxFont();
  RegisterRoundButtonClass(GetModuleHandleA(nullptr));
  INT_PTR result =
      winui::RunModal(BuildSetupTemplate(), owner, SetupDlgProc, reinterpret_cast<LPARAM>(&data));
  DeleteObject(data.font);
  if (result == IDOK && !WriteLabelSettings(data.values)) {
    winui::ErrorBox(owner, "The settings could not be written to VORLAN.INI, they were not saved!",
                    "Setup Not Saved");
  }
}
