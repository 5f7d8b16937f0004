// The Assign button: the next free ISRC code of the current year for the label's registrant.
#pragma once
#include <windows.h>

// Reads the label's settings, finds the registrant's latest code on the song file's ISRC key
// through a read-only second handle, and puts the next code into the ISRC Code box of `window`
// (the main window). The code the box held moves to Previous ISRC, a full code that was there
// is kept as a "Prev ISRC: " line at the top of the notes, the label name goes into Originating
// Label, and currentRecord is marked as having a generated code. Every other control and the
// song file stay as they are: the code is stored with the song by the ordinary save.
// On a server the code is instead chosen and the song stored with it (and the rest of the form)
// at once, under the server's lock of the registrant and year (app::AssignAndStore), and the form
// shows the stored song; a lock that stays busy is reported with the server's reason.
// Nothing changes when the form already shows that code, when the settings lack a 3-character
// registrant code or a label name, when the song file cannot be opened, or when designation
// 99999 of the registrant and year has already been issued (each failure in an error box).
void AssignIsrcCode(HWND window);
