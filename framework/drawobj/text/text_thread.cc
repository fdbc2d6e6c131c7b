#include "framework/drawobj/text/text_thread.h"

#include "framework/drawobj/font/font_rasterizer.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_queue.h"

namespace qel {

TextThread::TextThread(int32_t priority, const char* name, TextQueue* queue,
                       FontRasterizer* rasterizer, FontRasterizer* image_font,
                       TextSurfaceCache* cache)
    : Thread(priority, kStackSize, name),
      queue_(queue),
      rasterizer_(rasterizer),
      image_font_(image_font),
      cache_(cache) {}

TextThread::~TextThread() = default;

uint32_t TextThread::Run() {
  if (queue_ == nullptr) return 0;
  // The default style's fonts open before the first pass, at the start
  // priority.
  if (rasterizer_ != nullptr) (void)rasterizer_->Preload();
  ChangePriority(kLoopPriority);
  while (!IsStopRequested()) {
    SharedRef<TextLayout> layout;
    if (queue_->Pop(&layout) != 0) continue;
    (void)layout->Render(rasterizer_, image_font_, cache_);
    pass_count_.fetch_add(1);
    // Dropping the reference ends a layout whose text object is gone.
  }
  return 0;
}

}  // namespace qel
