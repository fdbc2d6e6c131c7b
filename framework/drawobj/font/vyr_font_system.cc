/*
 * Builds and tears down the one shared font state: a private heap, a glyph cache living in that
 * heap, and the font library, which allocates from the heap and renders through the cache. When
 * the heap is full, the library's allocation callbacks flush the cache and try once more. Start-up
 * goes heap, cache, library, then font slots, and shut-down goes the other way, because the later
 * parts hold memory of the earlier ones. A failing step goes through Fail, which tears down
 * whatever exists.
 */
#include "framework/drawobj/font/vyr_font_system.h"

#include <atomic>
#include <cstring>

#include "framework/drawobj/font/vyr_glyph_cache.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/graphics/surface/surface_clut.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/sync/mutex.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int32_t kRunModeHeavy = 5;
// A point is 1/72 inch, so at this resolution one point is one pixel.
constexpr float kDotsPerInch = 72.0f;
constexpr char kHeapName[] = "TovQelFontRasterizerVyrHeap";

std::atomic<VyrRunModeHook> g_run_mode_hook{nullptr};
std::atomic<uint32_t> g_flush_retries{0};

HeapAllocator* Heap() { return GetVyrFontSystem().heap; }

// The glyph cache's own blocks: no retry, so that a flush never runs inside
// a cache operation.
void* CacheAlloc(size_t size) { return Heap() != nullptr ? Heap()->Alloc(size) : nullptr; }
void CacheFree(void* pointer) {
  if (Heap() != nullptr && pointer != nullptr) Heap()->Free(pointer);
}
void CacheCopy(void* destination, const void* source, size_t size) {
  std::memcpy(destination, source, size);
}

void FlushGlyphCache() {
  // The flush is forced because the library may allocate in the middle of a glyph request, while
  // the cache is locked; an unforced flush would be refused then.
  if (VyrGlyphCache* cache = GetVyrFontSystem().glyph_cache) (void)cache->Flush(true);
}

void FlushForRetry() {
  g_flush_retries.fetch_add(1, std::memory_order_relaxed);
  FlushGlyphCache();
}

// The library's memory: when the heap is full, the glyph cache gives its
// blocks back and the request is tried once more.
void* VyrHeapAlloc(uintptr_t, size_t size) {
  HeapAllocator* heap = Heap();
  if (heap == nullptr) return nullptr;
  void* block = heap->Alloc(size);
  // The flush also empties the entry of a request in progress. Its later stores are refused, so
  // that glyph is drawn but not cached.
  if (block == nullptr) {
    FlushForRetry();
    block = heap->Alloc(size);
  }
  return block;
}

void* VyrHeapRealloc(uintptr_t, void* pointer, size_t size) {
  HeapAllocator* heap = Heap();
  if (heap == nullptr) return nullptr;
  void* block = heap->Realloc(pointer, size);
  if (block == nullptr) {
    FlushForRetry();
    // The same pointer is passed again, which relies on a failed Realloc leaving the old block in
    // place.
    block = heap->Realloc(pointer, size);
  }
  return block;
}

void VyrHeapFree(uintptr_t, void* pointer) {
  if (Heap() != nullptr && pointer != nullptr) Heap()->Free(pointer);
}

int32_t Fail(const char* step, int32_t code) {
  tovKernelPrintf("[ERROR]VyrFontSystemInit: %s: %08x\n", step, static_cast<uint32_t>(code));
  (void)VyrFontSystemTerm();
  return code;
}

}  // namespace

VyrFontSystem& GetVyrFontSystem() {
  static auto* system = new VyrFontSystem();  // lives to the end of the process
  return *system;
}

Mutex& GetVyrFontMutex() {
  static auto* mutex = new Mutex("TovQelFontRasterizerVyrMutex");
  return *mutex;
}

void SetVyrRunModeHook(VyrRunModeHook hook) { g_run_mode_hook.store(hook); }

uint32_t VyrHeapRetryCountForTesting() { return g_flush_retries.load(); }

int32_t GetVyrRunMode() {
  // The hook is read once, so the null test and the call use the same pointer even if it is
  // replaced in between.
  const VyrRunModeHook hook = g_run_mode_hook.load();
  return hook != nullptr ? hook() : 0;
}

int32_t VyrFontSystemInit(const VyrFontSystemParams& params) {
  VyrFontSystem& system = GetVyrFontSystem();
  const bool heavy = GetVyrRunMode() == kRunModeHeavy;
  const HeapAllocatorOptions options{{0, 0}, 1, 1, heavy ? 1 : 0};
  const uint32_t heap_size = params.heap_size != 0 ? params.heap_size : kVyrDefaultHeapSize;
  system.heap = new HeapAllocator(nullptr, heap_size, kHeapName, &options);
  if (system.heap == nullptr || !system.heap->HasCore()) return Fail("heap", kTextErrorNoMemory);

  // The cache must exist before the library is opened, because its operation table is among the
  // library's parameters.
  system.glyph_cache =
      VyrGlyphCache::Create(&CacheAlloc, &CacheFree, &CacheCopy, kVyrGlyphCacheEntries);
  if (system.glyph_cache == nullptr) return Fail("glyph cache", kTextErrorNoMemory);

  const SysFontLibraryParams library_params{0,           kVyrHandleCount, system.glyph_cache->ops(),
                                            0,           &VyrHeapAlloc,   &VyrHeapRealloc,
                                            &VyrHeapFree};
  int32_t code = 0;
  {
    ScopedLock<Mutex> lock(GetVyrFontMutex());
    system.library = SysFontOpenLibrary(&library_params, &code);
    if (system.library == nullptr) return Fail("library", code < 0 ? code : kTextErrorNoMemory);
    code = SysFontSetResolution(system.library, kDotsPerInch, kDotsPerInch);
  }
  if (code < 0) return Fail("resolution", code);

  system.language = params.language;
  system.instances.clear();
  FlushGlyphCache();
  for (int32_t k = 0; k < kVyrSlotCount; ++k) {
    VyrFontSlot& slot = system.slots[k];
    slot.memory_font = params.memory_fonts[k].data;
    // A size given without data is dropped, so an empty slot always has size 0.
    slot.memory_size = slot.memory_font != nullptr ? params.memory_fonts[k].size : 0;
    slot.path.Assign(params.paths[k]);
  }
  {
    ScopedLock<Mutex> lock(GetVyrFontMutex());
    VyrFontSlot& japanese = system.slots[kVyrSlotJapanese];
    if (japanese.memory_font == nullptr && japanese.path.IsEmpty()) {
      japanese.default_handle = SysFontOpenDefaultJapanese(system.library, &code);
      // A missing handle counts as a failure even when the library reported no error code.
      if (japanese.default_handle == nullptr) code = code < 0 ? code : kTextErrorUnavailable;
    }
    VyrFontSlot& latin = system.slots[kVyrSlotLatin];
    // After a failure with the Japanese font this is skipped, so the first error is the one
    // returned.
    if (code >= 0 && latin.memory_font == nullptr && latin.path.IsEmpty()) {
      latin.default_handle = SysFontOpenDefaultLatin(system.library, &code);
      if (latin.default_handle == nullptr) code = code < 0 ? code : kTextErrorUnavailable;
    }
  }
  if (code < 0) return Fail("default fonts", code);

  for (int32_t k = 0; k < kVyrSlotCount; ++k) {
    VyrFontSlot& slot = system.slots[k];
    const bool chinese = k == kVyrSlotChinese;
    // Index 0 is regular text and 1 is bold. In run mode 5 the slots other than Chinese use 5
    // percent for both, so their regular text is as heavy as their bold.
    slot.embolden[0] = (!chinese && heavy) ? 5.0f : 0.0f;
    slot.embolden[1] = chinese ? 3.0f : 5.0f;
    slot.skew[0] = 0.0f;
    slot.skew[1] = 15.0f;
  }
  return kTextOk;
}

int32_t VyrFontSystemTerm() {
  VyrFontSystem& system = GetVyrFontSystem();
  {
    ScopedLock<Mutex> lock(GetVyrFontMutex());
    // Dropping the references here lets instances close their handles while the library is still
    // open.
    system.instances.clear();
    for (VyrFontSlot& slot : system.slots) {
      slot.memory_font = nullptr;
      slot.memory_size = 0;
      // The cast tells the compiler which Assign overload a null is meant for.
      slot.path.Assign(static_cast<const char*>(nullptr));
      if (slot.default_handle != nullptr) (void)SysFontClose(slot.default_handle);
      slot.default_handle = nullptr;
    }
    if (system.shared_palette != nullptr) system.shared_palette->Release();
    system.shared_palette = nullptr;
    if (system.library != nullptr) (void)SysFontCloseLibrary(system.library);
    system.library = nullptr;
  }
  // The cache goes after the library, which was using its operations, and before the heap, because
  // CacheFree returns its blocks there.
  if (system.glyph_cache != nullptr) VyrGlyphCache::Destroy(system.glyph_cache);
  system.glyph_cache = nullptr;
  // Deleting a null heap does nothing, so this also works when start-up failed at its first step.
  delete system.heap;
  system.heap = nullptr;
  return kTextOk;
}

}  // namespace qel
