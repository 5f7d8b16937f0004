// Texts about files shown in the About box and the song file information: a program file's
// version and a file's last-write time.
#pragma once
#include <string>

// "vers 1.00.00" from the file's version resource; an empty name means this program's own
// file. "vers N/A" when the file has no readable version.
std::string VersionText(const std::string& fileName);

// The file's last-write time in local time, "2005-07-14 @ 03:25p", or "  *error*" when it
// cannot be read. Works while the file is held open, also without sharing, by this program.
std::string FileTimeText(const std::string& path);
