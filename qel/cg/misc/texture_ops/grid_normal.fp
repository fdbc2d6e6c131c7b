// The normal of the height grid in Source's red channel, as grid_normal_8
// computes it, written signed for targets of float texels: the normal in
// red, green and blue, the height in alpha.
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
  colour = vec4(normalize(vec3(dx, dy, 2.0)), h);
}
