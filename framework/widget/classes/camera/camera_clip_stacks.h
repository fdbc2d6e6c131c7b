// CameraClipStacks: the clip rectangles of the scene being queued, shared
// by every camera (scenes are queued one after another on the main-loop
// thread, so one set is enough and nothing is locked).
//
// Stack A holds the scissor rectangles of clip-mode-1 widgets: each push is
// intersected with the top below it. Stack B holds the region clips of every
// clipping widget; its pushes are first snapped outward, inward or to the
// nearest line of the pixel grid (so that the clip edges fall on whole grid
// cells of the render target) and then intersected with the top. The current
// clip mirrors the top of stack B: its rectangle, centre, size and whether it
// is empty (no width or no height), which the culling reads for every widget.
//
// Coordinates are the screen's own: origin at the centre, y up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/runtime/maths/rect.h"

namespace qel::widget {

enum class ClipSnap : int32_t {
  kOutward = 0,
  kInward = 1,
  kNearest = 2,
};

struct CurrentClip {
  Rect rect;
  Vector2 centre;
  Vector2 size;
  bool empty = false;
};

class CameraClipStacks {
 public:
  // The rectangle the current clip falls back to when stack B runs empty.
  static constexpr float kFallbackWidth = 960.0f;
  static constexpr float kFallbackHeight = 544.0f;
  static constexpr uint32_t kDefaultGrid = 32;

  static CameraClipStacks& Get();

  void Clear();

  // Pushes the rectangle, intersected with the old top; answers the new top.
  const Rect& PushA(const Rect& rect);
  // Drops the top. Answers true and the new top in *top, or false when the
  // stack became (or was) empty.
  bool PopA(Rect* top);
  // Snaps the rectangle on the grid (only when the grid is 2 or more and a
  // render-target size is given: target_width and target_height above 0),
  // intersects it with the old top and pushes it; the current clip follows.
  const Rect& PushB(const Rect& rect, ClipSnap snap, float target_width, float target_height);
  // Drops the top; the current clip follows the new top, or the fallback
  // rectangle when the stack became empty. Answers true and the new top in
  // *top, or false when the stack is empty.
  bool PopB(Rect* top);

  // The snapped form of a rectangle on grid g for a target of that size.
  static Rect Snap(const Rect& rect, ClipSnap snap, uint32_t grid, float target_width,
                   float target_height);

  const CurrentClip& current() const { return current_; }
  size_t DepthA() const { return stack_a_.size(); }
  size_t DepthB() const { return stack_b_.size(); }
  const Rect* TopA() const { return stack_a_.empty() ? nullptr : &stack_a_.back(); }
  const Rect* TopB() const { return stack_b_.empty() ? nullptr : &stack_b_.back(); }

  uint32_t grid() const { return grid_; }
  // Nothing in the program changes the grid; tests do.
  void SetGridForTesting(uint32_t grid) { grid_ = grid; }

 private:
  CameraClipStacks();
  void SetCurrent(const Rect& rect);

  std::vector<Rect> stack_a_;
  std::vector<Rect> stack_b_;
  CurrentClip current_;
  uint32_t grid_ = kDefaultGrid;
};

}  // namespace qel::widget
