// TextThread: the one thread that runs layout passes, taking layouts from
// the text queue until a stop is requested. None of its pointers is owned.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/thread/thread.h"

namespace qel {

class FontRasterizer;
class TextQueue;
class TextSurfaceCache;

class TextThread final : public Thread, public GlobalHeapObject {
 public:
  // The priority the loop runs at once the fonts are preloaded.
  static constexpr int32_t kLoopPriority = 0x100000F6;
  static constexpr uint32_t kStackSize = 8192;

  TextThread(int32_t priority, const char* name, TextQueue* queue, FontRasterizer* rasterizer,
             FontRasterizer* image_font, TextSurfaceCache* cache);
  ~TextThread() override;

  uint32_t Run() override;

  // How many passes the thread has run, for tests.
  uint32_t pass_count() const { return pass_count_.load(); }

 private:
  TextQueue* queue_;
  FontRasterizer* rasterizer_;
  FontRasterizer* image_font_;
  TextSurfaceCache* cache_;
  std::atomic<uint32_t> pass_count_{0};
};

}  // namespace qel
