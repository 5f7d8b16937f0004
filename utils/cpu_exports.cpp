// The processor exports of UTILS.DLL: its name from the identification instruction and its
// clock rate from the time-stamp counter over one second of the millisecond tick.
#include <cpuid.h>
#include <x86intrin.h>

#include "common/byte_string.h"
#include "utils/system_names.h"
#include "utils/utils_api.h"

namespace {

utils::CpuId ReadCpuId() {
  utils::CpuId cpu;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return cpu;
  unsigned maxLeaf = eax;
  cpu.vendor = utils::CpuVendor(ebx, edx, ecx);
  if (maxLeaf >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) cpu.leaf1Eax = eax;
  if (maxLeaf >= 2 && __get_cpuid(2, &eax, &ebx, &ecx, &edx)) cpu.leaf2Edx = edx;
  return cpu;
}

// Waits until the tick count reaches `target` (or passes it), returning the value seen.
DWORD WaitForTick(DWORD(WINAPI* tickCount)(), DWORD target) {
  DWORD now;
  do {
    now = tickCount();
  } while (static_cast<LONG>(now - target) < 0);
  return now;
}

}  // namespace

extern "C" {

BSTR WINAPI CPUSpeed(void) {
  using TickCount = DWORD(WINAPI*)();
  HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
  auto tickCount = kernel == nullptr ? nullptr
                                     : reinterpret_cast<TickCount>(reinterpret_cast<void*>(
                                           GetProcAddress(kernel, "GetTickCount")));
  if (tickCount == nullptr) return vorlan::NewByteString("ERROR!");

  // Realtime priority keeps the scheduler from stretching the measured second; the caller's
  // own priority class is put back afterwards.
  HANDLE self = GetCurrentProcess();
  DWORD previousClass = GetPriorityClass(self);
  SetPriorityClass(self, REALTIME_PRIORITY_CLASS);
  DWORD start = WaitForTick(tickCount, tickCount() + 1);
  unsigned long long first = __rdtsc();
  WaitForTick(tickCount, start + 1000);
  unsigned long long second = __rdtsc();
  if (previousClass != 0) SetPriorityClass(self, previousClass);

  return vorlan::NewByteString(utils::MegahertzText(second - first));
}

BSTR WINAPI Processor(void) { return vorlan::NewByteString(utils::ProcessorName(ReadCpuId())); }

}  // extern "C"
