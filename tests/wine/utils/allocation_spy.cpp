// The allocation spy: a set of live blocks kept from the allocator's pre/post hooks.
#include "tests/wine/utils/allocation_spy.h"

namespace {

// Turns the byte-string cache off, so that every free really reaches the allocator.
void DisableByteStringCache() {
  // GetModuleHandleA only finds a module already loaded and never loads one, so when oleaut32 is
  // not in the process this returns without doing anything.
  HMODULE oleaut = GetModuleHandleA("oleaut32.dll");
  if (oleaut == nullptr) return;
  using NoCache = void(WINAPI*)();
  // SetOaNoCache is looked up by name and simply skipped when the export is absent, so the spy can
  // still register.
  if (auto disable = reinterpret_cast<NoCache>(
          reinterpret_cast<void*>(GetProcAddress(oleaut, "SetOaNoCache")))) {
    disable();
  }
}

}  // namespace

AllocationSpy::AllocationSpy() {
  DisableByteStringCache();
  // The result is kept so the destructor revokes only a spy that was registered, and so a test can
  // refuse to run unwatched through registered().
  registered_ = SUCCEEDED(CoRegisterMallocSpy(this));
}

AllocationSpy::~AllocationSpy() {
  if (registered_) CoRevokeMallocSpy();
}

size_t AllocationSpy::live() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_.size();
}

size_t AllocationSpy::strayFrees() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return strayFrees_;
}

HRESULT AllocationSpy::QueryInterface(REFIID iid, void** object) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMallocSpy)) {
    *object = static_cast<IMallocSpy*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

void* AllocationSpy::PostAlloc(void* actual) {
  if (actual != nullptr) {
    std::lock_guard<std::mutex> lock(mutex_);
    live_.insert(actual);
  }
  return actual;
}

void AllocationSpy::Forget(void* block) {
  if (block == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // A free or realloc of a block not in live_ is counted instead of ignored, so a second free of
  // the same block shows up as one stray free.
  if (live_.erase(block) == 0) ++strayFrees_;
}

void* AllocationSpy::PreFree(void* request, BOOL) {
  Forget(request);
  return request;
}

SIZE_T AllocationSpy::PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL) {
  // Realloc is treated as a free of the old block here plus an allocation of the block PostRealloc
  // returns, so a block that moves or stays put is counted once either way.
  Forget(request);
  *newRequest = request;
  return size;
}

void* AllocationSpy::PostRealloc(void* actual, BOOL) { return PostAlloc(actual); }
