// The snapshot one layout pass works on, and the line breaker's running
// state. Internal to the layout's own sources.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/drawobj/font/font_rasterizer.h"
#include "framework/drawobj/text/text_layout_params.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/wstring.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {

class TextSurfaceCache;

// Holds the layout lock, when the layout has one, for a scope.
class LayoutLockHold {
 public:
  explicit LayoutLockHold(RecursiveMutex* lock) : lock_(lock) {
    if (lock_ != nullptr) lock_->Lock();
  }
  ~LayoutLockHold() { Unlock(); }
  LayoutLockHold(const LayoutLockHold&) = delete;
  LayoutLockHold& operator=(const LayoutLockHold&) = delete;
  void Unlock() {
    if (lock_ != nullptr) lock_->Unlock();
    lock_ = nullptr;
  }

 private:
  RecursiveMutex* lock_;
};

struct StyleRunSnapshot {
  SharedRef<TextStyle> style;  // a copy of the run's style, shared with its glyph runs
  uint32_t length = 0;
};

struct LayoutPass {
  virtual ~LayoutPass() = default;

  FontRasterizer* rasterizer = nullptr;
  FontRasterizer* emojiRasterizer = nullptr;  // may be null
  TextSurfaceCache* surfaceCache = nullptr;
  TextLayoutParams params;
  WString text;
  std::vector<StyleRunSnapshot> runs;
};

// The layout step's position in the text and the segment it is building.
struct LineBreaker {
  uint32_t pos = 0;        // the current character
  uint32_t segCount = 0;   // characters measured since the last glyph run was made
  uint32_t lineIndex = 0;
  float y = 0.0f;
  float lineHeight = 0.0f;
  float firstBearing = 0.0f;  // left of the segment's first glyph
  const StyleRunSnapshot* run = nullptr;
  bool masked = false;
  FontMetrics font;
  GlyphMetrics glyph;  // of the segment's last character
};

}  // namespace qel
