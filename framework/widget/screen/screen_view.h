// ScreenView: where on a render surface a screen is drawn. It holds a
// counted reference to the surface, the surface's size, the screen
// rectangle and the visible rectangle in the screen's own coordinates
// (origin at its centre, y up), a clear colour and clear flags.
//
// Pages push their view on the process-wide view stack while they draw:
// pushing makes the view's surface the target with a clip computed from the
// two rectangles, popping restores the view below. The default view stands
// for the display itself; CreateDefaultScreenView builds it over the display
// surface at start-up and maps the touch panel to the screen size. Main-loop
// thread only.
#pragma once

#include <array>
#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/rect.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {
class Surface;
}  // namespace qel

namespace qel::widget {

// clearFlags bits 4-7 request clears: 0x10 colour (mask 4), 0x20 depth
// (mask 1); 0x40 and 0x80 ask for a clear without adding to the mask.
inline constexpr uint32_t kClearFlagsDefault = 0xF0;

class ScreenView : public GlobalHeapObject {
 public:
  // On the default view's surface with its two rectangles (without a
  // default view: no surface, default rectangles).
  ScreenView();
  // On that surface (a reference is taken), rectangles from its size.
  explicit ScreenView(Surface* surface);
  // On the other view's surface with copies of its rectangles (none: as the
  // first form without a default view).
  explicit ScreenView(const ScreenView* other);
  virtual ~ScreenView();
  ScreenView(const ScreenView&) = delete;
  ScreenView& operator=(const ScreenView&) = delete;

  // Replaces the surface; returns the previous one with a reference the
  // caller owns (null when there was none).
  [[nodiscard]] Surface* SetSurface(Surface* surface);

  // 1 when the view was already on top, else the previous top's end-drawing
  // result (0 without one); -1 for a null view.
  [[nodiscard]] static int32_t Push(ScreenView* view);
  // 1 when the view below is the same view; otherwise the view's
  // end-drawing result; -1 for a null view.
  [[nodiscard]] static int32_t Pop(ScreenView* view);
  [[nodiscard]] static int32_t ApplyClip(ScreenView* view) { return Push(view); }
  [[nodiscard]] static int32_t ReleaseClip(ScreenView* view) { return Pop(view); }
  // 0. Clears the surface by clearFlags unless there is none to clear.
  int32_t Clear();

  // The clear mask of clearFlags (colour 4, depth 1).
  static uint32_t ClearMask(uint32_t clear_flags) {
    return ((clear_flags & 0x10) != 0 ? 4u : 0u) + ((clear_flags & 0x20) != 0 ? 1u : 0u);
  }
  // The clip corners of this view in surface pixels (min x, min y, max x,
  // max y), as push and pop give them to the render target.
  std::array<int32_t, 4> ComputeClip() const;

  Surface* surface() const { return surface_; }

  // The view stack.
  static int32_t StackCount();
  static ScreenView* StackTop();
  static void EmptyStack();
  static void FreeStack();

  Vector4 clearColour_{};
  uint8_t autoDelete_ = 1;
  float surfaceSize_[2] = {0.0f, 0.0f};
  Rect screenRect_;
  Rect visibleRect_;
  uint32_t clearFlags_ = kClearFlagsDefault;
  int32_t displayWidth_ = 0;
  int32_t displayHeight_ = 0;
  uint32_t displayWord_ = 0;

 private:
  void ApplyClipAndBegin();
  Surface* surface_ = nullptr;  // counted
};

// The default view over the display surface, with its display words; the
// touch panel maps to the screen size. 0, or kWidgetNoMemory when the
// display surface (of a size above 0) or the view could not be made (the
// view there was, if any, stays the default).
int32_t CreateDefaultScreenView(int32_t display_width, int32_t display_height,
                                uint32_t display_word, int32_t screen_width,
                                int32_t screen_height, int32_t display_mode);
int32_t DestroyDefaultScreenView();
ScreenView* GetDefaultScreenView();
// The default view's surface (no reference held), or null.
Surface* GetDisplaySurface();

}  // namespace qel::widget
