// "TouchWave": the wave that a touch raises on a panel.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

#define QEL_TOUCH_WAVE_VALUES(X)                                   \
  X(half_width, PsetsFloat, PsetsFlag::Bit3, 0.35f, 0.0f, 2.0f)     \
  X(speed, PsetsFloat, 0, 3.0f, 0.0f, 10.0f)                        \
  X(fade, PsetsFloat, 0, 2.5f, 0.0f, 10.0f)                         \
  X(scale, PsetsFloat, 0, 151.0f, 0.0f, 500.0f)

struct TouchWaveMembers {
  static constexpr char kGroupName[] = "TouchWave";
  QEL_TOUCH_WAVE_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const TouchWaveMembers& source);
};

using TouchWaveValues = PsetsValuesOf<TouchWaveMembers>;
using TouchWaveGroup = PsetsGroupOf<TouchWaveValues>;

}  // namespace qel
