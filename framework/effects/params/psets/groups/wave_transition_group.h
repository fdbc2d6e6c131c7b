// "WaveTransition": how the distortion follows a change of uv_rotate.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

#define QEL_WAVE_TRANSITION_VALUES(X)                                    \
  X(uv_rotate_distort_curve, PsetsFloat, 0, 1.0f, 0.0f, 100.0f)          \
  X(uv_rotate_distort_control_chase, PsetsFloat, 0, 0.1f, 0.0f, 1.0f)    \
  X(uv_rotate_distort_control, PsetsFloat, 0, 1.0f, 0.0f, 1.0f)

struct WaveTransitionMembers {
  static constexpr char kGroupName[] = "WaveTransition";
  QEL_WAVE_TRANSITION_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const WaveTransitionMembers& source);
};

using WaveTransitionValues = PsetsValuesOf<WaveTransitionMembers>;
using WaveTransitionGroup = PsetsGroupOf<WaveTransitionValues>;

}  // namespace qel
