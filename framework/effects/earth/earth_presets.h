// The earth renderer's two looks, written in code: "default" (the globe
// hidden, alpha 0) and "iboot" (the start-up globe, alpha 0.946428). Each
// value is the single-precision float the shortest decimal below stands
// for; every one lies inside its declared range, so applying a preset
// clamps none of them.
#pragma once

#include "framework/effects/params/psets/groups/earth_group.h"
#include "framework/effects/params/psets/groups/material_group.h"
#include "framework/effects/params/psets/groups/point_light_sphere_group.h"

namespace qel {

inline constexpr const char* kEarthPresetKeys[] = {"default", "iboot"};

// For the groups Earth, Material and PointLightSphere in this order, and
// for each key in the order above: the key's values into the group's
// working set, then the working set copied into the key's preset (made when
// missing). Values a key does not list keep what the working set holds, so
// after this every working set holds the "iboot" values.
void BuildEarthPresets(EarthGroup* earth, MaterialGroup* material, PointLightSphereGroup* light);

}  // namespace qel
