// The code check: one walk over the song file in ISRC order that lists every song whose code is
// malformed, has an unknown country prefix or is shared with another song, with a summary line,
// printed through the same document, host and page look as the song reports.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/report_host.h"

namespace app {

// What a check found. A song can count under more than one fault (a malformed code shared by
// two songs counts as malformed and as shared).
struct CodeCheckCounts {
  int64_t songs = 0;        // songs read
  int64_t malformed = 0;    // not 2 letters, 3 letters or digits, 2 digits, 5 digits
  int64_t badPrefix = 0;    // right shape, unknown country prefix
  int64_t shared = 0;       // songs whose code another song also has
  int64_t sharedCodes = 0;  // distinct codes held by more than one song
  int64_t blank = 0;        // songs without a code yet: normal, not listed
};

inline constexpr const char* kCodeCheckTitle = "ISRC Code Check";

// Runs the check: the reports' failure boxes, progress and Abort; a previewed document whose
// lines are the songs at fault in ISRC order (songs sharing a code one after another), then the
// summary; "No problems found" above the summary when nothing is at fault.
void CheckCodes(ReportHost& host);

// The summary line, e.g. "1,250 songs checked: 1 malformed, 2 with an unknown country prefix,
// 4 sharing 2 codes; 10 without a code yet".
std::string CodeCheckSummary(const CodeCheckCounts& counts);

}  // namespace app
