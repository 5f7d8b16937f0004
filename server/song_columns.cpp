// Record <-> row of the song table (see song_columns.h for the row's parts).
#include "server/song_columns.h"

#include <algorithm>
#include <cstring>

#include "recman/collation.h"

namespace srv {
namespace {

// A column name must start with a lowercase letter, hold only lowercase letters, digits and
// underscores, and be at most 40 characters long.
bool ValidName(const std::string& n) {
  if (n.empty() || n.size() > 40 || n[0] < 'a' || n[0] > 'z') return false;
  for (char c : n)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// The text a field holds: up to its first zero byte; fixed text without trailing spaces.
std::string FieldText(const FieldColumn& c, const uint8_t* record) {
  const char* p = reinterpret_cast<const char*>(record + c.offset);
  size_t n = strnlen(p, c.size);
  // Trailing spaces are dropped only for fixed text, so "abc" padded to 10 bytes with spaces reads
  // back as "abc".
  if (c.kind == FieldKind::kFixedText)
    while (n > 0 && p[n - 1] == ' ') --n;
  return std::string(p, n);
}

// Writes a column's value into the record as the program would store it; returns the end of
// the bytes that show the value (text and terminator), which rest must not change.
uint32_t PutField(const FieldColumn& c, const std::string& text, int32_t number, uint8_t* record) {
  uint8_t* p = record + c.offset;
  if (c.kind == FieldKind::kInt32) {
    uint32_t v = uint32_t(number);
    for (uint32_t i = 0; i < c.size && i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
    return c.offset + c.size;
  }
  // The text stops at its first zero byte or at the field's size, whichever comes first.
  size_t n = std::min<size_t>(strnlen(text.c_str(), text.size()), c.size);
  std::memcpy(p, text.data(), n);
  // For fixed text the shown span ends before the padding, so size 10 holding "abc" shows bytes
  // [offset, offset+3).
  if (c.kind == FieldKind::kFixedText) {
    std::memset(p + n, ' ', c.size - n);
    return c.offset + uint32_t(n);
  }
  std::memset(p + n, 0, c.size - n);
  // The terminator counts as shown unless the text fills the field: size 10 with "abc" shows 4
  // bytes, and a 10-character text shows all 10.
  return c.offset + uint32_t(std::min<size_t>(n + 1, c.size));
}

// Builds the record that the row's texts and numbers alone would give: zeros everywhere, then each
// column written. Optionally collects each column's shown span.
void Canonical(const SongLayout& layout, const std::vector<std::string>& texts,
               const std::vector<int32_t>& numbers, uint8_t* record,
               std::vector<std::pair<uint32_t, uint32_t>>* shown) {
  std::memset(record, 0, layout.recordLength);
  for (size_t i = 0; i < layout.columns.size(); ++i) {
    const FieldColumn& c = layout.columns[i];
    uint32_t end = PutField(c, texts[i], numbers[i], record);
    if (shown) shown->push_back({c.offset, end});
  }
}

}  // namespace

// Returns an empty string when the layout is usable, else a short reason. Names taken by the row's
// own parts (seq, version, rest, search, and any four-character name starting "key") are refused.
std::string LayoutProblem(const SongLayout& layout) {
  if (layout.recordLength == 0) return "record length 0";
  if (layout.keys.empty()) return "no keys";
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  for (const FieldColumn& c : layout.columns) {
    if (!ValidName(c.name) || c.name == "seq" || c.name == "version" || c.name == "rest" ||
        c.name == "search" || (c.name.size() == 4 && c.name.rfind("key", 0) == 0))
      return "bad column name " + c.name;
    if (c.size == 0 || c.offset + c.size > layout.recordLength) return "column " + c.name;
    if (c.kind == FieldKind::kInt32 && c.size != 4) return "number column " + c.name;
    spans.push_back({c.offset, c.offset + c.size});
  }
  // After sorting by start, spans overlap when one starts before the previous one ends: [0,10) and
  // [8,12) overlap, while [0,10) and [10,12) do not.
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].first < spans[i - 1].second) return "columns overlap";
  for (const KeyField& k : layout.keys)
    if (k.length == 0 || k.length > 255 || k.offset + k.length > layout.recordLength)
      return "bad key";
  return "";
}

// Layouts with equal record length, equal columns (name, offset, size and kind, in order) and
// equal keys give equal text.
std::string LayoutSignature(const SongLayout& layout) {
  std::string s = "record " + std::to_string(layout.recordLength);
  static const char* kKinds[] = {"fixed", "zero", "int32"};
  for (const FieldColumn& c : layout.columns)
    s += "; " + c.name + " " + std::to_string(c.offset) + " " + std::to_string(c.size) + " " +
         kKinds[int(c.kind)];
  for (const KeyField& k : layout.keys)
    s += "; key " + std::to_string(k.offset) + " " + std::to_string(k.length);
  return s;
}

std::string FoldedKey(const SongLayout& layout, size_t k, const uint8_t* record) {
  const KeyField& key = layout.keys[k];
  std::string out(key.length, '\0');
  rm::FoldKey(record + key.offset, key.length, reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

std::string FoldedSearchValue(const SongLayout& layout, size_t k, const uint8_t* value,
                              size_t len) {
  // The value is padded with spaces to the key's length, or cut to that length, before folding in
  // place.
  std::string out(layout.keys[k].length, ' ');
  if (len > 0) std::memcpy(out.data(), value, std::min<size_t>(len, out.size()));
  rm::FoldKey(reinterpret_cast<const uint8_t*>(out.data()), out.size(),
              reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

void EncodeSong(const SongLayout& layout, const uint8_t* record, SongRow* row) {
  size_t n = layout.columns.size();
  row->texts.assign(n, std::string());
  row->numbers.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const FieldColumn& c = layout.columns[i];
    if (c.kind == FieldKind::kInt32)
      row->numbers[i] = int32_t(uint32_t(record[c.offset]) | uint32_t(record[c.offset + 1]) << 8 |
                                uint32_t(record[c.offset + 2]) << 16 |
                                uint32_t(record[c.offset + 3]) << 24);
    else
      row->texts[i] = FieldText(c, record);
  }
  // The rest is the record XOR its canonical rebuild. Bytes that the columns reproduce give zero,
  // and trailing zeros are trimmed, so a record fully described by its columns stores an empty
  // rest.
  std::string canonical(layout.recordLength, '\0');
  Canonical(layout, row->texts, row->numbers, reinterpret_cast<uint8_t*>(canonical.data()),
            nullptr);
  row->rest.assign(layout.recordLength, '\0');
  size_t last = 0;
  for (size_t i = 0; i < layout.recordLength; ++i) {
    row->rest[i] = char(record[i] ^ uint8_t(canonical[i]));
    if (row->rest[i]) last = i + 1;
  }
  row->rest.resize(last);
  row->keys.resize(layout.keys.size());
  row->search.clear();
  for (size_t k = 0; k < layout.keys.size(); ++k) {
    row->keys[k] = FoldedKey(layout, k, record);
    // The search text joins the folded keys with newlines, each key cut at its first zero byte.
    if (k) row->search += '\n';
    const std::string& key = row->keys[k];
    row->search.append(key, 0, strnlen(key.c_str(), key.size()));
  }
}

void DecodeSong(const SongLayout& layout, const SongRow& row, uint8_t* record) {
  std::vector<std::pair<uint32_t, uint32_t>> shown;
  Canonical(layout, row.texts, row.numbers, record, &shown);
  std::sort(shown.begin(), shown.end());
  // Rest bytes inside a shown span are not applied, so the columns' values win there.
  size_t s = 0;
  size_t n = std::min<size_t>(row.rest.size(), layout.recordLength);
  for (size_t i = 0; i < n; ++i) {
    while (s < shown.size() && shown[s].second <= i) ++s;
    if (s < shown.size() && shown[s].first <= i) continue;
    record[i] ^= uint8_t(row.rest[i]);
  }
}

}  // namespace srv
