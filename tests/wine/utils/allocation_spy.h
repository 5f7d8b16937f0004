// Watches the COM task allocator, which byte strings come from, so a test can see that a call
// freed every text it was handed and allocated exactly the texts it returned.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstddef>
#include <mutex>
#include <set>

// Registered for the lifetime of the object. Byte strings go through the task allocator only
// while the system's byte-string cache is off, which the constructor arranges.
class AllocationSpy : public IMallocSpy {
 public:
  AllocationSpy();
  ~AllocationSpy();
  AllocationSpy(const AllocationSpy&) = delete;
  AllocationSpy& operator=(const AllocationSpy&) = delete;

  bool registered() const { return registered_; }
  // Blocks allocated since registration and not freed yet.
  size_t live() const;
  // Frees of blocks that were not live: double frees, or frees of foreign pointers.
  size_t strayFrees() const;

  // IUnknown (the spy lives on the stack of a test; reference counts are not needed).
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // IMallocSpy
  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T request) override { return request; }
  void* STDMETHODCALLTYPE PostAlloc(void* actual) override;
  void* STDMETHODCALLTYPE PreFree(void* request, BOOL spied) override;
  void STDMETHODCALLTYPE PostFree(BOOL) override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T size, void** newRequest,
                                      BOOL spied) override;
  void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL spied) override;
  void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL) override { return actual; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}

 private:
  void Forget(void* block);

  mutable std::mutex mutex_;
  std::set<void*> live_;
  size_t strayFrees_ = 0;
  bool registered_ = false;
};
