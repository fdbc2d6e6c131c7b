// The framework's global heap "TovQelGlobalHeap" and its plain front-ends.
//
// GlobalFree returns a block from any heap to the heap that made it: every
// block carries its owner in its footer (see heap_allocator.h).
//
// The global heap is built by a static initialiser that runs before every
// other initialiser of the program (and on first use, should anything ask
// earlier), and destroyed by an exit action when the process ends. Once it
// is gone, GlobalAlloc answers null and GlobalFree ignores what it is given:
// the memory goes with the process.
//
// The global heap serves its small blocks through per-thread caches (see
// heap_allocator.h); its GetFreeSize drains them first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "framework/runtime/forward.h"
#include "framework/runtime/heap/global_ptr.h"

namespace qel {

class GlobalHeap {
 public:
  static constexpr uint32_t kSize = 0xA00000;  // 10 MiB
  static constexpr const char* kName = "TovQelGlobalHeap";

  // Builds the global heap (once; later calls do nothing) and registers the
  // exit action that destroys it.
  static void Init();
};

void* GlobalAlloc(size_t size);
void* GlobalMemalign(size_t alignment, size_t size);
void* GlobalRealloc(void* block, size_t size);
void* GlobalCalloc(size_t count, size_t size);
// Null is ignored. A block goes to the heap its footer names; a block that
// names no live heap is reported through the abort hook and left alone.
void GlobalFree(void* block);
// The global heap, or null once the process has destroyed it.
HeapAllocator* GetGlobalHeap();

void MemCopy(void* destination, const void* source, size_t count);
void MemFill(void* destination, int value, size_t count);

// Base for framework classes whose objects live on the global heap: their
// allocation goes to GlobalAlloc and GlobalFree. Objects are made only by
// MakeGlobal (global_ptr.h), which answers an empty result when the heap is
// exhausted; operator new is private, so a bare new-expression does not
// compile. The destructor is protected and not virtual: an object is
// deleted as its own class (or through a base with a virtual destructor),
// never as a GlobalHeapObject.
struct GlobalHeapObject {
  static void operator delete(void* block) noexcept;
  static void* operator new[](size_t size) = delete;
  static void operator delete[](void* block) = delete;

 protected:
  ~GlobalHeapObject() = default;

 private:
  friend class GlobalHeapAccess;

  // Yields null (and the new-expression builds nothing) when the heap is
  // exhausted.
  static void* operator new(size_t size) noexcept;
};

// The new-expression behind MakeGlobal. A class made only through its own
// Create keeps its constructors private and names this class its friend
// (`friend class GlobalHeapAccess;`), so that MakeGlobal reaches them.
class GlobalHeapAccess {
 private:
  template <typename T, typename... Args>
  friend GlobalPtr<T> MakeGlobal(Args&&... args);

  template <typename T, typename... Args>
  static T* New(Args&&... args) {
    return new T(std::forward<Args>(args)...);
  }
};

template <typename T, typename... Args>
GlobalPtr<T> MakeGlobal(Args&&... args) {
  static_assert(std::is_base_of_v<GlobalHeapObject, T>,
                "MakeGlobal makes objects of GlobalHeapObject classes");
  return GlobalPtr<T>(std::unique_ptr<T>(GlobalHeapAccess::New<T>(std::forward<Args>(args)...)));
}

}  // namespace qel
