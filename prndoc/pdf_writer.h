// Writes a finished document as a PDF file: one page object per page, content streams
// compressed with zlib, the standard Times, Courier and Helvetica fonts with WinAnsiEncoding
// (code page 1252), page tokens replaced.
#pragma once

#include <functional>
#include <string>

#include "prndoc/document.h"

namespace prndoc {

// Called after each page with the pages done and the page count; returning false stops the
// write (the file is then not created).
using PdfProgress = std::function<bool(int done, int count)>;

// Writes `doc` (finished) to `path` through a temporary file renamed when complete. Returns 0,
// the system's error number of a failed write, or -1 when the document cannot be read (not
// finished, damaged spool) or the write was stopped. On failure no file exists under `path`
// unless one was there before, which is left as it was.
int WritePdf(Document& doc, const std::string& path, const PdfProgress& progress = nullptr);

// The content stream of one page (uncompressed), for the writer and its tests.
// `pageNumber` is 1-based. Returns false when the page's bytes are damaged.
bool PageContent(std::string_view pageBytes, int pageNumber, int pageCount, std::string& out);

}  // namespace prndoc
