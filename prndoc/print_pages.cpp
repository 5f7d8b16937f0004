// Print and Save as PDF from the preview.
#include "prndoc/print_pages.h"

#include <cderr.h>
#include <commdlg.h>
#include <winspool.h>

#include <string>

#include "prndoc/page_render_gdi.h"
#include "prndoc/pdf_writer.h"
#include "winui/file_dialogs.h"
#include "winui/message_box.h"
#include "winui/modal_loop.h"

namespace prndoc {
namespace {

// Calls EnumPrintersA at level 4 with no buffer only to learn the byte count it would need; the
// call itself is expected to fail, and a nonzero count means at least one local or connected
// printer is listed.
bool HavePrinter() {
  DWORD needed = 0, count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                &count);
  return needed > 0;
}

// Draws pages first..last (1-based) to the printer DC; false when the printer refused.
bool PrintRange(HDC dc, Document& doc, int first, int last, int copies) {
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = doc.Title().c_str();
  if (StartDocA(dc, &info) <= 0) return false;
  // The printer DC's origin is the corner of the printable area, not the paper's, so the negated
  // physical offsets move the page origin back to the paper edge at the printer's own dots per
  // inch.
  PageGeometry g{double(GetDeviceCaps(dc, LOGPIXELSX)), -GetDeviceCaps(dc, PHYSICALOFFSETX),
                 -GetDeviceCaps(dc, PHYSICALOFFSETY)};
  std::string bytes;
  bool ok = true;
  // Copies form the outer loop, so each copy is a whole collated pass: pages 2..3 with 2 copies
  // print 2, 3, 2, 3. A false `ok` ends both loops at the first failure.
  for (int copy = 0; ok && copy < copies; ++copy) {
    for (int page = first; ok && page <= last; ++page) {
      // `page` is 1-based, matching the dialog, while ReadPage takes a 0-based index.
      ok = doc.ReadPage(page - 1, bytes) && StartPage(dc) > 0;
      if (ok) {
        RenderPage(dc, bytes, page, doc.PageCount(), g);
        ok = EndPage(dc) > 0;
      }
      winui::PumpMessages();
    }
  }
  // A failed job is cancelled with AbortDoc instead of sending a partial document.
  if (ok)
    ok = EndDoc(dc) > 0;
  else
    AbortDoc(dc);
  return ok;
}

}  // namespace

bool PrintDocument(HWND owner, Document& doc) {
  if (!HavePrinter()) {
    winui::InfoBox(owner, kNoPrinterText, kPrintCaption);
    return false;
  }
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  pd.Flags = PD_RETURNDC | PD_ALLPAGES | PD_NOSELECTION;
  pd.nMinPage = 1;
  // nMaxPage is a WORD, so more than 65535 pages are capped in the dialog; the "All" choice still
  // prints every page because `last` comes from PageCount.
  pd.nMaxPage = WORD(doc.PageCount() > 0xFFFF ? 0xFFFF : doc.PageCount());
  pd.nFromPage = 1;
  pd.nToPage = pd.nMaxPage;
  pd.nCopies = 1;
  if (!PrintDlgA(&pd)) {
    // A cancel also makes PrintDlgA return false, with extended error 0, and then no message is
    // shown.
    DWORD error = CommDlgExtendedError();
    if (error == PDERR_NODEFAULTPRN || error == PDERR_NODEVICES)
      winui::InfoBox(owner, kNoPrinterText, kPrintCaption);
    else if (error != 0)
      winui::ErrorBox(owner, "The Print dialog failed (error " + std::to_string(error) + ").",
                      kPrintCaption);
    return false;
  }
  int first = 1, last = doc.PageCount();
  // PD_PAGENUMS is set only when a range was chosen; the range is clamped to the document, e.g.
  // 10..20 of 12 pages prints 10..12.
  if (pd.Flags & PD_PAGENUMS) {
    first = pd.nFromPage < 1 ? 1 : pd.nFromPage;
    last = pd.nToPage > last ? last : pd.nToPage;
  }
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // An empty document or a range with first after last skips printing, and `ok` stays false; fewer
  // than 1 copy counts as 1.
  bool ok = first <= last && PrintRange(pd.hDC, doc, first, last, pd.nCopies < 1 ? 1 : pd.nCopies);
  SetCursor(old);
  // With PD_RETURNDC the DC and the DEVMODE and DEVNAMES blocks belong to the caller, so they are
  // freed on success and failure alike.
  DeleteDC(pd.hDC);
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  if (!ok) winui::ErrorBox(owner, "The document could not be printed.", kPrintCaption);
  return ok;
}

bool SaveDocumentAsPdf(HWND owner, Document& doc) {
  std::string name = doc.Title() + ".pdf";
  // Characters Windows forbids in file names become '-', e.g. "Q1/Q2: Sales" proposes "Q1-Q2-
  // Sales.pdf".
  for (char& c : name) {
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = '-';
  }
  DWORD flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!winui::SaveFileDialog(owner, "Save as PDF", name, "", "PDF files (*.pdf)|*.pdf", "pdf",
                             flags))
    return false;
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // Messages are pumped only when `done` is a multiple of 64 to keep the cost low; the callback
  // always returns true.
  int error = WritePdf(doc, name, [](int done, int) {
    if (done % 64 == 0) winui::PumpMessages();
    return true;
  });
  SetCursor(old);
  if (error != 0) {
    winui::ErrorBox(owner,
                    "The PDF file could not be written:\r" + name + "\rError " +
                        std::to_string(error < 0 ? -error : error) + ".",
                    "Save as PDF");
    return false;
  }
  return true;
}

}  // namespace prndoc
