// One pass of a box blur of the source's colour multiplied by its alpha,
// along Step with the radius in Spread, tapped and weighted as box_blur_n
// does. Each tap's colour is multiplied by the tap's own alpha before the
// sum, so transparent texels lend no colour; the alpha is blurred as it is.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
uniform vec2 Step;
uniform float Spread;
layout(location = 0) out vec4 colour;

vec4 Tap(vec2 uv) {
  vec4 s = qel_texture(Source, 0, uv);
  return vec4(s.rgb * s.a, s.a);
}

void main() {
  float r = clamp(Spread, 0.0, 32.0);
  int n = int(floor(r));
  float edge = r - float(n);
  vec4 sum = vec4(0.0);
  for (int i = -n; i <= n; ++i) sum += Tap(v_uv + float(i) * Step);
  float outer = float(n + 1);
  sum += edge * (Tap(v_uv - outer * Step) + Tap(v_uv + outer * Step));
  colour = sum / (float(2 * n + 1) + 2.0 * edge);
}
