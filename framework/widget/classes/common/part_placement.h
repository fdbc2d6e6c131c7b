// Placing a part (the draw object of a slot id) at once or along a timed
// curve. Running position and size animations of the part are finished
// first, so that a new placement never races an old one; an animated
// placement replaces whatever ran under the part's keys.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

// The curve code and duration of an animated placement.
struct PartMotion {
  uint32_t curve = 0;
  float duration_ms = 0.0f;
};

// Nothing without a draw object under the slot id. A null size leaves the
// size alone; a null motion places at once.
void PlacePart(WidgetBase* widget, uint8_t slot_id, const Vector4& position, const Vector4* size,
               const PartMotion* motion);

}  // namespace qel::widget
