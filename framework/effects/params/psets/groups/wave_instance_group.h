// "WaveInstance": one simulated wave surface: its placement, its colours and
// the cross-section curve of its edge. A wave instance also keeps a plain
// block of these members (DeclareWaveInstanceValues without a set) that its
// renderer fills member by member.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

// uv_rotate is in degrees with its range stored but not applied, so that a
// transition from 350 to 10 runs through 0. The two Curve colours hold cubic
// Hermite parameters (start value, end value, start tangent, end tangent);
// cross_section_flat is the straight line from 0 to 1.
#define QEL_WAVE_INSTANCE_VALUES(X)                                                          \
  X(distortion_scale, PsetsFloat, PsetsFlag::Bit3, 0.11f, 0.0f, 1.0f)                         \
  X(translation, PsetsVec3, PsetsFlag::KeepEdit, Vector4(0, 0, 0, 0))                         \
  X(rotation, PsetsVec4, PsetsFlag::KeepEdit, Quaternion(0, 0, 0, 1))                         \
  X(scale, PsetsVec3, PsetsFlag::Bit3, Vector4(0.5f, 0.5f, 0.5f, 0.0f), Vector4(0, 0, 0, 0),  \
    Vector4(1, 1, 1, 0))                                                                      \
  X(global_scale, PsetsFloat, PsetsFlag::Bit3, 2.0f, 1.0f, 10.0f)                             \
  X(uv_scale, PsetsFloat, PsetsFlag::Bit3, 1.0f, 0.0f, 10.0f)                                 \
  X(uv_rotate, PsetsFloat, PsetsFlag::RangeOff | PsetsFlag::AngleLerp | PsetsFlag::Degrees,   \
    0.0f, 0.0f, 360.0f)                                                                       \
  X(center_color, PsetsVec3, PsetsFlag::Bit10, Vector4(0.8f, 0.8f, 0.8f, 0.8f),               \
    Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 1))                                                 \
  X(center_power, PsetsFloat, PsetsFlag::Bit3, 1.0f, 0.0f, 30.0f)                             \
  X(edge_color, PsetsVec3, PsetsFlag::Bit10, Vector4(0.8f, 0.8f, 0.8f, 0.8f),                 \
    Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 1))                                                 \
  X(edge_power, PsetsFloat, PsetsFlag::Bit3, 1.0f, 0.0f, 30.0f)                               \
  X(cross_section, PsetsColor, PsetsFlag::Curve,                                              \
    Vector4(0.308067f, 0.057868f, -1.217043f, 0.469729f))                                     \
  X(cross_section_flat, PsetsColor, PsetsFlag::Curve, Vector4(0, 1, 0, 0))                    \
  X(decay, PsetsFloat, 0, 0.5f, 0.0f, 1.0f)                                                   \
  X(shadow_nor_blend, PsetsFloat, 0, 0.4f, 0.0f, 1.0f)

struct WaveInstanceMembers {
  static constexpr char kGroupName[] = "WaveInstance";
  QEL_WAVE_INSTANCE_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const WaveInstanceMembers& source);
};

// Declares the fifteen members into `members` as the WaveInstanceValues
// constructor does; with a null set they get no records.
void DeclareWaveInstanceValues(WaveInstanceMembers* members, PsetsValues* set);

using WaveInstanceValues = PsetsValuesOf<WaveInstanceMembers>;
using WaveInstanceGroup = PsetsGroupOf<WaveInstanceValues>;

}  // namespace qel
