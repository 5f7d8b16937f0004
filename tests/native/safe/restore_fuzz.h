// One restore driven by arbitrary bytes, for the bounded mutation test and the libFuzzer
// target: the bytes become the backup files of one or more disks, a restore reads them with
// every question answered, and the files left afterwards are checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "safe/backup/backup_format.h"

namespace safe {

// Input layout: a flags byte (bit 0: fixed drive C: instead of A:), then per disk a 16-bit
// little-endian length (cut to what is left) and that many bytes.
Bytes PackDisks(bool fixedDrive, const std::vector<Bytes>& disks);

// Restores from the disks the bytes describe. Returns what went wrong, or empty: a file written
// outside the program and data folders, a work or side file left, a run that did not end, a
// file removed, or a file written with bytes that are not those of an entry of a file table on
// the disks (its length and checksum) for that file. When `after` is given it receives every
// file the program and data folders hold afterwards, by upper-case path.
std::string RestoreFromBytes(const uint8_t* data, size_t size,
                             std::map<std::string, Bytes>* after = nullptr);

}  // namespace safe
