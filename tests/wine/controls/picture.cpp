// Screen read-back, PNG writing and solid-colour icon files for the control tests.
#include "picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

int Picture::Count(COLORREF colour, int left, int top, int right, int bottom) const {
  // A negative right or bottom stands for the full width or height, which is how the header's -1
  // defaults cover the whole picture.
  if (right < 0) right = width;
  if (bottom < 0) bottom = height;
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += At(x, y) == colour;
  return n;
}

Picture Picture::Part(int left, int top, int right, int bottom) const {
  Picture p;
  // Pixels are appended row by row, so the part keeps the top-row-first layout that At indexes.
  p.width = right - left;
  p.height = bottom - top;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) p.pixels.push_back(At(x, y));
  return p;
}

namespace {

// Copies width x height pixels from the top left of `dc`.
Picture Read(HDC dc, int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = p.width;
  bi.bmiHeader.biHeight = -p.height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(dc);
  // Each pixel of a 32-bit BI_RGB section reads as the word 0x00RRGGBB, which the loop below
  // reorders into a COLORREF, 0x00BBGGRR.
  HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, p.width, p.height, dc, 0, 0, SRCCOPY);
  // GDI may batch the BitBlt. Flushing makes the section's bits hold the copy before they are
  // read.
  GdiFlush();
  const auto* bgrx = static_cast<const std::uint32_t*>(bits);
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    const std::uint32_t v = bgrx[i];
    p.pixels[i] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // The section is deselected before it is deleted, since GDI does not delete a bitmap still
  // selected into a DC.
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  return p;
}

}  // namespace

Picture Capture(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HDC dc = GetDC(hwnd);
  // A client rectangle starts at (0, 0), so right and bottom are the width and height.
  Picture p = Read(dc, rc.right, rc.bottom);
  ReleaseDC(hwnd, dc);
  return p;
}

Picture CaptureWindow(HWND hwnd) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  HDC dc = GetWindowDC(hwnd);
  // The window DC's origin is the window's top left corner, frame included, so the screen
  // rectangle gives only the size.
  Picture p = Read(dc, rc.right - rc.left, rc.bottom - rc.top);
  ReleaseDC(hwnd, dc);
  return p;
}

namespace {

std::uint32_t Crc32(const std::uint8_t* data, size_t n, std::uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the constant is
    // folded in only on those shifts, one bit at a time.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& body) {
  // The length counts only the body, while the CRC covers the type and the body together, as PNG
  // lays out a chunk.
  PutBE32(out, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBE32(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

bool SavePng(const Picture& picture, const std::string& path) {
  std::vector<std::uint8_t> raw;  // filter byte 0, then RGB, per row
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < picture.width; ++x) {
      const COLORREF c = picture.At(x, y);
      raw.insert(raw.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  // A zlib header for deflate data, which wraps the stored blocks written below.
  std::vector<std::uint8_t> z{0x78, 0x01};
  std::uint32_t a = 1, b = 0;
  // Adler-32 of the uncompressed rows, which the zlib stream carries big-endian after its last
  // block.
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // Stored blocks hold at most 65535 bytes, and the at == 0 test still writes one empty final
  // block when raw is empty. A 400 x 300 picture has 300 rows of 1 + 1200 bytes, 360300 in all:
  // five full blocks and a last one of 32625.
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    // The first header byte is 1 only on the final block, and its other bits mark the block as
    // stored.
    z.push_back(last ? 1 : 0);
    z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                       static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (last) break;
  }
  PutBE32(z, (b << 16) | a);

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  PutBE32(ihdr, static_cast<std::uint32_t>(picture.width));
  PutBE32(ihdr, static_cast<std::uint32_t>(picture.height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose can fail while flushing buffered data, so its result counts too.
  return std::fclose(f) == 0 && ok;
}

std::string WriteSolidIcon(const std::string& dir, const char* name, COLORREF colour) {
  constexpr int kSide = 16;
  std::vector<std::uint8_t> ico{0, 0, 1, 0, 1, 0};  // icon directory with one entry
  // The 40-byte header, 16 x 16 four-byte pixels and the AND mask, whose 16-bit rows pad to 4
  // bytes: 40 + 1024 + 64 = 1128.
  const std::uint32_t imageBytes = 40 + kSide * kSide * 4 + kSide * 4;
  auto put16 = [&](std::uint16_t v) {
    ico.insert(ico.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
  };
  auto put32 = [&](std::uint32_t v) {
    put16(static_cast<std::uint16_t>(v));
    put16(static_cast<std::uint16_t>(v >> 16));
  };
  // Width, height, no palette and a reserved zero, followed by one plane, 32 bits, the image size
  // and its offset.
  ico.insert(ico.end(), {kSide, kSide, 0, 0});
  put16(1);
  put16(32);
  put32(imageBytes);
  put32(22);  // the image follows the 6 + 16 byte directory
  put32(40);
  put32(kSide);
  // An icon's header height covers the colour image and the AND mask together, hence twice the
  // side.
  put32(kSide * 2);
  put16(1);
  put16(32);
  // Compression, image size, both resolutions and both colour counts, all zero.
  for (int i = 0; i < 6; ++i) put32(0);
  for (int i = 0; i < kSide * kSide; ++i)
    ico.insert(ico.end(), {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0xFF});
  ico.insert(ico.end(), kSide * 4, 0);  // AND mask: every pixel opaque
  const std::string path = dir + "\\" + name + ".ico";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(ico.data(), 1, ico.size(), f);
    std::fclose(f);
  }
  return path;
}

std::string MakeTempDir(const char* name) {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  // The process id keeps the folders of runs that happen at the same time apart.
  std::string dir = std::string(base) + name + "_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

std::string ScreenshotDir() {
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("VORLAN_SCREENSHOT_DIR", dir, MAX_PATH);
  // GetEnvironmentVariableA returns 0 when the variable is unset, and the needed size (at least
  // MAX_PATH) when the buffer is too small. Both cases fall back to the build-time folder.
  return n > 0 && n < MAX_PATH ? std::string(dir) : std::string(VORLAN_SCREENSHOT_DIR);
}
