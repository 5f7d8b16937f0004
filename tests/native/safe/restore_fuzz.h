// One restore driven by arbitrary bytes, for the bounded mutation test and the libFuzzer
// target: the bytes become the backup files of one or more disks, a restore reads them with
// every question answered, and the files left afterwards are checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "safe/backup/backup_format.h"

namespace safe {

// Input layout: a flags byte (bit 0: fixed drive C: instead of A:), then per disk a 16-bit
// little-endian length (cut to what is left) and that many bytes.
Bytes PackDisks(bool fixedDrive, const std::vector<Bytes>& disks);

// Restores from the disks the bytes describe. Returns what went wrong (a file written outside
// the program and data folders, a work or side file left, a run that did not end), or empty.
std::string RestoreFromBytes(const uint8_t* data, size_t size);

}  // namespace safe
