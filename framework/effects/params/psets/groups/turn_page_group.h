// "TurnPage": the look of a page curling over the one below it, with the
// shadows under the curl, on the back of the page and from occluders.
#pragma once

#include "framework/effects/params/constants/effect_colors.h"
#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

// The fourth lanes of the two three-vectors and the alpha of
// occluder_shadow_color are 1 in default, min and max, so they stay 1 in a
// declared set.
#define QEL_TURN_PAGE_VALUES(X)                                                          \
  X(top_scale, PsetsFloat, PsetsFlag::Bit3, 0.1f, 0.0f, 5.0f)                            \
  X(top_curl, PsetsFloat, 0, 1.0f, 0.0f, 1.0f)                                           \
  X(back_opacity, PsetsFloat, 0, 0.2f, 0.0f, 1.0f)                                       \
  X(bottom_scale, PsetsFloat, 0, 0.032f, 0.0f, 0.25f)                                    \
  X(shadow, PsetsFloat, 0, 200.0f, 0.0f, 500.0f)                                         \
  X(shadow_level, PsetsFloat, 0, 0.2f, 0.0f, 1.0f)                                       \
  X(normal_scale_z, PsetsFloat, 0, 1.0f, 0.0f, 5.0f)                                     \
  X(squeeze_z, PsetsFloat, 0, 1.0f, 0.0f, 1.0f)                                          \
  X(empty_shadow, PsetsFloat, PsetsFlag::Bit3, 17.4f, 0.0f, 300.0f)                      \
  X(empty_shadow_level, PsetsFloat, 0, 0.61f, 0.0f, 1.0f)                                \
  X(empty_corner_shadow, PsetsFloat, PsetsFlag::Bit3, 0.14f, 0.0f, 1.0f)                 \
  X(empty_color, PsetsVec3, PsetsFlag::Bit10, ColorWhite, ColorBlack, ColorWhite)        \
  X(empty_shadow_color, PsetsVec3, PsetsFlag::Bit10, ColorWhite, ColorBlack, ColorWhite) \
  X(occluder_shadow_sharpness, PsetsFloat, PsetsFlag::Bit3, 0.45f, 0.0f, 1.0f)           \
  X(occluder_shadow_level, PsetsFloat, 0, 0.5f, 0.0f, 1.0f)                              \
  X(occluder_shadow_color, PsetsColor, 0, ColorWhite, ColorBlack, ColorWhite)

struct TurnPageMembers {
  static constexpr char kGroupName[] = "TurnPage";
  QEL_TURN_PAGE_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const TurnPageMembers& source);
};

using TurnPageValues = PsetsValuesOf<TurnPageMembers>;
using TurnPageGroup = PsetsGroupOf<TurnPageValues>;

}  // namespace qel
