// The wave's position pass, one texel per grid vertex (u, v), into a
// four-half-float target. The band's cross-section lies in the y-z plane:
// across it y = (2v - 1) CrossSectionScale.y, and its rise
// z = 2 H(v) CrossSectionScale.z, with H the cubic whose power-basis
// coefficients (a, b, c, d) are CrossSection, H(t) = ((a t + b) t + c) t + d.
// Along the band x = (2u - 1) CrossSectionScale.x. The height map (heights
// as 0.5 + h, one channel), read at (u, v) turned about the middle by
// DistortionUVScaleRotate.y radians and scaled by its x, lifts the point by
// (h - 0.5) DistortionScale along z. The point taken to view space by VM
// widens the band with its depth: x grows by PerspHack.x times the distance
// behind the depth PerspHack.w (PerspHack.z is the sign of "behind", -1 for
// a camera looking down -z).
//
// The texel holds the model-space point with the rise first, (z, y, x, 1),
// so that the normal pass, which differentiates the red channel, finds the
// surface's slopes.
layout(location = 0) in vec2 v_uv;
layout(binding = 7) uniform sampler2D HeightMap;
uniform float DistortionScale;
uniform vec2 DistortionUVScaleRotate;
struct ExtrudeArgs {
  vec4 CrossSection;
  vec3 CrossSectionScale;
  mat4 VM;
  vec4 PerspHack;
};
uniform ExtrudeArgs extrude_args;
layout(location = 0) out vec4 position;

void main() {
  vec4 h = extrude_args.CrossSection;
  vec3 s = extrude_args.CrossSectionScale;
  float t = v_uv.y;
  float rise = ((h.x * t + h.y) * t + h.z) * t + h.w;
  float angle = DistortionUVScaleRotate.y;
  mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  vec2 uv = turn * (v_uv - 0.5) * DistortionUVScaleRotate.x + 0.5;
  float height = (qel_texture(HeightMap, 7, uv).r - 0.5) * DistortionScale;
  vec3 model = vec3((2.0 * v_uv.x - 1.0) * s.x, (2.0 * t - 1.0) * s.y, 2.0 * rise * s.z + height);
  vec4 view = extrude_args.VM * vec4(model, 1.0);
  vec4 p = extrude_args.PerspHack;
  float behind = max((view.z - p.w) * p.z, 0.0);
  model.x *= 1.0 + p.x * behind;
  position = vec4(model.z, model.y, model.x, 1.0);
}
