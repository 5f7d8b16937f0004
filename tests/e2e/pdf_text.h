// Reading reports back for the end-to-end cases: today's date as the reports write it, the
// preview's Save as PDF, and a PDF turned into text by the Linux pdftotext.
#pragma once
#include <windows.h>

#include <string>

namespace e2e {

// The local date as MM-DD-YYYY, the form of the reports' document titles.
std::string Today();
// Presses Save as PDF in `preview` (of process `pid`), saves to `pdf` and waits for the Save As
// dialog to close. Returns the file name the dialog proposed, or empty when it did not go so.
std::string SavePreviewAsPdf(HWND preview, DWORD pid, const std::string& pdf);
// Reads `pdf` back with pdftotext -layout into `textFile`, waiting until the text holds `want`;
// returns the text, empty when it cannot be run.
std::string PdfText(const std::string& pdf, const std::string& textFile, const std::string& want);

}  // namespace e2e
