// The single-instance lock: NODE.LCK in the program folder, held open without sharing for as
// long as the program runs. Another copy's open of it fails, which is how it knows.
#pragma once

// Opens (creating when missing) the lock file without sharing. False when it cannot be had.
bool TakeLock();

// Closes the lock file when it is held and deletes it; a failed delete (another copy holds it
// by now) is ignored.
void ReleaseLock();
