// Graphics memory: named platform memory blocks that the GPU can see.
//
// GraphMem::Alloc takes a block of a memory kind (0 system, 1 video), rounds
// its size (256 KiB for the video type, else 4096 bytes), maps it for the GPU
// in one of three ways or not at all, and lists it; GraphMem::Free unmaps and
// frees the listed block of a base address. On top, GraphMem::Init lays two
// heaps over two large blocks ("TovQelGraphMemSystem", "TovQelGraphMemVideo")
// from which the GPU context serves its "default" buffer allocator. Every
// failure of Alloc answers null and leaves nothing behind; Free of an address
// that is not listed does nothing. Alloc and Free hold the lock
// "TovQelGraphMem" across their platform calls, so any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

inline constexpr uint32_t kGraphMemTypeSystem = 0x0C208060;
inline constexpr uint32_t kGraphMemTypeVideo = 0x09408060;
inline constexpr uint32_t kGraphMemTypeSelector1 = 0x0CF08060;
inline constexpr uint32_t kGraphMemTypeSelector2 = 0x0D808060;
// Kind-0 blocks while the system flag is set.
inline constexpr uint32_t kGraphMemTypeSystemFlag = 0x0E208050;

inline constexpr int32_t kGraphMemMapPlain = 0;
inline constexpr int32_t kGraphMemMapVertexUsse = 1;
inline constexpr int32_t kGraphMemMapFragmentUsse = 2;
inline constexpr int32_t kGraphMemNotMapped = -1;

// Five words; a null pointer means every default.
struct GraphMemOptions {
  int32_t type_selector = 0;   // 0 the kind's type, 1 and 2 the selector types
  uint32_t block_option = 0;   // the block allocation's fourth argument
  int32_t mapping_kind = kGraphMemMapPlain;  // below 0 or above 2: not mapped
  uint32_t mapping_attribute = 3;            // of the plain mapping
  uint32_t out_offset = 0;     // written: the USSE offset (0 for other mappings)
};

// A heap over a block that GraphMem owns: the heap never frees the block.
class GraphMemHeap final : public HeapAllocator, public GlobalHeapObject {
 public:
  using HeapAllocator::HeapAllocator;
  using GlobalHeapObject::operator delete;
  ~GraphMemHeap() override = default;
};

class GraphMem {
 public:
  static constexpr const char* kSystemHeapName = "TovQelGraphMemSystem";
  static constexpr const char* kVideoHeapName = "TovQelGraphMemVideo";

  [[nodiscard]] static void* Alloc(int32_t kind, uint32_t size, const char* name,
                                   GraphMemOptions* options);
  // The kind is not used: the listed record of the base decides.
  static void Free(int32_t kind, void* base);
  // Called once by graphics start-up; a zero size or a block that cannot be
  // had leaves that heap empty.
  static void Init(uint32_t system_heap_size, uint32_t video_heap_size, bool system_flag);
  static void Term();
  static WeakRef<GraphMemHeap> GetSystemHeap();
  static WeakRef<GraphMemHeap> GetVideoHeap();

  // Tests: the number of listed blocks.
  static size_t ListedBlocksForTesting();
};

}  // namespace qel
