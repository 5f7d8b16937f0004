// Reading reports back for the end-to-end cases: today's date as the reports write it, the
// preview's Save as PDF, and a PDF turned into text by the Linux pdftotext.
#include "tests/e2e/pdf_text.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "prndoc/preview_window.h"
#include "tests/e2e/automation.h"

namespace e2e {
namespace {

// Runs a Linux program by its Linux path through Wine's "start /unix" and waits for it.
bool RunUnix(const std::string& unixCommandLine) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string line = "start.exe /wait /unix " + unixCommandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  WaitForSingleObject(pi.hProcess, 60000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// The Linux name of a Windows path, from Wine's own kernel32 (empty when not under Wine).
std::string UnixName(const std::string& path) {
  using ToUnix = char*(CDECL*)(const WCHAR*);
  auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("KERNEL32"), "wine_get_unix_file_name")));
  if (!toUnix) return "";
  WCHAR wide[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
  char* name = toUnix(wide);
  if (!name) return "";
  std::string out = name;
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

// Waits for `path` to hold `want` (a Linux program's output is not waited for) and returns
// what it holds.
std::string WaitForText(const std::string& path, const std::string& want) {
  std::string text;
  e2e::WaitFor(
      [&] {
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
        return text.find(want) != std::string::npos;
      },
      30000);
  return text;
}

}  // namespace

std::string Today() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  char date[16];
  std::snprintf(date, sizeof date, "%02u-%02u-%04u", t.wMonth, t.wDay, t.wYear);
  return date;
}

// Reads `pdf` back with pdftotext -layout; empty when it cannot be run.
std::string PdfText(const std::string& pdf, const std::string& textFile, const std::string& want) {
  std::string unixPdf = UnixName(pdf), unixText = UnixName(textFile);
  if (unixPdf.empty() || unixText.empty() ||
      !RunUnix("/usr/bin/pdftotext -layout \"" + unixPdf + "\" \"" + unixText + "\""))
    return "";
  return WaitForText(textFile, want);
}

std::string SavePreviewAsPdf(HWND preview, DWORD pid, const std::string& pdf) {
  Click(Control(preview, prndoc::kPreviewSavePdf));
  HWND save = WaitFileDialog("Save as PDF", pid);
  if (!save) return "";
  std::string proposed = ControlText(save, kFileNameBox);
  AnswerFileDialog(save, pdf);
  return WaitGone(save, 10000) ? proposed : "";
}

}  // namespace e2e
