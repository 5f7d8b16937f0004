// The recording document and the in-memory host of the report tests.
#include "tests/native/app/report_fakes.h"

#include <algorithm>
#include <cmath>

#include "prndoc/font_metrics.h"

#include "recman/collation.h"
#include "recman/recman_ops.h"
#include "recman/recman_status.h"

namespace app::testing {
namespace {

// Prints with two decimals so recorded calls compare as plain text; 1.3f gives "1.30", which also
// lets SongArtists compare y positions as strings.
std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(v));
  return text;
}

// At least six uppercase hex digits with leading zeros; 0xFF gives "0000FF".
std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", unsigned(v));
  return text;
}

// The key as the song file compares it: folded by the record manager's collation.
std::string Folded(std::string s) {
  for (char& c : s) c = char(rm::FoldByte(static_cast<uint8_t>(c)));
  return s;
}

}  // namespace

// Starts from a zero-initialised record, so every byte the Song does not set stays zero.
SongRecord MakeSong(const Song& s) {
  SongRecord r{};
  StoreFixed(r, field::artist, s.artist);
  StoreFixed(r, field::title, s.title);
  StoreFixed(r, field::album, s.album);
  StoreFixed(r, field::isrc, s.isrc);
  SetInt32(r, field::songLength, s.length);
  SetInt32(r, field::createDate, s.created);
  SetInt32(r, field::releaseDate, s.released);
  SetReleased(r, s.isReleased);
  return r;
}

// Keeps the size and face so later Text and SpecialText entries carry the font they were drawn in.
void RecordingDocument::Font(float size, uint32_t colour, const std::string& face) {
  calls.push_back("Font " + Num(size) + " " + Hex(colour) + " " + face);
  size_ = size;
  face_ = face;
}
void RecordingDocument::Text(float x, float y, int align, const std::string& text) {
  calls.push_back("Text " + Num(x) + " " + Num(y) + " " + std::to_string(align) + " " + text);
  texts.push_back({page_, x, y, align, size_, face_, text});
}
void RecordingDocument::SpecialText(float x, float y, int align, const std::string& text) {
  calls.push_back("Special " + Num(x) + " " + Num(y) + " " + std::to_string(align) + " " + text);
  texts.push_back({page_, x, y, align, size_, face_, text});
}
void RecordingDocument::Line(float x1, float y1, float x2, float y2, float width, uint32_t colour) {
  calls.push_back("Line " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " +
                  Num(width) + " " + Hex(colour));
}
void RecordingDocument::Rect(float x1, float y1, float x2, float y2, float width, uint32_t fill,
                             uint32_t frame) {
  calls.push_back("Rect " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " +
                  Num(width) + " " + Hex(fill) + " " + Hex(frame));
}

// Pages are counted by "NewPage" markers, which are left out of the result; a page past the last
// gives an empty list.
std::vector<std::string> RecordingDocument::Page(size_t n) const {
  std::vector<std::string> page;
  size_t at = 0;
  for (const auto& c : calls) {
    if (c == "NewPage") {
      ++at;
      continue;
    }
    if (at == n) page.push_back(c);
  }
  return page;
}

// One more than the markers, so a document with no calls still has one page.
size_t RecordingDocument::Pages() const {
  return 1 + size_t(std::count(calls.begin(), calls.end(), "NewPage"));
}

// substr(17) skips "Text ", the x, the y and a one-digit alignment, leaving the text; e.g. "Text
// 0.50 1.30 0 Abba" gives "Abba".
std::vector<std::string> RecordingDocument::SongArtists(size_t page) const {
  std::vector<std::string> artists;
  for (const auto& c : Page(page)) {
    // Song lines sit at y >= 1.30; the heading's "Artist" is at 0.90.
    if (c.rfind("Text 0.50 ", 0) == 0 && c.substr(10, 4) >= "1.30" && c.substr(10, 4) <= "9.80")
      artists.push_back(c.substr(17));
  }
  return artists;
}

// Finds layout faults in every placed text: widths come from the standard font metrics in points
// and are divided by 72 to give inches, the same unit as x and y.
std::vector<std::string> Overprints(const RecordingDocument& doc) {
  struct Extent {
    const PlacedText* t;
    float left, right;
  };
  std::vector<Extent> extents;
  for (const PlacedText& t : doc.texts) {
    std::string shown = t.text;
    // Page tokens are measured as five digits, so the check allows for page numbers of up to five
    // digits.
    for (const std::string token : {"##pageno##", "##pagecount##"})
      for (size_t at; (at = shown.find(token)) != std::string::npos;)
        shown.replace(at, token.size(), "99999");
    const float width =
        prndoc::TextWidthPoints(prndoc::PickStandardFont(t.face, 0), shown, t.size) / 72.0f;
    // Alignment 1 centres and 2 right-aligns; a 2.0 inch text centred at 4.25 spans 3.25 to 5.25.
    const float left = t.x - (t.align == 1 ? width / 2 : t.align == 2 ? width : 0.0f);
    extents.push_back({&t, left, left + width});
  }
  constexpr float kSlack = 1e-4f;
  auto name = [](const Extent& e) {
    return "\"" + e.t->text + "\" at " + Num(e.t->x) + "," + Num(e.t->y) + " page " +
           std::to_string(e.t->page) + " [" + Num(e.left) + ", " + Num(e.right) + "] " +
           Num(e.t->size) + " pt";
  };
  std::vector<std::string> found;
  for (size_t i = 0; i < extents.size(); ++i) {
    const Extent& a = extents[i];
    if (a.t->size < 6.0f) found.push_back("below 6 pt: " + name(a));
    if (a.left < 0.5f - kSlack || a.right > 8.0f + kSlack)
      found.push_back("off the rule: " + name(a));
    const bool songLine = a.t->face == "Courier New" && a.t->y >= 1.3f - kSlack && a.t->y < 10.0f;
    if (songLine && a.t->align == 0 && a.t->x < 3.1f && a.right > 3.1f + kSlack)
      found.push_back("into the song column: " + name(a));
    for (size_t j = i + 1; j < extents.size(); ++j) {
      const Extent& b = extents[j];
      // Only texts on the same page whose baselines lie within 0.05 inch can overprint; each pair
      // is tested once because j starts after i.
      if (b.t->page != a.t->page || std::fabs(b.t->y - a.t->y) > 0.05f + kSlack) continue;
      if (a.right > b.left + kSlack && b.right > a.left + kSlack)
        found.push_back(name(a) + " overprints " + name(b));
    }
  }
  return found;
}

// Logs the open and returns the preset openResult.
int32_t MemoryHost::OpenSongFile() {
  events.push_back("open");
  return openResult;
}

void MemoryHost::CloseSongFile() { events.push_back("close"); }

// Any op other than kGetNext re-sorts the songs by the folded key that keyNumber picks (1 artist,
// 2 title, 3 album, anything else isrc) and restarts at the first; the stable sort keeps equal
// keys in the order the songs were added.
int32_t MemoryHost::ReadSong(int32_t op, SongRecord& record, const std::string& key,
                             int32_t keyNumber) {
  // Reads are counted from 1; the read whose count equals failReadAt returns failStatus and leaves
  // the position as it was.
  if (++reads_ == failReadAt) return failStatus;
  if (op != rm::kGetNext) {
    auto keyOf = [&](size_t i) {
      const Song& s = songs_[i];
      std::string k = keyNumber == 1   ? s.artist
                      : keyNumber == 2 ? s.title
                      : keyNumber == 3 ? s.album
                                       : s.isrc;
      return Folded(KeyValue(k, keyNumber));
    };
    order_.resize(songs_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(),
                     [&](size_t a, size_t b) { return keyOf(a) < keyOf(b); });
    at_ = 0;
    // The greater-or-equal read then skips every song whose folded key sorts below the folded
    // search key.
    if (op == rm::kGetGreaterOrEqual) {
      std::string want = Folded(key);
      while (at_ < order_.size() && keyOf(order_[at_]) < want) ++at_;
    }
  } else {
    ++at_;
  }
  // Moving past the last song, or an empty host, reports the end of the file.
  if (at_ >= order_.size()) return rm::kEndOfFile;
  record = MakeSong(songs_[order_[at_]]);
  return rm::kOk;
}

// The document is handed out only when startResult is 1 or more; otherwise d is left as it was.
int32_t MemoryHost::StartDocument(const std::string& title, ReportDocument*& d) {
  events.push_back("start " + title);
  if (startResult >= 1) d = &doc;
  return startResult;
}

// Every icon other than kError is recorded as "none".
void MemoryHost::ShowMessage(const std::string& text, const std::string& caption, ReportIcon icon) {
  events.push_back("box " + text + "|" + caption + "|" +
                   (icon == ReportIcon::kError ? "error" : "none"));
}

}  // namespace app::testing
