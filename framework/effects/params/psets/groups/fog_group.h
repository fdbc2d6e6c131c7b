// "Fog": the wave renderer's distance fog. The renderer owns two, with the
// suffixes "sunlit_smoothstep" and "sunlit_smoothstep_lookdown".
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

// Rows give name, type, flags, default, minimum and maximum. The fourth lane of density may go up
// to 10 while its other lanes stop at 1; its default there is 1. d_offset is the one row whose
// range goes below zero.
#define QEL_FOG_VALUES(X)                                                                     \
  X(color, PsetsVec3, PsetsFlag::Bit10, Vector4(1, 1, 1, 1), Vector4(0, 0, 0, 0),              \
    Vector4(1, 1, 1, 1))                                                                       \
  X(density, PsetsColor, PsetsFlag::Bit3 | PsetsFlag::Bit10, Vector4(0, 0, 0, 1),              \
    Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 10))                                                 \
  X(light_color, PsetsColor, PsetsFlag::Bit10, Vector4(1, 1, 1, 1), Vector4(0, 0, 0, 0),       \
    Vector4(1, 1, 1, 1))                                                                       \
  X(d_scale, PsetsFloat, PsetsFlag::Bit3, 1.0f, 0.0f, 50.0f)                                   \
  X(d_offset, PsetsFloat, PsetsFlag::Bit3, 0.0f, -20.0f, 20.0f)

// Unlike the Focus and Lit groups, this one has no plain record and no read-out function, so its
// list takes a single macro and the values are held in the members alone.
struct FogMembers {
  static constexpr char kGroupName[] = "Fog";
  QEL_FOG_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const FogMembers& source);
};

using FogValues = PsetsValuesOf<FogMembers>;
using FogGroup = PsetsGroupOf<FogValues>;

}  // namespace qel
