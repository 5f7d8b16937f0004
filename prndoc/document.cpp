// Building a document page by page into the spool, and the page-token substitution applied
// when a page is drawn.
#include "prndoc/document.h"

namespace prndoc {

Document::Document(std::string title, std::unique_ptr<SpoolFile> spool)
    : title_(std::move(title)), spool_(std::move(spool)) {
  page_.reserve(16 * 1024);
}

// Spools the page in progress before starting the next; the first call has no page to spool. The
// new page starts with a copy of the last font operation, so each spooled page can be drawn on its
// own.
bool Document::NewPage() {
  if (finished_ || spool_.Failed() || !spool_.File()) return false;
  if (hasPage_ && !spool_.Add(page_)) return false;
  page_ = font_;
  hasPage_ = true;
  return true;
}

bool Document::Font(uint8_t style, float size, uint32_t colour, std::string_view face) {
  if (!Drawing()) return false;
  size_t start = page_.size();
  AppendFont(page_, style, size, colour, face);
  // Keeps only the bytes of the operation just appended, from start to the end of the page.
  font_.assign(page_, start, std::string::npos);
  return true;
}

bool Document::Text(float x, float y, uint8_t align, std::string_view text, bool special) {
  if (!Drawing()) return false;
  AppendText(page_, x, y, align, special, text);
  return true;
}

bool Document::Line(float x1, float y1, float x2, float y2, float width, uint32_t colour) {
  if (!Drawing()) return false;
  AppendLine(page_, x1, y1, x2, y2, width, colour);
  return true;
}

bool Document::Rect(float x1, float y1, float x2, float y2, float width, uint32_t fill,
                    uint32_t frame) {
  if (!Drawing()) return false;
  AppendRect(page_, x1, y1, x2, y2, width, fill, frame);
  return true;
}

// A second call adds nothing and only reports the spool's state. finished_ is set before spooling,
// so even a failed Add leaves the document finished and refusing drawing.
bool Document::Finish() {
  if (finished_) return !spool_.Failed();
  finished_ = true;
  if (hasPage_ && !spool_.Add(page_)) return false;
  // Swapping with an empty string gives the page's memory back, which clear() would keep.
  std::string().swap(page_);
  return !spool_.Failed();
}

bool Document::ReadPage(int index, std::string& page) {
  return finished_ && spool_.Read(index, page);
}

// Copies text up to each "##". A "##" that starts neither token gives one '#' and the scan resumes
// one byte later, so "###pageno##" on page 3 becomes "#3". For page 3 of 7, "Page ##pageno## of
// ##pagecount##" becomes "Page 3 of 7".
std::string ReplacePageTokens(std::string_view text, int pageNumber, int pageCount) {
  static constexpr std::string_view kPageNo = "##pageno##", kPageCount = "##pagecount##";
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t hash = text.find("##", pos);
    if (hash == std::string_view::npos) break;
    out.append(text, pos, hash - pos);
    std::string_view rest = text.substr(hash);
    if (rest.substr(0, kPageNo.size()) == kPageNo) {
      out += std::to_string(pageNumber);
      pos = hash + kPageNo.size();
    } else if (rest.substr(0, kPageCount.size()) == kPageCount) {
      out += std::to_string(pageCount);
      pos = hash + kPageCount.size();
    } else {
      out += '#';
      pos = hash + 1;
    }
  }
  // Appends whatever follows the last "##"; pos may already be at the end.
  out.append(text.substr(pos < text.size() ? pos : text.size()));
  return out;
}

}  // namespace prndoc
