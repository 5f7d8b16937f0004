// A document being built or finished: its title, the pages already spooled and the page under
// construction. Drawing calls before the first page, or after the document is finished, are
// refused; every page begins with the font in force where the previous page ended, so each can
// be drawn on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "prndoc/page_ops.h"
#include "prndoc/page_spool.h"

namespace prndoc {

// The page is portrait Letter: 8.5 x 11 inches.
inline constexpr float kPageWidthInches = 8.5f;
inline constexpr float kPageHeightInches = 11.0f;

class Document {
 public:
  Document(std::string title, std::unique_ptr<SpoolFile> spool);

  // Ends the page under construction (if any) and starts a new one. False when the spool
  // failed or the document is finished.
  bool NewPage();
  // Each returns false (and draws nothing) when no page has been started or the document is
  // finished. A null face or text counts as empty.
  bool Font(uint8_t style, float size, uint32_t colour, std::string_view face);
  bool Text(float x, float y, uint8_t align, std::string_view text, bool special = false);
  bool Line(float x1, float y1, float x2, float y2, float width, uint32_t colour);
  bool Rect(float x1, float y1, float x2, float y2, float width, uint32_t fill, uint32_t frame);

  // Spools the last page; afterwards the document only reads. False when the spool failed.
  bool Finish();
  bool Finished() const { return finished_; }
  bool Failed() const { return spool_.Failed(); }

  // Pages spooled so far (all pages once finished).
  int PageCount() const { return spool_.Count(); }
  // Reads the bytes of page `index` (0-based) of a finished document.
  bool ReadPage(int index, std::string& page);

  const std::string& Title() const { return title_; }
  const PageSpool& Spool() const { return spool_; }

 private:
  bool Drawing() const { return hasPage_ && !finished_; }

  std::string title_;
  PageSpool spool_;
  std::string page_;  // operations of the page under construction
  std::string font_;  // the last font operation, repeated at the top of the next page
  bool hasPage_ = false;
  bool finished_ = false;
};

// Puts the page number and the page count in place of "##pageno##" and "##pagecount##".
std::string ReplacePageTokens(std::string_view text, int pageNumber, int pageCount);

}  // namespace prndoc
