// The rules that move a song between its record and the main window's form, kept apart from the
// controls: RecordToFormValues says what each control shows (or that a picker keeps its value),
// FormValuesToRecord stores what the controls hold with the clean-up rules (dashes out of the
// ISRC, size limits, "(c)" to the copyright sign, a backspace ending the notes, today for a picker
// without a date), and ApplyFormChanges is the change test behind the "Save Changes?" question.
// The Win32 form code only gets and sets control texts around these functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/song_record.h"

namespace app {

// The contents of the main window's controls, in control id order.
struct FormValues {
  std::string artist;                      // 1002
  std::string title;                       // 1004
  std::string album;                       // 1006
  std::string label;                       // 1008
  std::string producer;                    // 1010
  std::string engineer;                    // 1012
  std::string music;                       // 1014
  std::string lyrics;                      // 1016
  std::string publisher;                   // 1018
  std::string copyright;                   // 1020
  std::optional<std::string> songLength;   // 1022 picker, "hh:mm:ss"
  std::optional<std::string> recordDate;   // 1024 picker, "MM-DD-YYYY"
  std::string studio;                      // 1026
  bool released = false;                   // 1027 check box; also enables picker 1028
  std::optional<std::string> releaseDate;  // 1028 picker, "MM-DD-YYYY"
  std::string distributor;                 // 1030
  std::string isrc;                        // 1032, with dashes
  std::string prevIsrc;                    // 1035, with dashes
  std::string revision;                    // 1037
  std::string notes;                       // 1039
  // True for a picker that could not show the song's own value and still holds what it held
  // before (RecordToFormValues left it): the song's value is kept, not the picker's.
  bool recordDateKept = false;
  bool releaseDateKept = false;
  bool songLengthKept = false;
};

// Returns the 12 stored ISRC characters split 2-3-2-5 with dashes (15 characters), or an empty
// text when all 12 are spaces. Requires stored.size() == 12.
std::string IsrcForDisplay(std::string_view stored);
// Returns `text` without any "-".
std::string RemoveDashes(std::string_view text);
// Returns `text` without spaces at either end.
std::string TrimSpaces(std::string_view text);

// Returns the date text to show in a date picker for a day number, or nothing when the picker
// must keep what it showed: the text is set only when it has 10 characters, month 1..12, day
// 1..31 and year 2000 or later (day numbers of 0 or less, i.e. dates before 2000, are not shown).
std::optional<std::string> PickerDate(int32_t dayNumber);
// Returns the time text to show in the song-length picker, or nothing when the picker keeps its
// value: set only for 8 characters with hours at most 23, minutes and seconds below 60 (a length
// of 24 hours or more is not shown).
std::optional<std::string> PickerTime(int32_t seconds);

// Returns what every control shows for `record`: key fields trimmed at both ends, the ISRCs with
// dashes, the zero-terminated texts as stored, the pickers as PickerDate/PickerTime say, and the
// `released` bit. An empty optional means "leave the picker as it is".
FormValues RecordToFormValues(const SongRecord& record);

// Overwrites the fields of `record` that have a control, from `form`: key fields as fixed text,
// ISRCs without dashes, each text cut to its field, "(c)" then "(C)" in music, lyrics and
// copyright replaced by the copyright sign (0xA9), notes ended at the first backspace (8), the
// dates as day numbers (a picker without a date, or one reading "00-00-0000", counts as
// `todayText`), the song length in seconds (0 without a time) and the `released` bit. createDate,
// lastEditDate, the other flag bits, the tail and every byte after a text's terminator keep their
// values, and so does a date or length whose picker is marked kept.
void FormValuesToRecord(const FormValues& form, SongRecord& record, const std::string& todayText);

// The change test of "Save Changes?". Returns true when storing `form` over a copy of `current`
// changes any of its first 2700 bytes; `current` then holds the edited record with lastEditDate
// set to the day number of `todayText`. Returns false and leaves `current` untouched otherwise.
bool ApplyFormChanges(SongRecord& current, const FormValues& form, const std::string& todayText);

}  // namespace app
