// The exports of PRNDOC.DLL. Every function is stdcall (WINAPI) with an undecorated name and takes
// its arguments by value: 32-bit integers, 32-bit floats for coordinates (inches from the top-left
// corner of a portrait Letter page), widths (points) and sizes (points), and NUL-terminated
// code page 1252 texts. Colours are 0x00BBGGRR.
//
// pdStartDoc returns a document handle 1..32767 or a negative error (kPdStart...). The other
// calls return 0 or a positive error (kPd...); pdCheckAbort returns 1 once the user has asked
// to stop. A handle that is not an open document, a drawing call with no page, and a null text
// are answered with their error and change nothing.
#ifndef PRNDOC_PRNDOC_API_H
#define PRNDOC_PRNDOC_API_H

#include <windows.h>

#include <cstdint>

#ifdef VORLAN_BUILDING_PRNDOC
#define PRNDOC_API
#else
#define PRNDOC_API __declspec(dllimport)
#endif

// pdStartDoc failures.
enum : int32_t {
  kPdStartNoSpool = -1,      // the temporary page file cannot be created
  kPdStartTooMany = -2,      // every handle is in use
  kPdStartBadArgument = -3,  // null title, or an orientation other than portrait (1)
  kPdStartOutOfMemory = -4,  // memory ran out
};
// Errors of the other calls.
enum : int32_t {
  kPdOk = 0,
  kPdBadHandle = 1,    // no open document has this handle
  kPdNoPage = 2,       // drawing before a page exists
  kPdSpoolFailed = 3,  // the temporary page file could not be written
  kPdBadArgument = 4,  // null text or face, unknown end code
  kPdWriteFailed = 5,  // the PDF file of end code 2 could not be written
  kPdOutOfMemory = 6,  // memory ran out (the document stays open and can still be ended)
};
// pdStartDoc options (its last argument): show the progress window with its Abort button.
inline constexpr int32_t kPdOptionProgress = 0x0001;
// pdEndDoc codes: write the PDF named at the start, preview, discard.
inline constexpr int32_t kPdEndSavePdf = 2;
inline constexpr int32_t kPdEndPreview = 4;
inline constexpr int32_t kPdEndDiscard = 6;

extern "C" {

// Starts a document with its first page. `owner` is the window handle (as a 32-bit value) that
// owns the progress and preview windows, 0 for the active window. `output` names the PDF file
// of end code 2 (may be empty). `units` 0 is inches; `orientation` 1 portrait; `paper` 0 is
// Letter; `tools` and `options` are bit sets (options: kPdOptionProgress; other bits are
// accepted and ignored).
PRNDOC_API int32_t WINAPI pdStartDoc(int32_t owner, const char* title, const char* output,
                                     int32_t units, int32_t orientation, int32_t paper,
                                     int32_t tools, int32_t options);
// Ends the current page and starts the next (same arguments as pdStartDoc's page setup).
PRNDOC_API int32_t WINAPI pdNewPage(int32_t doc, int32_t orientation, int32_t paper, int32_t tools);
// Ends the document: kPdEndPreview shows the modal preview and returns when it is closed,
// kPdEndDiscard throws the document away, kPdEndSavePdf writes the PDF named at the start. The
// handle is closed in every case, also when the answer is an error.
PRNDOC_API int32_t WINAPI pdEndDoc(int32_t doc, int32_t code);
PRNDOC_API int32_t WINAPI pdCheckAbort(int32_t doc);
// Shows `percent` (clamped to 0..100) in the progress window.
PRNDOC_API int32_t WINAPI pdSetProgress(int32_t doc, int32_t percent);
// `style`: bit 0 bold, bit 1 italic.
PRNDOC_API int32_t WINAPI pdFont(int32_t doc, int32_t style, float size, int32_t colour,
                                 const char* face);
// `align`: 0 text starts at x, 1 centred on x, 2 ends at x; y is the top of the text.
PRNDOC_API int32_t WINAPI pdText(int32_t doc, float x, float y, int32_t align, const char* text);
// As pdText; "##pageno##" and "##pagecount##" are replaced when the page is drawn.
PRNDOC_API int32_t WINAPI pdSpecialText(int32_t doc, float x, float y, int32_t align,
                                        const char* text);
PRNDOC_API int32_t WINAPI pdLine(int32_t doc, float x1, float y1, float x2, float y2, float width,
                                 int32_t colour);
// A rectangle filled with `fill` and framed with `frame`.
PRNDOC_API int32_t WINAPI pdRect(int32_t doc, float x1, float y1, float x2, float y2, float width,
                                 int32_t fill, int32_t frame);

}  // extern "C"

#endif
