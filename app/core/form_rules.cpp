// Record-to-form and form-to-record rules of the main window, and its change test.
#include "app/core/form_rules.h"

#include "app/core/date_texts.h"
#include "utils/leading_number.h"

namespace app {
namespace {

constexpr char kCopyrightSign = '\xA9';

// The search resumes after the inserted text, so a replacement is never searched again; e.g.
// "(c)(c)" becomes two signs.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Reads the field back, turns "(c)" and then "(C)" into the copyright sign, and stores it again
// under the same limit.
void StoreCopyrightSign(SongRecord& record, Field f) {
  // Works on the stored field after StoreText has cut it to its limit; each replacement shortens
  // the text by two, and the second StoreText applies the limit again.
  const std::string sign(1, kCopyrightSign);
  StoreText(record, f, ReplaceAll(ReplaceAll(ReadText(record, f), "(c)", sign), "(C)", sign));
}

int32_t PickerDay(const std::optional<std::string>& date, const std::string& todayText) {
  // No date, or the all-zero placeholder text, stores today's day number.
  const bool none = !date || *date == "00-00-0000";
  return DateToDays(none ? todayText : *date);
}

int32_t Number(std::string_view text, size_t pos, size_t len) {
  return utils::LeadingNumber(text.substr(pos, len));
}

}  // namespace

std::string IsrcForDisplay(std::string_view stored) {
  // A field of only spaces, or an empty one, shows an empty box; e.g. "AABBB1122222" shows as
  // "AA-BBB-11-22222".
  if (stored.find_first_not_of(' ') == std::string_view::npos) return "";
  std::string shown(stored.substr(0, 2));
  shown.append("-").append(stored.substr(2, 3)).append("-").append(stored.substr(5, 2));
  shown.append("-").append(stored.substr(7, 5));
  return shown;
}

std::string RemoveDashes(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '-') out += c;
  return out;
}

std::string TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  // Only the space character is trimmed; tabs stay.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::optional<std::string> PickerDate(int32_t dayNumber) {
  std::string text = DaysToDate(dayNumber);
  // The text is checked at its fixed MM-DD-YYYY positions before a picker gets it; anything else
  // leaves the picker as it was.
  if (text.size() != 10) return std::nullopt;
  // The three numbers are read at offsets 0, 3 and 6; a year below 2000 is refused.
  const int32_t month = Number(text, 0, 2), day = Number(text, 3, 2), year = Number(text, 6, 4);
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 2000) return std::nullopt;
  return text;
}

std::optional<std::string> PickerTime(int32_t seconds) {
  std::string text = SecondsToTime(seconds);
  if (text.size() != 8) return std::nullopt;
  // Positions hh:mm:ss; an hour over 23 is refused because the picker cannot show it.
  if (Number(text, 0, 2) > 23 || Number(text, 3, 2) >= 60 || Number(text, 6, 2) >= 60)
    return std::nullopt;
  return text;
}

FormValues RecordToFormValues(const SongRecord& record) {
  FormValues form;
  // Artist, title and album are fixed-width fields, read whole and trimmed; the others are
  // zero-terminated texts shown as stored.
  form.artist = TrimSpaces(ReadFixed(record, field::artist));
  form.title = TrimSpaces(ReadFixed(record, field::title));
  form.album = TrimSpaces(ReadFixed(record, field::album));
  form.isrc = IsrcForDisplay(ReadFixed(record, field::isrc));
  form.prevIsrc = IsrcForDisplay(ReadFixed(record, field::prevIsrc));
  form.label = ReadText(record, field::label);
  form.producer = ReadText(record, field::producer);
  form.engineer = ReadText(record, field::engineer);
  form.music = ReadText(record, field::music);
  form.lyrics = ReadText(record, field::lyrics);
  form.publisher = ReadText(record, field::publisher);
  form.copyright = ReadText(record, field::copyright);
  form.studio = ReadText(record, field::studio);
  form.distributor = ReadText(record, field::distributor);
  form.revision = ReadText(record, field::revision);
  form.notes = ReadText(record, field::notes);
  form.recordDate = PickerDate(GetInt32(record, field::recordDate));
  form.releaseDate = PickerDate(GetInt32(record, field::releaseDate));
  form.songLength = PickerTime(GetInt32(record, field::songLength));
  form.released = IsReleased(record);
  return form;
}

void FormValuesToRecord(const FormValues& form, SongRecord& record, const std::string& todayText) {
  StoreFixed(record, field::artist, form.artist);
  StoreFixed(record, field::title, form.title);
  StoreFixed(record, field::album, form.album);
  // The form shows ISRCs with dashes; the record holds them without.
  StoreFixed(record, field::isrc, RemoveDashes(form.isrc));
  StoreFixed(record, field::prevIsrc, RemoveDashes(form.prevIsrc));
  StoreText(record, field::label, form.label);
  StoreText(record, field::producer, form.producer);
  StoreText(record, field::engineer, form.engineer);
  StoreText(record, field::music, form.music);
  StoreText(record, field::lyrics, form.lyrics);
  StoreText(record, field::publisher, form.publisher);
  StoreText(record, field::copyright, form.copyright);
  StoreText(record, field::studio, form.studio);
  StoreText(record, field::distributor, form.distributor);
  StoreText(record, field::revision, form.revision);
  // StoreText ends the text at its first zero byte, so a backspace turned into zero ends the notes.
  std::string notes = form.notes;
  for (char& c : notes)
    if (c == '\b') c = '\0';
  StoreText(record, field::notes, notes);
  // A picker that cannot show a song's value keeps the previous song's: storing that would
  // change the song although the user touched nothing.
  if (!form.recordDateKept) {
    SetInt32(record, field::recordDate, PickerDay(form.recordDate, todayText));
  }
  if (!form.releaseDateKept) {
    SetInt32(record, field::releaseDate, PickerDay(form.releaseDate, todayText));
  }
  if (!form.songLengthKept) {
    // An empty length picker stores 0 seconds.
    SetInt32(record, field::songLength, form.songLength ? TimeToSeconds(*form.songLength) : 0);
  }
  SetReleased(record, form.released);
  // Done last because it reads the fields back from the record just stored.
  StoreCopyrightSign(record, field::music);
  StoreCopyrightSign(record, field::lyrics);
  StoreCopyrightSign(record, field::copyright);
}

bool ApplyFormChanges(SongRecord& current, const FormValues& form, const std::string& todayText) {
  // A copy is edited so that an unchanged form leaves current untouched.
  SongRecord edited = current;
  FormValuesToRecord(form, edited, todayText);
  // Only the first kSongFieldBytes are compared, and lastEditDate is set after the test, so the
  // stamp alone never counts as a change.
  if (RecordsEqual(current, edited, kSongFieldBytes)) return false;
  current = edited;
  SetInt32(current, field::lastEditDate, DateToDays(todayText));
  return true;
}

}  // namespace app
