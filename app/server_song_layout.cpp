// ServerSongLayout from the song record's field table.
#include "app/server_song_layout.h"

#include "app/core/song_record.h"

// Each column's byte offset and size inside a record of kSongRecordSize bytes come from the
// app::field table. The server columns therefore cover the same bytes the song record uses. The
// four key texts and prev_isrc are kFixedText, the other texts kZeroText, and the numbers, dates
// and flags kInt32.
srv::SongLayout ServerSongLayout() {
  using srv::FieldKind;
  namespace f = app::field;
  // The column order of this table is the order in which the columns are pushed into the layout.
  const struct {
    const char* name;
    app::Field field;
    FieldKind kind;
  } kColumns[] = {
      {"artist", f::artist, FieldKind::kFixedText},
      {"title", f::title, FieldKind::kFixedText},
      {"album", f::album, FieldKind::kFixedText},
      {"isrc", f::isrc, FieldKind::kFixedText},
      {"label", f::label, FieldKind::kZeroText},
      {"producer", f::producer, FieldKind::kZeroText},
      {"engineer", f::engineer, FieldKind::kZeroText},
      {"music", f::music, FieldKind::kZeroText},
      {"lyrics", f::lyrics, FieldKind::kZeroText},
      {"publisher", f::publisher, FieldKind::kZeroText},
      {"copyright", f::copyright, FieldKind::kZeroText},
      {"studio", f::studio, FieldKind::kZeroText},
      {"distributor", f::distributor, FieldKind::kZeroText},
      {"prev_isrc", f::prevIsrc, FieldKind::kFixedText},
      {"revision", f::revision, FieldKind::kZeroText},
      {"song_length", f::songLength, FieldKind::kInt32},
      {"record_date", f::recordDate, FieldKind::kInt32},
      {"release_date", f::releaseDate, FieldKind::kInt32},
      {"create_date", f::createDate, FieldKind::kInt32},
      {"last_edit_date", f::lastEditDate, FieldKind::kInt32},
      {"flags", f::flags, FieldKind::kInt32},
      {"notes", f::notes, FieldKind::kZeroText},
  };
  srv::SongLayout layout;
  layout.recordLength = app::kSongRecordSize;
  for (const auto& c : kColumns) {
    layout.columns.push_back({c.name, uint32_t(c.field.offset), uint32_t(c.field.size), c.kind});
  }
  // The keys are pushed as artist, title, album, ISRC: the order of the key numbers 1 to 4 that
  // FindByKey uses. Each key is only an offset and a size.
  for (const app::Field& key : {f::artist, f::title, f::album, f::isrc}) {
    layout.keys.push_back({uint32_t(key.offset), uint32_t(key.size)});
  }
  return layout;
}
