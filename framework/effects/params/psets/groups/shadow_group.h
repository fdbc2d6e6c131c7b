// "Shadow": the shadow of the bubbles: scale, transparency and its fade with
// distance, colour, plane height and its blending with the wave shadow.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

#define QEL_SHADOW_VALUES(X)                                                                 \
  X(scale_tweak, PsetsFloat, 0, 0.86f, 0.0f, 1.2f)                                            \
  X(transparency, PsetsFloat, PsetsFlag::Bit3, 0.25f, 0.0f, 10.0f)                            \
  X(transparency_fade_start, PsetsFloat, 0, 500.0f, 0.0f, 2000.0f)                            \
  X(transparency_fade_len, PsetsFloat, 0, 200.0f, 0.0f, 2000.0f)                              \
  X(color, PsetsVec3, PsetsFlag::Bit11, Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 0),             \
    Vector4(1, 1, 1, 1))                                                                      \
  X(plane_z, PsetsFloat, 0, 0.04f, 0.0f, 0.5f)                                                \
  X(back_color_begin, PsetsFloat, PsetsFlag::Bit3, 0.05f, 0.0f, 1.0f)                         \
  X(back_color_end, PsetsFloat, PsetsFlag::Bit3, 0.37f, 0.0f, 1.0f)                           \
  X(wave_shadow_blend, PsetsFloat, 0, 1.0f, 0.0f, 1.0f)                                       \
  X(wave_shadow_filter, PsetsFloat, 0, 0.2f, 0.0f, 1.0f)

struct ShadowMembers {
  static constexpr char kGroupName[] = "Shadow";
  QEL_SHADOW_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const ShadowMembers& source);
};

using ShadowValues = PsetsValuesOf<ShadowMembers>;
using ShadowGroup = PsetsGroupOf<ShadowValues>;
// The panel renderer's shadow group with its live set (the set dies first).
using BoundShadowGroup = PsetsBoundPair<ShadowGroup>;

}  // namespace qel
