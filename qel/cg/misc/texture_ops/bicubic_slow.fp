// Cubic B-spline resampling of Source without the table: the sixteen
// texels around the sample point, fetched one by one from level 0 with
// their coordinates held inside the texture, weighted by the spline's
// polynomials. SourceSize is (width, height, 1 / width, 1 / height).
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
uniform vec4 SourceSize;
layout(location = 0) out vec4 colour;

vec4 Spline(float x) {
  float x2 = x * x;
  float x3 = x2 * x;
  return vec4(-x3 + 3.0 * x2 - 3.0 * x + 1.0, 3.0 * x3 - 6.0 * x2 + 4.0,
              -3.0 * x3 + 3.0 * x2 + 3.0 * x + 1.0, x3) / 6.0;
}

void main() {
  vec2 p = v_uv * SourceSize.xy - 0.5;
  vec2 i = floor(p);
  vec2 f = p - i;
  vec4 wx = Spline(f.x);
  vec4 wy = Spline(f.y);
  ivec2 last = textureSize(Source, 0) - 1;
  vec4 sum = vec4(0.0);
  for (int r = 0; r < 4; ++r) {
    vec4 row = vec4(0.0);
    for (int c = 0; c < 4; ++c) {
      ivec2 at = clamp(ivec2(i) + ivec2(c - 1, r - 1), ivec2(0), last);
      row += wx[c] * texelFetch(Source, at, 0);
    }
    sum += wy[r] * row;
  }
  colour = sum;
}
