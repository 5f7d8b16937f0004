// Windows version names, processor names from identification registers, and MHz rounding.
#include "utils/system_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Majors and minors without a name of their own, such as 5.3, 4.0 and 10.0, fall back to "Windows
// NT major.minor", and a non-empty service pack is added in brackets.
TEST(WinVerText, NtFamily) {
  struct Case {
    uint32_t major, minor, build;
    const char* servicePack;
    const char* text;
  };
  const Case cases[] = {
      {5, 0, 2195, "", "Windows 2000 Build 2195"},
      {5, 1, 2600, "Service Pack 2", "Windows XP Build 2600 (Service Pack 2)"},
      {5, 2, 3790, "", "Windows Server 2003 family Build 3790"},
      {5, 3, 1, "", "Windows NT 5.3 Build 1"},
      {4, 0, 1381, "Service Pack 6", "Windows NT 4.0 Build 1381 (Service Pack 6)"},
      {10, 0, 19045, "", "Windows NT 10.0 Build 19045"},
  };
  for (const Case& c : cases) {
    utils::OsVersion v{c.major, c.minor, c.build, utils::kPlatformNT, c.servicePack};
    EXPECT_EQ(utils::WinVerText(v), c.text);
  }
}

TEST(WinVerText, Windows95FamilyKeepsLowBuildWord) {
  struct Case {
    uint32_t minor;
    const char* servicePack;
    const char* text;
  };
  // The service pack text picks a variant only as a whole match: "B" gives OSR2 but " B" does not,
  // and minor 3 has no name, giving "Windows4.3" with no space.
  const Case cases[] = {
      {0, "", "Windows 95 Build 950"},      {0, "B", "Windows 95 OSR2 Build 950"},
      {0, " B", "Windows 95 Build 950"},    {10, "", "Windows 98 Build 950"},
      {10, "A", "Windows 98 SE Build 950"}, {90, "A", "Windows ME Build 950"},
      {3, "", "Windows4.3 Build 950"},
  };
  for (const Case& c : cases) {
    // The high word carries major and minor on this family and must not show.
    uint32_t build = (4u << 24) | (c.minor << 16) | 950u;
    utils::OsVersion v{4, c.minor, build, utils::kPlatformWin95, c.servicePack};
    EXPECT_EQ(utils::WinVerText(v), c.text);
  }
  // 0x030B000B has the low word 0x000B, so the expected build is 11.
  utils::OsVersion win32s{3, 11, 0x030B000Bu, 0, ""};
  EXPECT_EQ(utils::WinVerText(win32s), "Windows3.11 Build 11")
      << "platform 0 takes the non-NT branch";
}

uint32_t Leaf1(uint32_t family, uint32_t model, uint32_t type) {
  // Type goes in from bit 12, family from bit 8 and model from bit 4, with 3 in the low nibble:
  // Leaf1(6, 1, 0) is 0x613.
  return (type << 12) | (family << 8) | (model << 4) | 0x3;
}

TEST(ProcessorName, IntelTable) {
  struct Case {
    uint32_t family, model, type, descriptor;
    const char* name;
  };
  // The descriptor byte tells the names of family 6 models 5, 7 and 8 apart. Combinations without
  // an entry give an empty name, family 6 models 0 and 15 name their number, and families with no
  // table give "Intel (Family f-m)".
  const Case cases[] = {
      {3, 0, 0, 0, "Intel386 DX"},
      {3, 2, 0, 0, "Intel386 SX/CX"},
      {3, 4, 0, 0, "Intel386 SL"},
      {3, 1, 0, 0, ""},
      {4, 0, 0, 0, "Intel486 DX"},
      {4, 1, 0, 0, "Intel486 DX"},
      {4, 2, 0, 0, "Intel486 SX"},
      {4, 3, 0, 0, "IntelDX2"},
      {4, 4, 0, 0, "Intel486 SL"},
      {4, 5, 0, 0, "IntelSX2"},
      {4, 7, 0, 0, "IntelDX2 Enhanced"},
      {4, 8, 0, 0, "IntelDX4"},
      {4, 6, 0, 0, ""},
      {5, 1, 0, 0, "Pentium"},
      {5, 2, 1, 0, "Pentium OverDrive"},
      {5, 3, 0, 0, "Intel486 Pentium OverDrive"},
      {5, 4, 0, 0, "Pentium MMX"},
      {5, 4, 2, 0, "Pentium MMX OverDrive"},
      {5, 0, 0, 0, ""},
      {6, 1, 0, 0, "Pentium Pro"},
      {6, 3, 0, 0, "Pentium II"},
      {6, 3, 1, 0, "Pentium II OverDrive"},
      {6, 5, 0, 0x40, "Celeron"},
      {6, 5, 0, 0x41, "Celeron/128"},
      {6, 5, 0, 0x83, "Pentium II"},
      {6, 5, 0, 0x44, "Pentium II Xeon"},
      {6, 5, 0, 0x85, "Pentium II Xeon"},
      {6, 5, 0, 0x46, ""},
      {6, 6, 0, 0, "Celeron"},
      {6, 7, 0, 0x40, "Celeron"},
      {6, 8, 0, 0x41, "Celeron/128"},
      {6, 7, 0, 0x42, "Pentium III"},
      {6, 8, 0, 0x82, "Pentium III"},
      {6, 8, 0, 0x45, "Pentium III Xeon"},
      {6, 7, 0, 0x84, "Pentium III Xeon"},
      {6, 7, 0, 0, ""},
      {6, 10, 0, 0, "Pentium III Xeon-A"},
      {6, 0, 0, 0, "Pentium Family (Model 0)"},
      {6, 15, 0, 0, "Pentium Family (Model 15)"},
      {15, 2, 0, 0, "Intel Pentium 4 (P4)"},
      {7, 0, 0, 0, "Intel (Family 7-0)"},
      {0, 12, 0, 0, "Intel (Family 0-12)"},
  };
  for (const Case& c : cases) {
    // Bits above the low descriptor byte and above the type field must not matter.
    utils::CpuId cpu{"GenuineIntel", Leaf1(c.family, c.model, c.type) | 0x0FFF0000u,
                     0x7A7A7A00u | c.descriptor};
    EXPECT_EQ(utils::ProcessorName(cpu), c.name)
        << c.family << "/" << c.model << "/" << c.type << "/" << c.descriptor;
  }
}

TEST(ProcessorName, OtherVendorsNameThemselves) {
  // "GenuineIntex" differs from "GenuineIntel" in its last letter, so it takes the other-vendor
  // path and names itself, whatever its leaf and descriptor say.
  for (const char* vendor : {"AuthenticAMD", "CyrixInstead", "CentaurHauls", "GenuineIntex"}) {
    EXPECT_EQ(utils::ProcessorName({vendor, Leaf1(6, 1, 0), 0x40}), vendor);
  }
}

TEST(CpuVendor, RegistersInEbxEdxEcxOrder) {
  uint32_t ebx, edx, ecx;
  // memcpy lays the four characters down in memory order, so the vendor text is the bytes of ebx,
  // then edx, then ecx, on any host byte order.
  std::memcpy(&ebx, "Genu", 4);
  std::memcpy(&edx, "ineI", 4);
  std::memcpy(&ecx, "ntel", 4);
  EXPECT_EQ(utils::CpuVendor(ebx, edx, ecx), "GenuineIntel");
}

TEST(MegahertzText, RoundsToNearest) {
  // Ticks are divided by one million with halves rounded up: 499999 gives 0 and 500000 gives 1.
  // Adding 500000 to the largest uint64_t value would wrap, yet it must still round up to
  // 18446744073710.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0"},
      {499999, "0"},
      {500000, "1"},
      {2399499999ull, "2399"},
      {2399500000ull, "2400"},
      {18446744073709551615ull, "18446744073710"},
  };
  for (auto [ticks, text] : cases) EXPECT_EQ(utils::MegahertzText(ticks), text) << ticks;
}

}  // namespace
