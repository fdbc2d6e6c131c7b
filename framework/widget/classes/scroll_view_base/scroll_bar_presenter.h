// ScrollBarPresenter: applies a scroll view's bar numbers to its two bars:
// their layout along the edges (with the reserve where both are shown),
// their show and fade, and their values. The view computes the numbers
// (GetBarLayout, UpdateBarValues); a derived view may install another
// presenter.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

class Scrollbar;

inline constexpr float kBarDefaultFadeMs = 200.0f;
inline constexpr float kBarDragScaleLimit = 90.0f;

struct BarLayout {
  Scrollbar* horizontalBar = nullptr;
  Scrollbar* verticalBar = nullptr;
  Vector2 viewportSize;
  Vector4 horizontalMargins{};  // left, right, distance from the bottom edge
  Vector4 verticalMargins{};    // top, bottom, distance from the right edge
  uint8_t horizontalActive = 0;
  uint8_t verticalActive = 0;
};

struct BarValues {
  Scrollbar* horizontalBar = nullptr;
  Scrollbar* verticalBar = nullptr;
  Vector2 position;
  Vector2 total;
  Vector2 visible;
  uint8_t keepVisible = 0;  // the content moves: full alpha, no fade
  float fadeDelay = 0.0f;   // ms
  uint8_t hideFirst = 0;
};

class ScrollBarPresenter : public GlobalHeapObject {
 public:
  virtual ~ScrollBarPresenter() = default;
  virtual void LayoutBars(const BarLayout& layout);                          // 2
  virtual void ApplyBarValues(const BarValues& values);                      // 3
  virtual void SetBarActive(Scrollbar* bar, bool active);                    // 4
  virtual void SetBarDragScale(Scrollbar* bar, float factor);                // 5
  virtual void UpdateBar(Scrollbar* bar, float position, float total, float visible,
                         float delay_ms);                                    // 6
};

// The alpha factor of a bar turned by its rotation: 1 facing the viewer,
// falling linearly to 0 at a turn of pi about any axis.
float BarTurnFactor(const Vector4& euler_angles);

}  // namespace qel::widget
