// Where the main program's data files live: the folder of the running program file.
#pragma once
#include <string>

// The running program's folder ending in a backslash, recomputed on each call; empty when the
// program's full path is 3 characters or shorter (data files are then relative names).
std::string ProgramFolder();

// ProgramFolder() + name.
std::string ProgramFile(const char* name);
