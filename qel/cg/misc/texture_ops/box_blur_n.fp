// One pass of a box blur along Step with the radius in Spread: the taps at
// v_uv + i * Step for i = -n .. n, n = floor(Spread), weigh 1, and the two
// taps at +-(n + 1) weigh fract(Spread), so the blur widens smoothly with
// Spread and a whole Spread r gives what box_blur_r gives. Radii past 32
// are taken as 32, so no radius can stall the GPU. Taps past the texture's
// edge follow the source's address mode.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
uniform vec2 Step;
uniform float Spread;
layout(location = 0) out vec4 colour;

void main() {
  float r = clamp(Spread, 0.0, 32.0);
  int n = int(floor(r));
  float edge = r - float(n);
  vec4 sum = vec4(0.0);
  for (int i = -n; i <= n; ++i) {
    sum += qel_texture(Source, 0, v_uv + float(i) * Step);
  }
  float outer = float(n + 1);
  sum += edge * (qel_texture(Source, 0, v_uv - outer * Step) +
                 qel_texture(Source, 0, v_uv + outer * Step));
  colour = sum / (float(2 * n + 1) + 2.0 * edge);
}
