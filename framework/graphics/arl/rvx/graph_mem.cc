/*
 * Allocates GPU-visible memory blocks and keeps a record of each in one doubly linked list, so
 * that a base address alone is enough to undo an allocation. Alloc gets the block, maps it and
 * appends the record; Free finds the record and reverses those steps. Init and Term go through the
 * same two calls for the two heap blocks, and all of it shares the single state object that State
 * returns.
 */
#include "framework/graphics/arl/rvx/graph_mem.h"

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/runtime/string/string.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {
namespace {

struct GraphMemRecord : GlobalHeapObject {
  void* base = nullptr;
  String name;
  int32_t block_id = 0;
  // Kept because each mapping kind has its own unmap call.
  int32_t mapping_kind = 0;
  GraphMemRecord* next = nullptr;
  GraphMemRecord* previous = nullptr;
};

struct GraphMemState {
  Mutex mutex{"TovQelGraphMem"};
  GraphMemRecord* head = nullptr;
  GraphMemRecord* tail = nullptr;
  uint32_t count = 0;
  uint32_t system_flag = 0;
  void* system_base = nullptr;
  void* video_base = nullptr;
  SharedRef<GraphMemHeap> system_heap;
  SharedRef<GraphMemHeap> video_heap;
};

// Built on first use, never destroyed: blocks may still be freed while the
// process exits.
GraphMemState& State() {
  static GraphMemState* const state = new GraphMemState();
  return *state;
}

constexpr uint32_t kTypeByKind[2] = {kGraphMemTypeSystem, kGraphMemTypeVideo};

void Unmap(GpuDevice& gpu, int32_t mapping_kind, void* base) {
  switch (mapping_kind) {
    case kGraphMemMapPlain:
      (void)gpu.UnmapMemory(base);
      break;
    case kGraphMemMapVertexUsse:
      (void)gpu.UnmapMemoryD(base);
      break;
    case kGraphMemMapFragmentUsse:
      (void)gpu.UnmapMemoryE(base);
      break;
    // Such a block was never mapped, so there is nothing to undo.
    default:
      break;
  }
}

void BuildHeap(int32_t kind, uint32_t size, const char* name, void** base,
               SharedRef<GraphMemHeap>* heap) {
  *base = GraphMem::Alloc(kind, size, name, nullptr);
  // A zero size also ends here, with the heap left null as Init set it. If the block exists but
  // the heap object cannot be made, the base stays stored and Term still frees the block.
  if (*base == nullptr) return;
  MustTest<SharedRef<GraphMemHeap>> made_heap = MakeShared<GraphMemHeap>(*base, size, name);
  *heap = made_heap ? made_heap.Take() : nullptr;
}

}  // namespace

void* GraphMem::Alloc(int32_t kind, uint32_t size, const char* name, GraphMemOptions* options) {
  if (size == 0) return nullptr;
  GraphMemState& state = State();
  ScopedLock<Mutex> lock(state.mutex);
  // Any kind other than 1 takes the system type, which keeps the index inside the table.
  uint32_t type = kTypeByKind[kind == 1 ? 1 : 0];
  if (options != nullptr) {
    if (options->type_selector == 1) type = kGraphMemTypeSelector1;
    if (options->type_selector == 2) type = kGraphMemTypeSelector2;
  }
  const uint32_t rounding = type == kGraphMemTypeVideo ? 262144 : 4096;
  // Sizes this close to the top would wrap to 0 when rounded up. Otherwise 5000 bytes become 8192,
  // and 300000 bytes of the video type become 524288.
  if (size > UINT32_MAX - (rounding - 1)) return nullptr;
  const uint32_t rounded = (size + rounding - 1) & ~(rounding - 1);
  // Applied after the selectors, so for kind 0 the flag wins over them as well; the rounding stays
  // 4096.
  if (state.system_flag == 1 && kind == 0) type = kGraphMemTypeSystemFlag;

  GpuDevice& gpu = Gpu();
  SysmemBlockOptions block_options;
  block_options.attribute = options != nullptr ? options->block_option : 0;
  const int32_t block_id = gpu.SysmemAllocBlock(name, type, rounded, &block_options);
  if (block_id < 0) return nullptr;
  void* base = nullptr;
  if (gpu.SysmemGetBlockBase(block_id, &base) != 0) {
    (void)gpu.SysmemFreeBlock(block_id);
    return nullptr;
  }
  const int32_t mapping_kind = options != nullptr ? options->mapping_kind : kGraphMemMapPlain;
  uint32_t offset = 0;
  int32_t mapped = 0;
  switch (mapping_kind) {
    case kGraphMemMapPlain:
      mapped = gpu.MapMemory(base, rounded, options != nullptr ? options->mapping_attribute : 3);
      break;
    case kGraphMemMapVertexUsse:
      mapped = gpu.MapMemoryE(base, rounded, &offset);
      break;
    case kGraphMemMapFragmentUsse:
      mapped = gpu.MapMemoryD(base, rounded, &offset);
      break;
    // mapped stays 0, so an unmapped block counts as a success and is listed like the others.
    default:
      break;
  }
  if (mapped != 0) {
    (void)gpu.SysmemFreeBlock(block_id);
    return nullptr;
  }
  GlobalPtr<GraphMemRecord> made = MakeGlobal<GraphMemRecord>();
  if (made == nullptr) {
    // Nothing may be left behind that the list does not know.
    Unmap(gpu, mapping_kind, base);
    (void)gpu.SysmemFreeBlock(block_id);
    return nullptr;
  }
  GraphMemRecord* record = made.Detach();
  if (options != nullptr) options->out_offset = offset;
  record->base = base;
  record->name = String(name);
  record->block_id = block_id;
  record->mapping_kind = mapping_kind;
  record->previous = state.tail;
  if (state.tail != nullptr) {
    state.tail->next = record;
  } else {
    state.head = record;
  }
  state.tail = record;
  ++state.count;
  return base;
}

void GraphMem::Free(int32_t /*kind*/, void* base) {
  GraphMemState& state = State();
  ScopedLock<Mutex> lock(state.mutex);
  // Term passes null for a heap whose block could not be had.
  if (base == nullptr) return;
  GraphMemRecord* record = state.head;
  while (record != nullptr && record->base != base) record = record->next;
  // Only the exact address that Alloc returned matches, not one inside the block.
  if (record == nullptr) return;
  GpuDevice& gpu = Gpu();
  Unmap(gpu, record->mapping_kind, base);
  (void)gpu.SysmemFreeBlock(record->block_id);
  (record->previous != nullptr ? record->previous->next : state.head) = record->next;
  (record->next != nullptr ? record->next->previous : state.tail) = record->previous;
  --state.count;
  delete record;
}

void GraphMem::Init(uint32_t system_heap_size, uint32_t video_heap_size, bool system_flag) {
  GraphMemState& state = State();
  // Alloc reads the flag, so it has to be set before the system heap's block is requested.
  state.system_flag = system_flag ? 1 : 0;
  state.system_heap = nullptr;
  state.video_heap = nullptr;
  BuildHeap(0, system_heap_size, kSystemHeapName, &state.system_base, &state.system_heap);
  BuildHeap(1, video_heap_size, kVideoHeapName, &state.video_base, &state.video_heap);
}

void GraphMem::Term() {
  GraphMemState& state = State();
  // The heap lies over the block, so its reference goes before the memory does.
  state.system_heap = nullptr;
  Free(0, state.system_base);
  state.video_heap = nullptr;
  Free(1, state.video_base);
  state.system_base = nullptr;
  state.video_base = nullptr;
  state.system_flag = 0;
}

WeakRef<GraphMemHeap> GraphMem::GetSystemHeap() { return WeakRef<GraphMemHeap>(State().system_heap); }
WeakRef<GraphMemHeap> GraphMem::GetVideoHeap() { return WeakRef<GraphMemHeap>(State().video_heap); }

size_t GraphMem::ListedBlocksForTesting() {
  GraphMemState& state = State();
  ScopedLock<Mutex> lock(state.mutex);
  return state.count;
}

}  // namespace qel
