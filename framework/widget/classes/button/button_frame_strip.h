// The frame strip of a button's image: a texture holding `count` frames
// side by side that plays forward when the button is pressed and backward
// when the press ends, over count x frame time. A frame time of 0 shows
// the last frame of the direction at once.
#pragma once

#include <cstdint>

#include "framework/widget/widget_forward.h"

namespace qel::widget {

void PlayButtonFrameStrip(WidgetBase* button, uint8_t slot_id, int32_t count, float frame_time_ms,
                          bool forward);

// Forward on entering the pressed state, backward on leaving it.
template <class PlayFunction>
void FollowButtonStateWithFrames(uint32_t old_state, uint32_t new_state, uint32_t pressed,
                                 PlayFunction play) {
  if (new_state == old_state) return;
  if (new_state == pressed) {
    play(true);
  } else if (old_state == pressed) {
    play(false);
  }
}

}  // namespace qel::widget
