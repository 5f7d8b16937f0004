// Texts about the running system, computed from raw values the Win32 layer reads: the Windows
// version name, the processor name from its identification registers, and a clock rate in MHz.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace utils {

// The fields of the system's 148-byte version record that name the version.
struct OsVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;     // on the Windows 95 family the high word repeats major and minor
  uint32_t platform = 0;  // 1 = Windows 95 family, 2 = Windows NT
  std::string servicePack;
};

constexpr uint32_t kPlatformWin95 = 1;
constexpr uint32_t kPlatformNT = 2;

// E.g. "Windows XP Build 2600 (Service Pack 2)" or "Windows 98 SE Build 2222".
std::string WinVerText(const OsVersion& version);

// What the processor identification instruction reports, as far as the name needs it.
struct CpuId {
  std::string vendor;     // leaf 0: the 12 characters of EBX, EDX, ECX
  uint32_t leaf1Eax = 0;  // leaf 1 EAX: model bits 4-7, family 8-11, type 12-13
  uint32_t leaf2Edx = 0;  // leaf 2 EDX: its low byte is the cache descriptor
};

// The 12 vendor characters held in the leaf 0 registers, in EBX, EDX, ECX order.
std::string CpuVendor(uint32_t ebx, uint32_t edx, uint32_t ecx);

// The vendor text itself for any vendor but "GenuineIntel"; otherwise the name of the Intel
// family and model, or an empty text for a combination without a name.
std::string ProcessorName(const CpuId& cpu);

// Clock rate in whole MHz (rounded to nearest) of `ticks` time-stamp counts in one second.
std::string MegahertzText(uint64_t ticksPerSecond);

}  // namespace utils
