// Byte layout of the page operations: a kind byte followed by the fixed fields in host order
// (the spool never leaves the process that wrote it) and, for fonts and texts, a 16-bit length
// and the bytes.
#include "prndoc/page_ops.h"

#include <cstring>

namespace prndoc {
namespace {

// Copies the value's bytes in host order through memcpy, so no alignment is needed; an OpKind
// takes one byte.
template <typename T>
void Put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

void PutText(std::string& out, std::string_view text) {
  // Lengths above 65535 are cut: a 70000-byte text keeps its first 65535 bytes.
  uint16_t n = uint16_t(text.size() > 0xFFFF ? 0xFFFF : text.size());
  Put(out, n);
  out.append(text.data(), n);
}

template <typename T>
bool Get(std::string_view in, size_t& pos, T& value) {
  // Written as a subtraction so that a large pos cannot overflow; callers keep pos no greater than
  // in.size().
  if (in.size() - pos < sizeof(T)) return false;
  std::memcpy(&value, in.data() + pos, sizeof(T));
  pos += sizeof(T);
  return true;
}

bool GetText(std::string_view in, size_t& pos, std::string_view& text) {
  uint16_t n = 0;
  // The length is checked against the bytes left before the view is made, so a damaged length
  // fails instead of reaching past the page.
  if (!Get(in, pos, n) || in.size() - pos < n) return false;
  text = in.substr(pos, n);
  pos += n;
  return true;
}

}  // namespace

void AppendFont(std::string& page, uint8_t style, float size, uint32_t colour,
                std::string_view face) {
  // With 4-byte floats, a font operation for face "Arial" takes 1+1+4+4+2+5 = 17 bytes: kind,
  // style, size, colour, length and face. ReadOp must read the fields in this same order.
  Put(page, OpKind::kFont);
  Put(page, style);
  Put(page, size);
  Put(page, colour);
  PutText(page, face);
}

void AppendText(std::string& page, float x, float y, uint8_t align, bool special,
                std::string_view text) {
  Put(page, OpKind::kText);
  Put(page, x);
  Put(page, y);
  Put(page, align);
  // The flag goes out as one byte, 1 or 0.
  Put(page, uint8_t(special ? 1 : 0));
  PutText(page, text);
}

void AppendLine(std::string& page, float x1, float y1, float x2, float y2, float width,
                uint32_t colour) {
  Put(page, OpKind::kLine);
  for (float v : {x1, y1, x2, y2, width}) Put(page, v);
  Put(page, colour);
}

void AppendRect(std::string& page, float x1, float y1, float x2, float y2, float width,
                uint32_t fill, uint32_t frame) {
  Put(page, OpKind::kRect);
  for (float v : {x1, y1, x2, y2, width}) Put(page, v);
  // Fill comes before frame; ReadOp reads the frame into op.colour.
  Put(page, fill);
  Put(page, frame);
}

bool ReadOp(std::string_view page, size_t& pos, PageOp& op) {
  uint8_t kind = 0;
  if (!Get(page, pos, kind)) return false;
  // Cleared so that fields of the previous operation don't carry over. On failure, pos may already
  // be past part of the operation.
  op = PageOp{};
  op.kind = OpKind(kind);
  switch (op.kind) {
    case OpKind::kFont:
      return Get(page, pos, op.style) && Get(page, pos, op.size) && Get(page, pos, op.colour) &&
             GetText(page, pos, op.text);
    case OpKind::kText: {
      uint8_t special = 0;
      bool ok = Get(page, pos, op.x1) && Get(page, pos, op.y1) && Get(page, pos, op.align) &&
                Get(page, pos, special) && GetText(page, pos, op.text);
      op.special = special != 0;
      return ok;
    }
    case OpKind::kLine:
      return Get(page, pos, op.x1) && Get(page, pos, op.y1) && Get(page, pos, op.x2) &&
             Get(page, pos, op.y2) && Get(page, pos, op.width) && Get(page, pos, op.colour);
    case OpKind::kRect:
      return Get(page, pos, op.x1) && Get(page, pos, op.y1) && Get(page, pos, op.x2) &&
             Get(page, pos, op.y2) && Get(page, pos, op.width) && Get(page, pos, op.fill) &&
             Get(page, pos, op.colour);
  }
  // Unknown kind.
  return false;
}

}  // namespace prndoc
