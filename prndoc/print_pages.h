// Printing a finished document: the system's Print dialog (printer, copies, page range), then
// each chosen page drawn to the printer at its own resolution with the preview's renderer.
#pragma once
#include <windows.h>

#include "prndoc/document.h"

namespace prndoc {

// Texts of the message shown when Windows has no printer.
inline constexpr const char* kNoPrinterText =
    "No printer is installed.\rAdd a printer in Windows, or use Save as PDF.";
inline constexpr const char* kPrintCaption = "Print";

// Returns true when the pages were sent to a printer; false when the user cancelled, when
// there is no printer (after a message box saying so) or when printing failed (reported).
bool PrintDocument(HWND owner, Document& doc);

// Writes the document as a PDF chosen in the Save As dialog (proposing the title with ".pdf").
// A failed write is reported in a message box. Returns true when a file was written.
bool SaveDocumentAsPdf(HWND owner, Document& doc);

}  // namespace prndoc
