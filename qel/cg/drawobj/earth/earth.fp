// The globe's colour. The specular map's first channel t tells ground from
// sea; each of the four factors (diffuse, specular, alpha, ambient) is
// StretchRangeOffset + StretchRangeScale x t in its lane. The environment
// detail seen in the reflected direction takes the ambient and diffuse
// light, the specular light adds, the rainbow rim ("EdgeIris" at the
// grazing angle) adds by its strength, and the alpha factor times
// Transparency is the coverage.
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec3 v_ambient;
layout(location = 2) in vec3 v_diffuse;
layout(location = 3) in vec3 v_specular;
layout(location = 4) in vec4 v_rim;
layout(binding = 3) uniform sampler2D SpecularMap;
layout(binding = 4) uniform sampler2D EdgeIris;
layout(binding = 5) uniform sampler2D EnvMapDetail;
uniform vec4 StretchRangeScale;
uniform vec4 StretchRangeOffset;
uniform float Transparency;
layout(location = 0) out vec4 colour;

void main() {
  float t = qel_texture(SpecularMap, 3, v_uv).r;
  vec4 k = StretchRangeOffset + StretchRangeScale * t;
  vec3 env = qel_texture(EnvMapDetail, 5, v_rim.zw).rgb;
  vec3 rgb = env * (v_ambient * k.w + v_diffuse * k.x) + v_specular * k.y;
  rgb += qel_texture(EdgeIris, 4, vec2(v_rim.x, 0.5)).rgb * v_rim.y;
  colour = vec4(rgb, clamp(k.z, 0.0, 1.0) * Transparency);
}
