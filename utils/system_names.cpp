// Names of the Windows version and of the processor, and the MHz text, from raw system values.
#include "utils/system_names.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace utils {
namespace {

// Concatenation by appending; "literal" + std::string trips a false -Wrestrict in GCC 12 on i686.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

// Joins two numbers with a dot, so major 4 and minor 10 give "4.10".
std::string Dotted(uint32_t major, uint32_t minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

// Only major version 5 has names of its own. Any other version falls back to the dotted number, so
// 6.0 gives "Windows NT 6.0" and 5.3 gives "Windows NT 5.3".
std::string NtName(const OsVersion& v) {
  if (v.major == 5) {
    switch (v.minor) {
      case 0: return "Windows 2000";
      case 1: return "Windows XP";
      case 2: return "Windows Server 2003 family";
    }
  }
  return "Windows NT " + Dotted(v.major, v.minor);
}

std::string Win95FamilyName(const OsVersion& v) {
  switch (v.minor) {
    // The service pack text must match exactly. "B" marks OSR2 on 4.0, and "A" marks the second
    // edition on 4.10.
    case 0: return v.servicePack == "B" ? "Windows 95 OSR2" : "Windows 95";
    case 10: return v.servicePack == "A" ? "Windows 98 SE" : "Windows 98";
    case 90: return "Windows ME";
  }
  return "Windows" + Dotted(v.major, v.minor);
}

// A linear search through a short literal list.
bool OneOf(uint32_t value, std::initializer_list<uint32_t> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// Family 6 models 5, 7 and 8 are told apart by the cache descriptor: Celeron without or with
// 128 KB of second-level cache, or the full-size part or its Xeon.
std::string ByCacheDescriptor(uint32_t descriptor, const char* full, const char* xeon) {
  // Any descriptor outside these ten values gives an empty text, which ProcessorName passes on as
  // the name.
  if (descriptor == 0x40) return "Celeron";
  if (descriptor == 0x41) return "Celeron/128";
  if (OneOf(descriptor, {0x42, 0x43, 0x82, 0x83})) return full;
  if (OneOf(descriptor, {0x44, 0x45, 0x84, 0x85})) return xeon;
  return "";
}

std::string IntelName(uint32_t family, uint32_t model, uint32_t type, uint32_t descriptor) {
  switch (family) {
    // Unknown models of families 3, 4 and 5 give an empty text. Unknown models of family 6 and
    // unknown families get a generic name that includes the numbers.
    case 3:
      if (model == 0) return "Intel386 DX";
      if (model == 2) return "Intel386 SX/CX";
      if (model == 4) return "Intel386 SL";
      return "";
    case 4:
      switch (model) {
        case 0:
        case 1: return "Intel486 DX";
        case 2: return "Intel486 SX";
        case 3: return "IntelDX2";
        case 4: return "Intel486 SL";
        case 5: return "IntelSX2";
        case 7: return "IntelDX2 Enhanced";
        case 8: return "IntelDX4";
      }
      return "";
    case 5:
      if (model == 1 || model == 2) return type == 0 ? "Pentium" : "Pentium OverDrive";
      if (model == 3) return "Intel486 Pentium OverDrive";
      if (model == 4) return type == 0 ? "Pentium MMX" : "Pentium MMX OverDrive";
      return "";
    case 6:
      switch (model) {
        case 1: return "Pentium Pro";
        case 3: return type == 0 ? "Pentium II" : "Pentium II OverDrive";
        case 5: return ByCacheDescriptor(descriptor, "Pentium II", "Pentium II Xeon");
        case 6: return "Celeron";
        case 7:
        case 8: return ByCacheDescriptor(descriptor, "Pentium III", "Pentium III Xeon");
        case 10: return "Pentium III Xeon-A";
      }
      // For example, model 9 gives "Pentium Family (Model 9)".
      return Joined({"Pentium Family (Model ", std::to_string(model), ")"});
    case 15: return "Intel Pentium 4 (P4)";
  }
  // For example, family 7 model 2 gives "Intel (Family 7-2)".
  return Joined({"Intel (Family ", std::to_string(family), "-", std::to_string(model), ")"});
}

}  // namespace

std::string WinVerText(const OsVersion& version) {
  if (version.platform == kPlatformNT) {
    std::string text = NtName(version) + " Build " + std::to_string(version.build);
    if (!version.servicePack.empty()) text += " (" + version.servicePack + ")";
    return text;
  }
  // Masks the build to its low word, so 0x040A08AE becomes 2222.
  return Win95FamilyName(version) + " Build " + std::to_string(version.build & 0xFFFF);
}

std::string CpuVendor(uint32_t ebx, uint32_t edx, uint32_t ecx) {
  char text[12];
  // The register bytes are copied in memory order, so on x86 the low byte of each register comes
  // first. The text is exactly 12 characters with no terminator.
  std::memcpy(text, &ebx, 4);
  std::memcpy(text + 4, &edx, 4);
  std::memcpy(text + 8, &ecx, 4);
  return std::string(text, sizeof text);
}

std::string ProcessorName(const CpuId& cpu) {
  if (cpu.vendor != "GenuineIntel") return cpu.vendor;
  // For example, leaf1Eax 0x0673 gives model 7, family 6 and type 0, which leads to the Pentium
  // III choice by cache descriptor.
  uint32_t model = (cpu.leaf1Eax >> 4) & 0xF;
  uint32_t family = (cpu.leaf1Eax >> 8) & 0xF;
  uint32_t type = (cpu.leaf1Eax >> 12) & 0x3;
  return IntelName(family, model, type, cpu.leaf2Edx & 0xFF);
}

std::string MegahertzText(uint64_t ticksPerSecond) {
  // Rounds half up: 233,500,000 ticks give "234", and 233,499,999 give "233".
  return std::to_string(ticksPerSecond / 1000000 + (ticksPerSecond % 1000000 >= 500000 ? 1 : 0));
}

}  // namespace utils
