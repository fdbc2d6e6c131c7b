/*
 * Flattens live material and light members into the column packs the programs take, reading the
 * current values at each call and keeping no state.
 */
#include "framework/effects/panel/panel_packs.h"

#include <cmath>

namespace qel {

Matrix4 PackMaterial(const MaterialMembers& material) {
  // Passes the material's own refraction values, so both overloads share one layout.
  return PackMaterial(material, material.refraction_coeff.Value(),
                      material.refraction_amount.Value());
}

Matrix4 PackMaterial(const MaterialMembers& m, float refraction_coeff, float refraction_amount) {
  return Matrix4::FromColumns(
      m.color.Value(),
      Vector4(m.diffuse_coeff.Value(), m.specular_coeff.Value(), m.specular_power.Value(), 0),
      Vector4(m.fresnel_front.Value(), m.fresnel_control.Value(), m.fresnel_coeff.Value(), 0),
      Vector4(refraction_coeff, 0, refraction_amount, m.second_reflection.Value()));
}

Matrix4 PackLightColors(const PointLightSphereMembers& light) {
  const Vector4 a = light.ambient_color.Value();
  const Vector4 d = light.diffuse_color.Value();
  const float fade = light.fade.Value();
  // The colours' own fourth components are dropped for 1.
  return Matrix4::FromColumns(Vector4(a.x, a.y, a.z, 1), Vector4(0, 0, 0, 0),
                              Vector4(d.x, d.y, d.z, 1), Vector4(fade, fade, fade, fade));
}

// Angles are in radians, with y as the polar axis: theta 0 gives (0, d, 0, 0), while theta pi/2
// with phi 0 gives about (0, 0, d, 0).
Vector4 LightPosition(const PointLightSphereMembers& light) {
  const Vector2 angles = light.theta_phi.Value();
  const float d = light.distance.Value();
  const float st = std::sin(angles.x);
  return Vector4(d * st * std::sin(angles.y), d * std::cos(angles.x), d * st * std::cos(angles.y),
                 0);
}

}  // namespace qel
