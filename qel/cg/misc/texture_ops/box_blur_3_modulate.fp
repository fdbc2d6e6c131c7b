// One pass of a box blur of the source's colour multiplied by its alpha,
// along Step, radius 3 built in: the 7 taps at v_uv + i * Step for
// i = -3 .. 3, equally weighted. Taps past the texture's edge follow the
// source's address mode (the blur's levels clamp, so the edge texel
// repeats).
// Each tap's colour is multiplied by the tap's own alpha before the sum, so
// transparent texels lend no colour; the alpha is blurred as it is.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
uniform vec2 Step;
layout(location = 0) out vec4 colour;

void main() {
  vec4 sum = vec4(0.0);
  for (int i = -3; i <= 3; ++i) {
    vec4 s = qel_texture(Source, 0, v_uv + float(i) * Step);
    sum += vec4(s.rgb * s.a, s.a);
  }
  colour = sum / 7.0;
}
