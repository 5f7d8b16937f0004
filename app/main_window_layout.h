// The main window's form: its template, menu bar and accelerator table, built in code.
#pragma once
#include <windows.h>

#include "winui/dialog_template.h"

// The product notice on the form and the maker's web address (link button and Help > Web Site).
extern const char kProductNotice[];
extern const char kWebAddress[];

winui::DialogTemplate BuildMainTemplate();
HMENU BuildMainMenu();
HACCEL BuildMainAccelerators();

// Sends the rounded buttons their images, placements and colours.
void SetUpMainButtons(HWND window);
