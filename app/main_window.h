// The main window: the song form with its menu and accelerators.
#pragma once

// Builds the main window and runs it modally until it is destroyed.
void RunMainWindow();
