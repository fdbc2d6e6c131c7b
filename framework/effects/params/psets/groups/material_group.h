// "Material": the surface of a wave, panel, earth or page. Each of those
// renderers owns a Material group of its own.
#pragma once

#include "framework/effects/params/constants/effect_colors.h"
#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

// The range of `color` keeps its alpha at exactly 1.
#define QEL_MATERIAL_VALUES(X)                                               \
  X(color, PsetsColor, PsetsFlag::Bit10, ColorWhite, ColorBlack, ColorWhite) \
  X(diffuse_coeff, PsetsFloat, 0, 0.4f, 0.0f, 1.0f)                          \
  X(specular_coeff, PsetsFloat, PsetsFlag::Bit3, 0.7f, 0.0f, 10.0f)          \
  X(specular_power, PsetsFloat, 0, 40.0f, 0.8f, 100.0f)                      \
  X(fresnel_front, PsetsFloat, 0, 0.0f, 0.0f, 1.0f)                          \
  X(fresnel_control, PsetsFloat, PsetsFlag::Bit3, 0.2f, 0.0f, 0.999f)        \
  X(fresnel_coeff, PsetsFloat, PsetsFlag::Bit3, 1.0f, 0.0f, 4.0f)            \
  X(refraction_coeff, PsetsFloat, PsetsFlag::Bit3, 1.0f, 0.0f, 8.0f)         \
  X(refraction_amount, PsetsFloat, 0, 0.0f, -0.5f, 0.5f)                     \
  X(second_reflection, PsetsFloat, PsetsFlag::Bit3, 0.0f, 0.0f, 1.3f)

struct MaterialMembers {
  static constexpr char kGroupName[] = "Material";
  QEL_MATERIAL_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const MaterialMembers& source);
};

using MaterialValues = PsetsValuesOf<MaterialMembers>;
using MaterialGroup = PsetsGroupOf<MaterialValues>;

}  // namespace qel
