// The button parts that keep the size of their own texture (corner
// artwork, images): planes that scale by mode 3 on both axes and are
// neither busy-counted nor sized with the widget.
#pragma once

#include <cstdint>

#include "framework/widget/widget_forward.h"

namespace qel {
class DrawObj;
}  // namespace qel

namespace qel::widget {

inline constexpr uint32_t kButtonPartRenderStateWord = 0x111;

// A plane of render-state word 0x111 and scale modes 3 and 3 with entry
// flags 4.
DrawObj* InsertOwnSizePlanePart(WidgetBase* button, uint8_t slot_id);

}  // namespace qel::widget
