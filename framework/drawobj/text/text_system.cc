/*
 * Builds and tears down the process-wide text objects and hands them out through plain getters.
 * TextStart stores the image font source, starts the font system, makes the queue, the surface
 * cache and the two glyph sources, then gives these to the thread as bare pointers. TextTerm
 * undoes this in the opposite order, thread first, because the thread works on the others. The
 * state's pointers are neither atomic nor locked, so start and stop must not overlap other use of
 * them.
 */
#include "framework/drawobj/text/text_system.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "framework/drawobj/font/image_font.h"
#include "framework/drawobj/font/vyr_font_system.h"
#include "framework/drawobj/font/vyr_rasterizer.h"
#include "framework/drawobj/text/glyph_metrics_cache.h"
#include "framework/drawobj/text/text_queue.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/drawobj/text/text_thread.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/thread/thread_options.h"
#include "platform/appmgr/tov_appmgr.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kConvertedPathSize = 256;
constexpr int32_t kTextThreadPriorityEntry = 2;

// The two locks live in static storage for the whole program: text objects
// are made before TextStart and may outlive TextTerm.
template <const char* kName>
RecursiveMutex& StaticLock() {
  // One static per instantiation, so each name gets a lock of its own.
  static RecursiveMutex lock(kName);
  return lock;
}
constexpr char kGraphicsLockName[] = "TovQelTextGraphicsMutex";
constexpr char kLayoutLockName[] = "TovQelTextLayoutMutex";

// Calls both accessors during static initialisation, so the locks exist by then at the latest and
// do not wait for the first text object.
struct TextLocksInitialiser {
  TextLocksInitialiser() {
    (void)StaticLock<kGraphicsLockName>();
    (void)StaticLock<kLayoutLockName>();
  }
};
TextLocksInitialiser g_text_locks_initialiser;

struct TextSystemState {
  String image_font_path;
  const void* image_font_data = nullptr;
  uint32_t image_font_size = 0;
  TextQueue* queue = nullptr;
  TextSurfaceCache* cache = nullptr;
  TextThread* thread = nullptr;
  FontRasterizer* rasterizer = nullptr;
  FontRasterizer* image_font = nullptr;
};

// Made on the first call and never deleted, so a getter called from a static destructor still
// finds it.
TextSystemState& State() {
  static TextSystemState* const state = new (std::nothrow) TextSystemState();
  return *state;
}

std::atomic<bool> g_fail_next_layout{false};
TextPathConverter g_convert_path = &tovAppMgrConvertPath;

}  // namespace

// Stores the bare pointer. A queue still installed when TextTerm runs is deleted there, so a
// caller that keeps ownership passes null first.
void SetTextQueueForTesting(TextQueue* queue) { State().queue = queue; }
void SetTextPathConverterForTesting(TextPathConverter converter) {
  g_convert_path = converter != nullptr ? converter : &tovAppMgrConvertPath;
}
void FailNextTextLayoutForTesting() { g_fail_next_layout.store(true); }
// Reads and clears in one atomic step, so one request fails one layout even when two threads ask
// at once.
bool TakeTextLayoutFailureForTesting() { return g_fail_next_layout.exchange(false); }

RecursiveMutex& GetTextGraphicsLock() { return StaticLock<kGraphicsLockName>(); }
RecursiveMutex& GetTextLayoutLock() { return StaticLock<kLayoutLockName>(); }
TextQueue* GetTextQueue() { return State().queue; }
TextSurfaceCache* GetTextSurfaceCache() { return State().cache; }
const String& GetImageFontPath() { return State().image_font_path; }
TextThread* GetTextThread() { return State().thread; }

FontRasterizer* CreateTextRasterizer() {
  GlobalPtr<VyrRasterizer> rasterizer = MakeGlobal<VyrRasterizer>();
  if (rasterizer == nullptr) return nullptr;
  // The cache owns the rasterizer once it exists.
  GlobalPtr<GlyphMetricsCache> cached = MakeGlobal<GlyphMetricsCache>(rasterizer.Get());
  // The GlobalPtr still holds the rasterizer here, so it is freed on this return.
  if (cached == nullptr) return nullptr;
  (void)rasterizer.Detach();
  return cached.Detach();
}

FontRasterizer* CreateEmojiFont() {
  const TextSystemState& state = State();
  // Data in memory wins over the path; TextStart stores a path even when data is given.
  if (state.image_font_data != nullptr) {
    GlobalPtr<ImageFont> made = MakeGlobal<ImageFont>(state.image_font_data, state.image_font_size);
    return made ? made.Detach() : nullptr;
  }
  if (!state.image_font_path.IsEmpty()) {
    GlobalPtr<ImageFont> made =
        MakeGlobal<ImageFont>(state.image_font_path.Data(), ImageFontLoad::kStream);
    return made ? made.Detach() : nullptr;
  }
  return nullptr;
}

int32_t TextStart(const TextStartParams& params) {
  TextSystemState& state = State();
  state.image_font_data = params.image_font_data;
  state.image_font_size = params.image_font_size;
  // An empty string is treated like null and selects the default path.
  if (params.image_font_path != nullptr && params.image_font_path[0] != '\0') {
    state.image_font_path.Assign(params.image_font_path);
  } else {
    char converted[kConvertedPathSize] = {};
    // Without a converted path there is no image font: pictograms then come
    // from the system fonts.
    if (g_convert_path(kDefaultImageFontPath, converted, kConvertedPathSize) < 0) {
      converted[0] = '\0';
    }
    // Ends the string inside the buffer whatever the converter wrote, so at most 255 characters
    // are kept.
    converted[kConvertedPathSize - 1] = '\0';
    state.image_font_path.Assign(converted);
  }

  VyrFontSystemParams fonts{};
  fonts.heap_size = params.font_heap_size;
  fonts.language = params.language;
  for (int32_t slot = 0; slot < kVyrSlotCount; ++slot) {
    fonts.memory_fonts[slot] = {params.font_memory[slot].data, params.font_memory[slot].size};
    fonts.paths[slot] = params.font_paths[slot];
  }
  // A failed font start shows as missing glyphs later.
  (void)VyrFontSystemInit(fonts);

  GlobalPtr<TextQueue> made_queue = MakeGlobal<TextQueue>();
  state.queue = made_queue ? made_queue.Detach() : nullptr;
  // A cache without a pool stays with its GlobalPtr, which deletes it, and state.cache becomes
  // null, so the start fails below.
  GlobalPtr<TextSurfaceCache> made_cache = MakeGlobal<TextSurfaceCache>(
      params.surface_memory, params.surface_memory_size, "TovQelTextSurfaceCache");
  // A cache whose pool found no room is no cache.
  state.cache = made_cache && made_cache->pool() != nullptr ? made_cache.Detach() : nullptr;
  state.rasterizer = CreateTextRasterizer();
  // Reads the data and path stored above. Null is accepted here, unlike for the rasterizer:
  // StartTextThread does not test it.
  state.image_font = CreateEmojiFont();

  int32_t rc = StartTextThread();
  if (state.queue == nullptr || state.cache == nullptr) rc = kTextErrorNoMemory;
  // A positive code from the thread start counts as success and is passed on to the caller.
  if (rc < 0) {
    tovKernelPrintf("[ERROR]TextStart: %08x\n", static_cast<uint32_t>(rc));
    TextTerm();
  }
  return rc;
}

int32_t StartTextThread() {
  TextSystemState& state = State();
  if (state.queue == nullptr || state.cache == nullptr || state.rasterizer == nullptr) {
    return kTextErrorNoMemory;
  }
  constexpr int32_t kIndex = 0;
  char name[32];
  // Gives "TovQelTextThread0", 17 characters and a terminator in a buffer of 32.
  std::snprintf(name, sizeof(name), "TovQelTextThread%d", kIndex);
  // This is the start priority; Run changes to kLoopPriority once the fonts are preloaded.
  const int32_t priority = GetDefaultThreadPriorities().entries[kTextThreadPriorityEntry];
  GlobalPtr<TextThread> made_thread = MakeGlobal<TextThread>(
      priority, name, state.queue, state.rasterizer, state.image_font, state.cache);
  state.thread = made_thread ? made_thread.Detach() : nullptr;
  int32_t rc = state.thread != nullptr ? state.thread->Start() : kTextErrorNoMemory;
  // Deletes a thread that did not start. When no thread object could be made, StopTextThread
  // returns at once.
  if (rc < 0) StopTextThread();
  return rc;
}

void StopTextThread() {
  TextSystemState& state = State();
  if (state.thread == nullptr) return;
  // The request must come before the wake-up: woken first, the thread could see no stop and go
  // back to waiting in Pop.
  state.thread->RequestStop();
  if (state.queue != nullptr) (void)state.queue->Wake();
  // A thread whose Start failed is not joined. Otherwise this lets a running pass finish, as Run
  // looks at the request between passes.
  if (state.thread->IsStarted()) state.thread->Join();
  delete state.thread;
  state.thread = nullptr;
}

void TextTerm() {
  TextSystemState& state = State();
  // The thread holds bare pointers to the four objects deleted next, so it has to be gone before
  // them.
  StopTextThread();
  delete state.image_font;
  state.image_font = nullptr;
  // Both glyph sources go before VyrFontSystemTerm, just as they were made after the font system's
  // init.
  delete state.rasterizer;
  state.rasterizer = nullptr;
  delete state.cache;
  state.cache = nullptr;
  delete state.queue;
  state.queue = nullptr;
  (void)VyrFontSystemTerm();
  // The pointer is dropped without a delete, since the data came in with the start parameters.
  state.image_font_data = nullptr;
  state.image_font_size = 0;
  state.image_font_path.Assign(static_cast<const char*>(nullptr));
}

void RegisterTextSeam() {
  TextSeam seam;
  seam.start = &TextStart;
  seam.term = &TextTerm;
  SetTextSeam(seam);
}

}  // namespace qel
