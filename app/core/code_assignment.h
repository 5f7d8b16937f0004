// Assign's rules apart from the window: what the form shows once a code is given, and, on a
// home with several users, the code chosen and the song stored with it in one step.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/form_rules.h"
#include "app/core/isrc_next.h"
#include "app/core/song_browser.h"
#include "store/song_store.h"

namespace app {

// How the form shows a blank Previous ISRC: two spaces, dash, three, dash, two, dash, five.
inline constexpr char kBlankPrevIsrc[] = "  -   -  -     ";

// Puts `code` into the form as Assign does: the code the form showed moves to Previous ISRC, a
// full code leaving Previous ISRC is kept as a "Prev ISRC: " line at the top of the notes and
// `label` goes into Originating Label. False, the form unchanged, when it already shows `code`.
bool PutAssignedCode(FormValues& form, const std::string& code, const std::string& label);

// The name under which everybody's choice of a code for one registrant and year waits its turn
// on the server, as a busy server names it: "ISRC codes US-XYZ-26".
std::string CodeLockName(const std::string& country, const std::string& registrant,
                         const std::string& todayText);

// The label's settings Assign works with.
struct AssignSettings {
  std::string country;     // the country entry ("US" first)
  std::string registrant;  // the 3-character registrant code
  std::string label;       // the label's name
};

// The next code of the registrant and year, read on a read-only handle of its own in the ISRC
// key's order (`weight`: the key collation of one byte).
struct NextCodeRead {
  int32_t openFailure = 0;  // the read-only handle could not be opened
  int32_t readFailure = 0;  // the walk stopped on a damaged or unreadable key, not at its end
  NextIsrc next;            // when neither failed
};
NextCodeRead ReadNextCode(store::SongStore& songs, const AssignSettings& settings,
                          const std::string& todayText, uint8_t (*weight)(uint8_t));

struct AssignResult {
  // 0 when the song was stored with `code` (browser.currentRecord is the stored song), else
  // what SongBrowser::StoreEdited answers (kShowStored, kKeptInForm, a failing status).
  int32_t status = 0;
  int32_t readFailure = 0;  // the code could not be chosen: the ISRC key could not be read
  bool usedUp = false;      // designation 99999 of the registrant and year is already issued
  bool alreadyShown = false;  // the form already showed the next code: nothing stored
  std::string code;
};

// Assign where several users may assign at once: under the server-wide lock of the registrant
// and year (SongStore::Serialized on `handle`, the handle `browser` works on), the next code is
// found on a read-only handle of `songs`, put into `form` (PutAssignedCode) and the shown song
// stored with the whole form at once through `browser`, marked as having a generated code; the
// lock ends when it is stored, so no code is issued twice. Another user's save or deletion of the shown song is asked about through
// `onConflict` (SongBrowser::StoreEdited), and a store over it chooses the code again.
// `weight` is the key collation of one byte.
AssignResult AssignAndStore(store::SongStore& songs, int handle, SongBrowser& browser,
                            const FormValues& form, const AssignSettings& settings,
                            const std::string& todayText, uint8_t (*weight)(uint8_t),
                            const ConflictAsk& onConflict);

}  // namespace app
