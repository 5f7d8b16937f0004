// How a song record of fixed length becomes a row of the server's song table and back: the
// caller describes the record (its text and number fields, its keys), so the table holds real
// text columns that other programs can read and search, and a row gives back exactly the
// record's bytes. Portable: plain bytes in code page 1252.
//
// A row holds one column per described field, the folded bytes of every key (by the record
// manager's collation, so byte order is the song file's order), the folded key texts joined
// for substring search, and `rest`: the record's bytes XOR those the columns rebuild, with its
// trailing zero bytes cut. A record written by the program has an empty rest unless it holds
// bytes the columns cannot show (text after a field's terminating zero, bytes no field covers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace srv {

enum class FieldKind {
  kFixedText,  // text filled with spaces to the field's size; trailing spaces are not stored
  kZeroText,   // text ending at a zero byte (or at the field's end)
  kInt32,      // little-endian signed 32-bit number
};

struct FieldColumn {
  std::string name;  // column name: a-z, 0-9 and "_", starting with a letter
  uint32_t offset = 0;
  uint32_t size = 0;
  FieldKind kind = FieldKind::kFixedText;
};

struct KeyField {
  uint32_t offset = 0;  // 0-based, as the song file's definition gives it
  uint32_t length = 0;
};

struct SongLayout {
  uint32_t recordLength = 0;
  std::vector<FieldColumn> columns;  // may leave gaps; must not overlap
  std::vector<KeyField> keys;        // key number i + 1; may overlap anything
};

// Returns "" for a usable layout, else what is wrong with it.
std::string LayoutProblem(const SongLayout& layout);

// A text naming every column and key, stored with the schema so that a program built with
// another record layout is told so instead of misreading songs.
std::string LayoutSignature(const SongLayout& layout);

// One row's values.
struct SongRow {
  std::vector<std::string> texts;    // per column, code page 1252 (empty for numbers)
  std::vector<int32_t> numbers;      // per column (0 for texts)
  std::string rest;                  // see above
  std::vector<std::string> keys;     // folded key bytes, per key
  std::string search;                // folded key texts, "\n" between keys
};

// Record (layout.recordLength bytes) -> row.
void EncodeSong(const SongLayout& layout, const uint8_t* record, SongRow* row);

// Row -> record (layout.recordLength bytes). A text longer than its field is cut; the bytes of
// rest that fall on a field's text and its terminator are not applied, so a text changed by
// another program reads back as written.
void DecodeSong(const SongLayout& layout, const SongRow& row, uint8_t* record);

// Folded key k (0-based) of a record.
std::string FoldedKey(const SongLayout& layout, size_t k, const uint8_t* record);

// The folded value a keyed read looks for: `len` bytes of `value` filled with spaces to the key's
// length, as the song file compares them.
std::string FoldedSearchValue(const SongLayout& layout, size_t k, const uint8_t* value,
                              size_t len);

}  // namespace srv
