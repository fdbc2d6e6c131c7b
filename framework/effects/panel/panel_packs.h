// The packed values the panel and bubble programs take. Each pack is four
// vectors of four floats, vector k in column k of the Matrix4 (the order the
// programs read them).
#pragma once

#include "framework/effects/params/psets/groups/material_group.h"
#include "framework/effects/params/psets/groups/point_light_sphere_group.h"
#include "framework/runtime/maths/matrix4.h"

namespace qel {

// (color); (diffuse, specular, specular power, 0); (fresnel front,
// control, coeff, 0); (refraction coeff, 0, refraction amount, second
// reflection).
Matrix4 PackMaterial(const MaterialMembers& material);
// As PackMaterial with the two refraction values replaced.
Matrix4 PackMaterial(const MaterialMembers& material, float refraction_coeff,
                     float refraction_amount);
// (ambient, 1); 0; (diffuse, 1); (fade x 4).
Matrix4 PackLightColors(const PointLightSphereMembers& light);
// distance * (sin t sin p, cos t, sin t cos p, 0) with (t, p) = theta_phi.
Vector4 LightPosition(const PointLightSphereMembers& light);

}  // namespace qel
