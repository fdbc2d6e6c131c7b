// The normal of the height grid in Source's red channel, from the
// neighbours one step away along u and v. SourceDuDv is (u step x, u step y,
// v step x, v step y). Heights count in units of the grid's spacing, so the
// normal is normalize(h(-u) - h(+u), h(-v) - h(+v), 2). Written for 8-bit
// targets: normal * 0.5 + 0.5 in red, green and blue, the height in alpha.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
uniform vec4 SourceDuDv;
layout(location = 0) out vec4 colour;

void main() {
  vec2 du = SourceDuDv.xy;
  vec2 dv = SourceDuDv.zw;
  float h = qel_texture(Source, 0, v_uv).r;
  float dx = qel_texture(Source, 0, v_uv - du).r - qel_texture(Source, 0, v_uv + du).r;
  float dy = qel_texture(Source, 0, v_uv - dv).r - qel_texture(Source, 0, v_uv + dv).r;
  vec3 n = normalize(vec3(dx, dy, 2.0));
  colour = vec4(n * 0.5 + 0.5, h);
}
