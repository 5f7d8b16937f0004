// Pixels read back from real windows, a PNG writer for screenshots, and small icon files made
// on the spot with one solid colour, so a test knows which image is drawn where.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // row by row, top row first

  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Pixels of exactly this colour inside [left, right) x [top, bottom); the whole picture by
  // default.
  int Count(COLORREF colour, int left = 0, int top = 0, int right = -1, int bottom = -1) const;
  // The pixels inside [left, right) x [top, bottom).
  Picture Part(int left, int top, int right, int bottom) const;
};

// The client area of `hwnd` as it is on the screen now (read from the window's DC).
Picture Capture(HWND hwnd);
// The whole of the top-level window `hwnd`, its frame included. A child window draws into its
// top-level window: cut it out of that with Part.
Picture CaptureWindow(HWND hwnd);

// Writes an RGB PNG (stored, uncompressed deflate blocks). Returns false when the file failed.
bool SavePng(const Picture& picture, const std::string& path);

// Writes a 16 x 16 32-bit icon of one opaque colour to dir\name.ico and returns the path.
std::string WriteSolidIcon(const std::string& dir, const char* name, COLORREF colour);

// Where screenshots for review go: $VORLAN_SCREENSHOT_DIR, else the build's screenshot folder.
std::string ScreenshotDir();

// A fresh empty folder under the temporary folder.
std::string MakeTempDir(const char* name);
