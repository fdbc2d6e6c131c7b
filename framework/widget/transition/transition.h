// Transition: the ready-made entrances and exits of a whole widget. One call
// names a kind and queues the position, scale, colour, alpha and rotation
// animations that bring the widget in or take it out, locks the widget's
// input meanwhile, and answers the time in milliseconds from now at which
// it is over.
//
// Kinds 0, 1, 11 and every kind above 28 are the default (depth) form;
// 3 swing, 4 colour fade, 5-8 slides, 9-10 pop, 12 zoom, 13-24 off the
// screen edges (in threes: relative, to the origin, from where it is), 2 as
// 14, 25-28 poses of TransitionPoseTable.
#pragma once

#include <cstdint>

#include "framework/widget/widget_forward.h"

namespace qel::widget {

// x, z, yaw about the y axis (radians), alpha.
struct TransitionPose {
  float x;
  float z;
  float yaw;
  float alpha;
};
inline constexpr int32_t kTransitionPoseCount = 5;
extern const TransitionPose kTransitionPoseTable[kTransitionPoseCount];

class Transition {
 public:
  // With wait_for_children or a delay the widget is suspended until both
  // have passed; immediate without them sets the end state at once (no
  // input lock, result 0). A null widget answers 0.
  static float StartIn(WidgetBase* widget, uint32_t kind, uint8_t wait_for_children,
                       uint8_t immediate, float delay_ms);
  // With delete_at_end the widget is deleted at the end and never takes
  // input again.
  static float StartOut(WidgetBase* widget, uint32_t kind, uint8_t delete_at_end,
                        uint8_t immediate, float delay_ms);
  // Sets the from-pose at once and moves to the to-pose over 500 ms (0 when
  // immediate and deferred; both at once when immediate alone, answering
  // 0); answers the time the caller adds to its delay (400 ms, or 0).
  static float PlayPose(WidgetBase* widget, int32_t from_pose, int32_t to_pose, uint8_t deferred,
                        uint8_t immediate);
};

}  // namespace qel::widget
