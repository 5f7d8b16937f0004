// The Setup dialog: the label's country (from the country list VORLAN_Country.txt), its
// three-character ISRC registrant code and its name, and where the songs live (the song file or
// a PostgreSQL server with its connection and a Test Connection button), stored in VORLAN.INI.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Control ids of the dialog.
enum SetupId : int {
  kIdCountryLabel = 100,
  kIdCountry = 110,
  kIdCodeLabel = 120,
  kIdCode = 130,
  kIdNameLabel = 140,
  kIdName = 150,
  kIdSampleLabel = 160,
  kIdSample = 170,
  kIdSongFile = 300,  // "This computer (song file)"
  kIdServerHome = 310,  // "PostgreSQL server"
  kIdServer = 320,
  kIdPort = 330,
  kIdDatabase = 340,
  kIdUser = 350,
  kIdPassword = 360,
  kIdRemember = 370,
  kIdEncrypt = 380,
  kIdDriver = 390,
  kIdTestConnection = 400,
  kIdTestResult = 410,
  kIdServerLabels = 420,  // the labels of the server's boxes
  kIdFrame = -1,
};

// The entries of the program folder's VORLAN_Country.txt in file order: the texts before each
// CR LF (the whole file when it has none). Without the file, the one built-in entry
// "us   United States". Never empty; the last entry's index is size() - 1.
std::vector<std::string> LoadCountryList();

// Shows the Setup dialog owned by `owner` and returns when it closes. Save writes the three
// settings (a failed write is shown in an error box); Cancel writes nothing.
void ShowSetupDialog(HWND owner);
