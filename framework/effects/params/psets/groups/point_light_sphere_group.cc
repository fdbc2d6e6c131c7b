#include "framework/effects/params/psets/groups/point_light_sphere_group.h"

#include <cmath>

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(PointLightSphereMembers, QEL_POINT_LIGHT_SPHERE_VALUES)

Matrix4 PointLightSphereMembers::PackLight() const {
  const Vector2 angles = theta_phi.Value();
  const float d = distance.Value();
  const float sin_theta = std::sin(angles.x);
  const Vector4 position(d * sin_theta * std::sin(angles.y), d * std::cos(angles.x),
                         d * sin_theta * std::cos(angles.y), 1.0f);
  const Vector4 a = attn.Value();
  const bool no_attenuation = a.x == 0.0f && a.y == 0.0f && a.z == 0.0f;
  const Vector4 attenuation =
      no_attenuation ? Vector4(1.0f, 0.0f, 0.0f, 0.0f) : Vector4(a.x, a.y, a.z, 0.0f);
  return Matrix4::FromColumns(position, attenuation, Vector4(), Vector4());
}

}  // namespace qel
