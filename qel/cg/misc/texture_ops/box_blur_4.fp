// One pass of a box blur along Step, radius 4 built in: the
// 9 taps at v_uv + i * Step for i = -4 .. 4, equally weighted. Taps past the
// texture's edge follow the source's address mode (the blur's levels clamp,
// so the edge texel repeats).
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
uniform vec2 Step;
layout(location = 0) out vec4 colour;

void main() {
  vec4 sum = vec4(0.0);
  for (int i = -4; i <= 4; ++i) {
    sum += qel_texture(Source, 0, v_uv + float(i) * Step);
  }
  colour = sum / 9.0;
}
