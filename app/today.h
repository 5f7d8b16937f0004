// Today's date as the program writes it.
#pragma once

#include <string>

// Today's local date as MM-DD-YYYY.
std::string TodayText();
