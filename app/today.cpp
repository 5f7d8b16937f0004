// TodayText from the local clock.
#include "app/today.h"

#include <windows.h>

#include <cstdio>

std::string TodayText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  snprintf(text, sizeof text, "%02d-%02d-%04d", now.wMonth, now.wDay, now.wYear);
  return text;
}
