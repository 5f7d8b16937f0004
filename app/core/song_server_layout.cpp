// The song record's fields (song_record.h) named as server columns.
#include "app/core/song_server_layout.h"

#include "app/core/song_record.h"

namespace app {

// Pairs each record field's offset and size with a column name and kind; the table is static, so
// every call returns an equal layout.
srv::SongLayout SongServerLayout() {
  using K = srv::FieldKind;
  struct Column {
    const char* name;
    Field field;
    K kind;
  };
  // Column order here becomes the order of layout.columns; artist, title, album, ISRC and
  // prev_isrc are kFixedText, the other texts kZeroText, and lengths, dates and flags kInt32.
  static const Column kColumns[] = {
      {"artist", field::artist, K::kFixedText},
      {"title", field::title, K::kFixedText},
      {"album", field::album, K::kFixedText},
      {"isrc", field::isrc, K::kFixedText},
      {"label", field::label, K::kZeroText},
      {"producer", field::producer, K::kZeroText},
      {"engineer", field::engineer, K::kZeroText},
      {"music", field::music, K::kZeroText},
      {"lyrics", field::lyrics, K::kZeroText},
      {"publisher", field::publisher, K::kZeroText},
      {"copyright", field::copyright, K::kZeroText},
      {"studio", field::studio, K::kZeroText},
      {"distributor", field::distributor, K::kZeroText},
      {"prev_isrc", field::prevIsrc, K::kFixedText},
      {"revision", field::revision, K::kZeroText},
      {"song_length", field::songLength, K::kInt32},
      {"record_date", field::recordDate, K::kInt32},
      {"release_date", field::releaseDate, K::kInt32},
      {"create_date", field::createDate, K::kInt32},
      {"last_edit_date", field::lastEditDate, K::kInt32},
      {"flags", field::flags, K::kInt32},
      {"notes", field::notes, K::kZeroText},
  };
  srv::SongLayout layout;
  // Columns are placed by their offset within a record of this whole length.
  layout.recordLength = uint32_t(kSongRecordSize);
  for (const Column& c : kColumns)
    layout.columns.push_back({c.name, uint32_t(c.field.offset), uint32_t(c.field.size), c.kind});
  // Keys go in the order artist, title, album, ISRC, matching key numbers 1 to 4 (kIsrcKey is 4).
  for (Field key : {field::artist, field::title, field::album, field::isrc})
    layout.keys.push_back({uint32_t(key.offset), uint32_t(key.size)});
  return layout;
}

}  // namespace app
