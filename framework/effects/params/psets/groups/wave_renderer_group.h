// "WaveRenderer": the camera over the waves (pitch and roll limits in
// radians, zoom, chase) and the fog at the edge of the wave field.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

#define QEL_WAVE_RENDERER_VALUES(X)                                                          \
  X(edge_fog, PsetsVec2, 0, Vector2(0.94f, 0.9f), Vector2(0.0f, 0.0f), Vector2(0.99f, 0.99f)) \
  X(pitch_max, PsetsFloat, PsetsFlag::Angle, -1.1693705f, -1.5707964f, 0.0f)                  \
  X(pitch_rest, PsetsFloat, PsetsFlag::Angle, -0.6981317f, -1.5707964f, 0.0f)                 \
  X(pitch_min, PsetsFloat, PsetsFlag::Angle, 0.0f, -1.5707964f, 0.0f)                         \
  X(pitch_debug, PsetsFloat, PsetsFlag::Angle, 0.0f, -1.5707964f, 0.0f)                       \
  X(roll_max, PsetsFloat, PsetsFlag::Angle, 0.17453292f, 0.0f, 0.34906584f)                   \
  X(roll_max_zone, PsetsFloat, PsetsFlag::Angle, 0.12217305f, 0.0f, 0.34906584f)              \
  X(zoom, PsetsFloat, 0, 0.5f, 0.0f, 5.0f)                                                    \
  X(camera_chase, PsetsFloat, PsetsFlag::Bit3, 0.04f, 0.0f, 1.0f)

struct WaveRendererMembers {
  static constexpr char kGroupName[] = "WaveRenderer";
  QEL_WAVE_RENDERER_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const WaveRendererMembers& source);
};

using WaveRendererValues = PsetsValuesOf<WaveRendererMembers>;
using WaveRendererGroup = PsetsGroupOf<WaveRendererValues>;

}  // namespace qel
