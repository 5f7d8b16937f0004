// The PDF writer: file layout (header, fonts, pages, page tree, cross-reference table) and the
// translation of page operations into content-stream operators in points from the bottom left.
#include "prndoc/pdf_writer.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/cp1252_chars.h"
#include "prndoc/font_metrics.h"
#include "prndoc/output_file.h"

namespace prndoc {
namespace {

constexpr float kPointsPerInch = 72.0f;
// PDF's y axis grows upward from the bottom, so every y in inches from the top becomes this height
// minus y times 72.
constexpr float kPageHeightPoints = kPageHeightInches * kPointsPerInch;

// Appends a number with at most two decimals ("12.5", "-3", "612").
void Number(std::string& out, float value) {
  // The value is rounded to hundredths before the sign is tested. A value such as -0.004 therefore
  // becomes 0 and prints "0", not "-0". For 12.5, hundredths is 1250, giving whole 12 and frac 50,
  // so "12.5" is written.
  long long hundredths = std::llround(double(value) * 100.0);
  if (hundredths < 0) out += '-', hundredths = -hundredths;
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  long long whole = hundredths / 100;
  // Digits are built backwards from the end of the array. The do-while makes a whole part of zero
  // still print "0".
  do {
    *--p = char('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  out.append(p, size_t(end - p));
  int frac = int(hundredths % 100);
  if (frac != 0) {
    out += '.';
    out += char('0' + frac / 10);
    // A zero second decimal is dropped, so frac 50 gives ".5" and frac 5 gives ".05".
    if (frac % 10) out += char('0' + frac % 10);
  }
}

// Appends a colour 0x00BBGGRR as three components 0..1.
void Colour(std::string& out, uint32_t colour) {
  // Shift 0 takes the low byte, which is red in 0x00BBGGRR. The components therefore come out in
  // the R G B order that rg and RG expect: 0x0000FF gives "1 0 0 ".
  for (int shift = 0; shift < 24; shift += 8) {
    Number(out, float((colour >> shift) & 0xFF) / 255.0f);
    out += ' ';
  }
}

// Appends `text` as a PDF literal string.
void Literal(std::string& out, std::string_view text) {
  out += '(';
  for (unsigned char c : text) {
    // Parentheses and backslashes are escaped so the string stays balanced. Control bytes become
    // spaces. Bytes 0x80 and above pass through unchanged, to be read through the font's
    // WinAnsiEncoding.
    if (c == '(' || c == ')' || c == '\\')
      out += '\\', out += char(c);
    else if (c < 0x20)
      out += ' ';
    else
      out += char(c);
  }
  out += ')';
}

// Appends `text` (code page 1252) as a PDF text string, as the information dictionary takes it:
// plain printable ASCII as a literal, anything else as UTF-16BE with its byte-order mark (in
// hexadecimal), since readers take a literal there as PDFDocEncoding, which differs from code
// page 1252 in 0x80..0x9F and would show curly quotes as ligatures and the euro sign as a bullet.
void TextString(std::string& out, std::string_view text) {
  bool plain = true;
  for (unsigned char c : text) plain = plain && c >= 0x20 && c < 0x7F;
  if (plain) {
    Literal(out, text);
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "<FEFF";
  for (unsigned char c : text) {
    // Each byte becomes one UTF-16 code unit, written as four hexadecimal digits. For example,
    // byte 0x80 gives 20AC.
    const char16_t u = vorlan::Cp1252Char(c);
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
  }
  out += '>';
}

// What the content stream has set so far, so repeated settings are left out.
struct StreamState {
  // -1 means nothing is set yet, so the first setting is always written. fill and stroke are
  // 64-bit so that -1 can never equal a 32-bit colour.
  bool inText = false;
  int font = -1;
  float size = -1;
  int64_t fill = -1, stroke = -1;
  float lineWidth = -1;
  // The font the page asked for last.
  StandardFont wantFont = StandardFont::kHelvetica;
  float wantSize = 10;
  uint32_t wantColour = 0;
};

// Path operators cannot appear inside a BT/ET text object, so lines and rectangles call this
// first.
void EndText(std::string& out, StreamState& s) {
  if (s.inText) out += "ET\n", s.inText = false;
}

void SetFill(std::string& out, StreamState& s, uint32_t colour) {
  if (s.fill == int64_t(colour)) return;
  Colour(out, colour);
  out += "rg\n";
  s.fill = colour;
}

void SetStroke(std::string& out, StreamState& s, uint32_t colour, float width) {
  if (s.stroke != int64_t(colour)) {
    Colour(out, colour);
    out += "RG\n";
    s.stroke = colour;
  }
  if (s.lineWidth != width) {
    Number(out, width);
    out += " w\n";
    s.lineWidth = width;
  }
}

void Text(std::string& out, StreamState& s, const PageOp& op, int pageNumber, int pageCount) {
  std::string replaced;
  std::string_view text = op.text;
  // `replaced` owns the substituted string for as long as `text` views it.
  if (op.special) text = replaced = ReplacePageTokens(op.text, pageNumber, pageCount);
  if (!s.inText) out += "BT\n", s.inText = true;
  if (s.font != int(s.wantFont) || s.size != s.wantSize) {
    out += "/F";
    // The resource name is /F1 upward by font index, matching the /Fn entries that
    // WriteFixedObjects points at objects 4 upward.
    out += char('1' + int(s.wantFont));
    out += ' ';
    Number(out, s.wantSize);
    out += " Tf\n";
    s.font = int(s.wantFont);
    s.size = s.wantSize;
  }
  // Text is painted with the fill colour. A rectangle's fill changes s.fill, so the next text
  // writes rg again.
  SetFill(out, s, s.wantColour);
  float x = op.x1 * kPointsPerInch;
  // For centred or right-aligned text, x1 is the anchor and the width is taken off. A 100-point
  // line centred at x1 = 4 inches starts at 288 - 50 = 238 points.
  if (op.align != kAlignLeft) {
    float width = TextWidthPoints(s.wantFont, text, s.wantSize);
    x -= op.align == kAlignCentre ? width / 2 : width;
  }
  // y1 is the top of the text cell, measured in inches from the top. The baseline lies one ascent
  // (scaled by size) below it, then the value is flipped to the bottom-left origin.
  float y = kPageHeightPoints - op.y1 * kPointsPerInch - CellAscent(s.wantFont) * s.wantSize;
  // Tm sets an absolute matrix, so each text's position does not depend on any earlier text.
  out += "1 0 0 1 ";
  Number(out, x);
  out += ' ';
  Number(out, y);
  out += " Tm ";
  Literal(out, text);
  out += "Tj\n";
}

void Point(std::string& out, float x, float y) {
  Number(out, x * kPointsPerInch);
  out += ' ';
  Number(out, kPageHeightPoints - y * kPointsPerInch);
  out += ' ';
}

void Line(std::string& out, StreamState& s, const PageOp& op) {
  EndText(out, s);
  SetStroke(out, s, op.colour, op.width);
  Point(out, op.x1, op.y1);
  out += "m ";
  Point(out, op.x2, op.y2);
  out += "l S\n";
}

void Rect(std::string& out, StreamState& s, const PageOp& op) {
  EndText(out, s);
  SetStroke(out, s, op.colour, op.width);
  SetFill(out, s, op.fill);
  // re takes the lower-left corner and a positive width and height. With y measured downward, the
  // larger y is the bottom, whichever order the corners came in. B then fills and strokes the
  // rectangle.
  float left = std::fmin(op.x1, op.x2), bottom = std::fmax(op.y1, op.y2);
  Point(out, left, bottom);
  Number(out, std::fabs(op.x2 - op.x1) * kPointsPerInch);
  out += ' ';
  Number(out, std::fabs(op.y2 - op.y1) * kPointsPerInch);
  out += " re B\n";
}

// Buffers the file and keeps the byte offset of every object for the cross-reference table.
class PdfFile {
 public:
  // Room beyond the flush threshold is reserved because a whole page object is appended before
  // Flush is next tried.
  explicit PdfFile(OutputFile& file) : file_(file) { buffer_.reserve(kFlushBytes + 65536); }

  // The offset is taken before the object header is written. Objects may begin in any order (the
  // page tree, object 2, is written last), and any numbers skipped stay 0 until they are begun.
  void BeginObject(size_t number) {
    if (offsets_.size() <= number) offsets_.resize(number + 1, 0);
    offsets_[number] = written_ + buffer_.size();
    buffer_ += std::to_string(number);
    buffer_ += " 0 obj\n";
  }
  std::string& Out() { return buffer_; }
  // Unless forced, the buffer is written only once it holds 1 MiB, which keeps writes large.
  bool Flush(bool force = false) {
    if (!force && buffer_.size() < kFlushBytes) return true;
    if (!file_.Write(buffer_.data(), buffer_.size())) return false;
    written_ += buffer_.size();
    buffer_.clear();
    return true;
  }
  // Each entry is exactly 20 bytes: ten digits, a space, five digits, a space, "n", a space and a
  // newline. Entry 0 is the head of the free list, with generation 65535.
  bool Finish() {
    size_t xref = written_ + buffer_.size();
    char entry[24];
    buffer_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < offsets_.size(); ++i) {
      std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", (unsigned long long)offsets_[i]);
      buffer_ += entry;
      if (!Flush()) return false;
    }
    // /Root 1 and /Info 8 are the catalogue and information objects that WriteFixedObjects writes.
    buffer_ += "trailer\n<< /Size " + std::to_string(offsets_.size()) +
               " /Root 1 0 R /Info 8 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return Flush(true);
  }

 private:
  static constexpr size_t kFlushBytes = 1 << 20;
  OutputFile& file_;
  std::string buffer_;
  std::vector<uint64_t> offsets_;
  uint64_t written_ = 0;
};

// Objects 1..8 are fixed: catalogue, page tree, resources, four fonts, information; page i
// (0-based) is object 9 + 2i and its content 10 + 2i.
constexpr size_t kFirstPageObject = 9;

// Object 2, the page tree, is left for later because its kid list needs the page count. The second
// header line holds bytes above 0x7F so readers treat the file as binary.
void WriteFixedObjects(PdfFile& pdf, const std::string& title) {
  std::string& out = pdf.Out();
  out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  pdf.BeginObject(1);
  out += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  pdf.BeginObject(3);
  out += "<< /Font <<";
  for (int f = 0; f < kStandardFontCount; ++f)
    out += " /F" + std::to_string(f + 1) + " " + std::to_string(4 + f) + " 0 R";
  out += " >> >>\nendobj\n";
  for (int f = 0; f < kStandardFontCount; ++f) {
    pdf.BeginObject(size_t(4 + f));
    out += "<< /Type /Font /Subtype /Type1 /BaseFont /";
    out += StandardFontName(StandardFont(f));
    out += " /Encoding /WinAnsiEncoding >>\nendobj\n";
  }
  pdf.BeginObject(8);
  out += "<< /Title ";
  TextString(out, title);
  out += " /Producer (Vorlan) >>\nendobj\n";
}

}  // namespace

bool PageContent(std::string_view pageBytes, int pageNumber, int pageCount, std::string& out) {
  out.clear();
  StreamState s;
  // ForEachOp returns false on damaged bytes. Whatever was emitted before the damage stays in
  // `out`.
  bool ok = ForEachOp(pageBytes, [&](const PageOp& op) {
    switch (op.kind) {
      case OpKind::kFont:
        s.wantFont = PickStandardFont(op.text, op.style);
        s.wantSize = op.size;
        s.wantColour = op.colour;
        break;
      case OpKind::kText: Text(out, s, op, pageNumber, pageCount); break;
      case OpKind::kLine: Line(out, s, op); break;
      case OpKind::kRect: Rect(out, s, op); break;
    }
  });
  // The stream must not end inside an open text object.
  EndText(out, s);
  return ok;
}

int WritePdf(Document& doc, const std::string& path, const PdfProgress& progress) {
  if (!doc.Finished() || doc.Failed()) return -1;
  int error = 0;
  std::unique_ptr<OutputFile> file = CreateOutputFile(path, error);
  // A missing file with no error number is reported as -1.
  if (!file) return error ? error : -1;
  PdfFile pdf(*file);
  WriteFixedObjects(pdf, doc.Title());

  // One deflater serves every page. deflateReset after each page makes each content stream a
  // complete zlib stream of its own.
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return -1;
  std::string page, content, packed;
  const int count = doc.PageCount();
  bool ok = true;
  for (int i = 0; ok && i < count; ++i) {
    ok = doc.ReadPage(i, page) && PageContent(page, i + 1, count, content);
    if (!ok) break;
    // deflateBound is the worst-case size, so a single Z_FINISH call always has room to reach
    // Z_STREAM_END.
    packed.resize(deflateBound(&z, uLong(content.size())));
    z.next_in = reinterpret_cast<Bytef*>(content.data());
    z.avail_in = uInt(content.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    // total_out counts from the last reset, so it is exactly this page's compressed length.
    packed.resize(z.total_out);
    deflateReset(&z);
    if (!ok) break;

    // Page i is object 9 + 2i and its content is the next object. For example, i = 2 gives objects
    // 13 and 14.
    size_t pageObject = kFirstPageObject + 2 * size_t(i);
    std::string& out = pdf.Out();
    pdf.BeginObject(pageObject);
    // 612 by 792 points is 8.5 by 11 inches.
    out += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 3 0 R /Contents ";
    out += std::to_string(pageObject + 1) + " 0 R >>\nendobj\n";
    pdf.BeginObject(pageObject + 1);
    out += "<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n";
    out += packed;
    out += "\nendstream\nendobj\n";
    // Progress runs after the page is handed to the buffer. A false return ends the loop, and the
    // file is then never committed.
    ok = pdf.Flush() && (!progress || progress(i + 1, count));
  }
  deflateEnd(&z);
  if (!ok) return file->Error() ? file->Error() : -1;

  // The page tree comes after all pages. This is allowed because the cross-reference table locates
  // objects by offset, not by position in the file.
  pdf.BeginObject(2);
  std::string& out = pdf.Out();
  out += "<< /Type /Pages /Count " + std::to_string(count) + " /Kids [";
  for (int i = 0; i < count; ++i) {
    out += std::to_string(kFirstPageObject + 2 * size_t(i)) + " 0 R ";
    if (!pdf.Flush()) return file->Error();
  }
  out += "] >>\nendobj\n";
  // Commit happens only after the trailer is fully written.
  if (!pdf.Finish() || !file->Commit()) return file->Error() ? file->Error() : -1;
  return 0;
}

}  // namespace prndoc
