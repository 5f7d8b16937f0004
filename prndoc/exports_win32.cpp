// The pd* exports of PRNDOC.DLL: the table of open documents by handle, argument checks, the
// progress window while a document is built, and the three ways a document ends. No C++
// exception leaves the DLL.
#include <map>
#include <memory>
#include <new>

#include "prndoc/document.h"
#include "prndoc/page_render_gdi.h"
#include "prndoc/pdf_writer.h"
#include "prndoc/preview_window.h"
#include "prndoc/prndoc_api.h"
#include "prndoc/progress_window.h"
#include "prndoc/spool_file.h"

namespace {

// One entry of the handle table: the document, its progress window, and the window that progress
// and preview open over. pages counts from 1 because StartDoc opens the first page.
struct OpenDocument {
  std::unique_ptr<prndoc::Document> doc;
  prndoc::ProgressWindow progress;
  HWND owner = nullptr;
  std::string output;  // PDF file of end code 2
  int pages = 1;
};

// Handles are 1..32767, handed out in turn so a closed handle is not soon reused.
std::map<int32_t, std::unique_ptr<OpenDocument>> documents;
// The handle handed out last; the next search starts after it.
int32_t lastHandle = 0;

// nullptr for a handle not in the table.
OpenDocument* Find(int32_t handle) {
  auto it = documents.find(handle);
  return it == documents.end() ? nullptr : it->second.get();
}

// Runs an export's work: running out of memory answers `onOutOfMemory` (kPdOutOfMemory unless
// given), any other exception `onFailure`.
template <typename Fn>
int32_t Guard(Fn fn, int32_t onFailure, int32_t onOutOfMemory = kPdOutOfMemory) {
  try {
    return fn();
  } catch (const std::bad_alloc&) {
    return onOutOfMemory;
  } catch (...) {
    return onFailure;
  }
}

// Runs a drawing call on an open document that has a page.
template <typename Draw>
int32_t DrawOn(int32_t handle, Draw draw) {
  // Checks in order: an unknown handle, a failed spool, then a drawing call the document refused
  // (no page, or finished) as kPdNoPage. An exception other than running out of memory answers
  // kPdBadArgument.
  return Guard(
      [&]() -> int32_t {
        OpenDocument* d = Find(handle);
        if (!d) return kPdBadHandle;
        if (d->doc->Failed()) return kPdSpoolFailed;
        return draw(*d->doc) ? kPdOk : kPdNoPage;
      },
      kPdBadArgument);
}

int32_t StartDoc(int32_t owner, const char* title, const char* output, int32_t orientation,
                 int32_t options) {
  // Only orientation 1 is accepted.
  if (!title || orientation != 1) return kPdStartBadArgument;
  // Spool files of processes that ended without closing their documents go first.
  prndoc::RemoveStaleSpoolFiles();
  if (documents.size() >= 32767) return kPdStartTooMany;
  // Counts on from the last handle, wrapping 32767 to 1 and skipping handles in use. The size
  // check above guarantees a free one, so the loop ends.
  int32_t handle = lastHandle;
  do {
    handle = handle % 32767 + 1;
  } while (documents.count(handle));

  auto spool = prndoc::CreateSpoolFile();
  // On either failure the new document is dropped before it enters the table, and lastHandle stays
  // unchanged.
  if (!spool) return kPdStartNoSpool;
  auto d = std::make_unique<OpenDocument>();
  d->doc = std::make_unique<prndoc::Document>(title, std::move(spool));
  if (!d->doc->NewPage()) return kPdStartNoSpool;
  d->output = output ? output : "";
  // A zero owner takes the active window; a value that is not a window becomes no owner.
  d->owner = owner ? HWND(LONG_PTR(owner)) : GetActiveWindow();
  if (d->owner && !IsWindow(d->owner)) d->owner = nullptr;
  if (options & kPdOptionProgress) d->progress.Open(d->owner, title);
  lastHandle = handle;
  documents[handle] = std::move(d);
  return handle;
}

// The entry leaves the table first, so the handle is closed whatever the code or outcome. Finish
// runs for every code. Discarding answers kPdOk even when the spool failed. An unknown code still
// destroys the document and answers kPdBadArgument.
int32_t EndDoc(int32_t handle, int32_t code) {
  auto it = documents.find(handle);
  if (it == documents.end()) return kPdBadHandle;
  std::unique_ptr<OpenDocument> d = std::move(it->second);
  documents.erase(it);
  d->progress.Close();
  bool stored = d->doc->Finish();
  switch (code) {
    case kPdEndDiscard: return kPdOk;
    case kPdEndPreview:
      if (!stored) return kPdSpoolFailed;
      prndoc::ShowPreview(d->owner, *d->doc);
      return kPdOk;
    case kPdEndSavePdf:
      if (!stored) return kPdSpoolFailed;
      // WritePdf answers 0 on success.
      return prndoc::WritePdf(*d->doc, d->output) == 0 ? kPdOk : kPdWriteFailed;
  }
  return kPdBadArgument;
}

}  // namespace

extern "C" {

// Units, paper and tools are ignored. An exception from StartDoc answers kPdStartNoSpool; running
// out of memory answers kPdStartOutOfMemory.
int32_t WINAPI pdStartDoc(int32_t owner, const char* title, const char* output, int32_t /*units*/,
                          int32_t orientation, int32_t /*paper*/, int32_t /*tools*/,
                          int32_t options) {
  return Guard([&] { return StartDoc(owner, title, output, orientation, options); },
               kPdStartNoSpool, kPdStartOutOfMemory);
}

int32_t WINAPI pdNewPage(int32_t doc, int32_t orientation, int32_t /*paper*/, int32_t /*tools*/) {
  return Guard(
      [&]() -> int32_t {
        OpenDocument* d = Find(doc);
        if (!d) return kPdBadHandle;
        if (orientation != 1) return kPdBadArgument;
        if (!d->doc->NewPage()) return kPdSpoolFailed;
        // The page count shown on the progress window grows only after the new page has started.
        d->progress.SetPage(++d->pages);
        return kPdOk;
      },
      kPdSpoolFailed);
}

int32_t WINAPI pdEndDoc(int32_t doc, int32_t code) {
  return Guard([&] { return EndDoc(doc, code); }, kPdBadArgument);
}

// Answers 1 only for a known handle whose progress window's Poll answers true; an unknown handle
// or any exception answers 0.
int32_t WINAPI pdCheckAbort(int32_t doc) {
  return Guard(
      [&]() -> int32_t {
        OpenDocument* d = Find(doc);
        return d && d->progress.Poll(false) ? 1 : 0;
      },
      0, 0);
}

int32_t WINAPI pdSetProgress(int32_t doc, int32_t percent) {
  return Guard(
      [&]() -> int32_t {
        OpenDocument* d = Find(doc);
        if (!d) return kPdBadHandle;
        // Clamped to 0..100: -5 gives 0, 150 gives 100.
        d->progress.SetPercent(percent < 0 ? 0 : percent > 100 ? 100 : percent);
        d->progress.Poll(true);
        return kPdOk;
      },
      kPdBadArgument);
}

int32_t WINAPI pdFont(int32_t doc, int32_t style, float size, int32_t colour, const char* face) {
  // A null face is refused before it becomes a string_view. An unknown handle is reported before
  // the bad argument.
  if (!face) return Find(doc) ? kPdBadArgument : kPdBadHandle;
  return DrawOn(doc, [&](prndoc::Document& d) {
    return d.Font(uint8_t(style), size, uint32_t(colour), face);
  });
}

int32_t WINAPI pdText(int32_t doc, float x, float y, int32_t align, const char* text) {
  if (!text) return Find(doc) ? kPdBadArgument : kPdBadHandle;
  return DrawOn(doc, [&](prndoc::Document& d) {
    // Alignments outside 0..2 become left: 5 draws as kAlignLeft.
    return d.Text(x, y, uint8_t(align < 0 || align > 2 ? 0 : align), text, false);
  });
}

int32_t WINAPI pdSpecialText(int32_t doc, float x, float y, int32_t align, const char* text) {
  if (!text) return Find(doc) ? kPdBadArgument : kPdBadHandle;
  return DrawOn(doc, [&](prndoc::Document& d) {
    // Marked special, so its page tokens are replaced when the page is drawn.
    return d.Text(x, y, uint8_t(align < 0 || align > 2 ? 0 : align), text, true);
  });
}

int32_t WINAPI pdLine(int32_t doc, float x1, float y1, float x2, float y2, float width,
                      int32_t colour) {
  // Colours pass through as their bit pattern.
  return DrawOn(
      doc, [&](prndoc::Document& d) { return d.Line(x1, y1, x2, y2, width, uint32_t(colour)); });
}

int32_t WINAPI pdRect(int32_t doc, float x1, float y1, float x2, float y2, float width,
                      int32_t fill, int32_t frame) {
  return DrawOn(doc, [&](prndoc::Document& d) {
    return d.Rect(x1, y1, x2, y2, width, uint32_t(fill), uint32_t(frame));
  });
}

}  // extern "C"
