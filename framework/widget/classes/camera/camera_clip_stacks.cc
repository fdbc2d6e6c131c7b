/*
 * Keeps two stacks of nested clip rectangles. Each entry is already cut by the one below it, so
 * the top alone stands for the whole nest. A push or pop on stack B also refreshes the cached
 * current clip, while stack A leaves it alone. Every push needs its own pop, since a pop simply
 * drops the last entry.
 */
#include "framework/widget/classes/camera/camera_clip_stacks.h"

#include <cmath>

namespace qel::widget {
namespace {

Rect FromCorners(float min_x, float min_y, float max_x, float max_y) {
  return Rect((min_x + max_x) * 0.5f, (min_y + max_y) * 0.5f, max_x - min_x, max_y - min_y);
}

}  // namespace

CameraClipStacks& CameraClipStacks::Get() {
  static CameraClipStacks stacks;
  return stacks;
}

CameraClipStacks::CameraClipStacks() { SetCurrent(Rect(0.0f, 0.0f, kFallbackWidth, kFallbackHeight)); }

void CameraClipStacks::Clear() {
  stack_a_.clear();
  stack_b_.clear();
}

void CameraClipStacks::SetCurrent(const Rect& rect) {
  current_.rect = rect;
  current_.centre = rect.GetCenter();
  current_.size = rect.GetSize();
  // The negated comparisons make a NaN width or height count as empty too.
  current_.empty = !(rect.GetWidth() > 0.0f) || !(rect.GetHeight() > 0.0f);
}

const Rect& CameraClipStacks::PushA(const Rect& rect) {
  stack_a_.push_back(stack_a_.empty() ? rect : Rect::Intersection(rect, stack_a_.back()));
  return stack_a_.back();
}

bool CameraClipStacks::PopA(Rect* top) {
  if (!stack_a_.empty()) stack_a_.pop_back();
  if (stack_a_.empty()) return false;
  if (top != nullptr) *top = stack_a_.back();
  return true;
}

Rect CameraClipStacks::Snap(const Rect& rect, ClipSnap snap, uint32_t grid, float target_width,
                            float target_height) {
  // A grid of 0 or 1 leaves the rectangle as it is, which also keeps the divisions below from
  // dividing by zero.
  if (grid < 2) return rect;
  const auto g = static_cast<float>(grid);
  const auto cells = [grid](float extent) {
    return (static_cast<int64_t>(extent) / static_cast<int64_t>(grid)) % 2 != 0;
  };
  // A target whose size is an odd number of cells has its grid lines half a
  // cell off the centre origin.
  const float ox = cells(target_width) ? g * 0.5f : 0.0f;
  // With grid 32, a height of 544 holds 17 cells, so oy is 16; a width of 960 holds 30, so ox is
  // 0.
  const float oy = cells(target_height) ? g * 0.5f : 0.0f;
  float min_x = rect.GetMinX() + ox;
  float min_y = rect.GetMinY() + oy;
  float max_x = rect.GetMaxX() + ox;
  float max_y = rect.GetMaxY() + oy;
  if (snap == ClipSnap::kNearest) {
    // Growing by half a cell and then rounding inward in the else branch below puts each edge on
    // its nearest line. With grid 32, a left edge at 20 moves to 4 and rounds up to 32, while one
    // at 10 moves to -6 and rounds up to 0.
    min_x -= g * 0.5f;
    min_y -= g * 0.5f;
    max_x += g * 0.5f;
    max_y += g * 0.5f;
  }
  if (snap == ClipSnap::kOutward) {
    min_x = std::floor(min_x / g) * g;
    min_y = std::floor(min_y / g) * g;
    max_x = std::ceil(max_x / g) * g;
    max_y = std::ceil(max_y / g) * g;
  } else {
    min_x = std::ceil(min_x / g) * g;
    min_y = std::ceil(min_y / g) * g;
    max_x = std::floor(max_x / g) * g;
    max_y = std::floor(max_y / g) * g;
  }
  return FromCorners(min_x - ox, min_y - oy, max_x - ox, max_y - oy);
}

const Rect& CameraClipStacks::PushB(const Rect& rect, ClipSnap snap, float target_width,
                                    float target_height) {
  Rect snapped = rect;
  if (target_width > 0.0f && target_height > 0.0f) {
    snapped = Snap(rect, snap, grid_, target_width, target_height);
  }
  stack_b_.push_back(stack_b_.empty() ? snapped : Rect::Intersection(snapped, stack_b_.back()));
  SetCurrent(stack_b_.back());
  return stack_b_.back();
}

bool CameraClipStacks::PopB(Rect* top) {
  if (!stack_b_.empty()) stack_b_.pop_back();
  if (stack_b_.empty()) {
    SetCurrent(Rect(0.0f, 0.0f, kFallbackWidth, kFallbackHeight));
    return false;
  }
  SetCurrent(stack_b_.back());
  if (top != nullptr) *top = stack_b_.back();
  return true;
}

}  // namespace qel::widget
