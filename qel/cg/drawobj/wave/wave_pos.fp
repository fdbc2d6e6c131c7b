// The wave's position pass, one texel per grid vertex (u, v), into a
// four-half-float target: the cross-section curve (a cubic Hermite segment
// p0, p1, m0, m1 over v) gives the surface's rise, the height map read at
// (u, v) turned by DistortionUVScaleRotate.y and scaled by its x adds
// DistortionScale times its first channel, CrossSectionScale gives the
// extent along x, y and z, and the model point so made is taken to view
// space by VM and bent by PerspHack (x, y, z scales, then w added to z).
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

float Hermite(vec4 c, float t) {
  float t2 = t * t;
  float t3 = t2 * t;
  return (2.0 * t3 - 3.0 * t2 + 1.0) * c.x + (-2.0 * t3 + 3.0 * t2) * c.y +
         (t3 - 2.0 * t2 + t) * c.z + (t3 - t2) * c.w;
}

void main() {
  float angle = DistortionUVScaleRotate.y;
  mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  vec2 uv = turn * (v_uv - 0.5) * DistortionUVScaleRotate.x + 0.5;
  float height = qel_texture(HeightMap, 7, uv).r * DistortionScale;
  vec3 model = vec3(v_uv.x - 0.5, Hermite(extrude_args.CrossSection, v_uv.y) + height,
                    v_uv.y - 0.5) * extrude_args.CrossSectionScale;
  vec3 view = (extrude_args.VM * vec4(model, 1.0)).xyz;
  position = vec4(view * extrude_args.PerspHack.xyz + vec3(0.0, 0.0, extrude_args.PerspHack.w),
                  1.0);
}
