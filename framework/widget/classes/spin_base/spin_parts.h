// What the spin and its drum share: the render state of their parts, the
// text settings of a spin text (adjust_x and adjust_y on, one font size
// over the whole text), and their input set-up.
#pragma once

#include <cstdint>

namespace qel {
class TextObj;
}  // namespace qel

namespace qel::widget {

class WidgetBase;

inline constexpr uint32_t kSpinPartRenderState = 0x111;

void PrepareSpinText(TextObj* text, float font_size);
// Touches, gestures and state events accepted, the tap gesture, one-pointer
// tracking, and the touch-handling bytes (the widget itself is hit, its
// touches are captured for its gestures).
void SetUpSpinInput(WidgetBase* widget, uint8_t child_hit_block);

}  // namespace qel::widget
