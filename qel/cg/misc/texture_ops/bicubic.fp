// Cubic B-spline resampling by four filtered fetches (Sigg and Hadwiger).
// Per axis, f = fract(coordinate * size - 0.5) indexes Table (texel i holds
// fraction i / (width - 1)), whose (h0, h1, g0, g1) give the distances in
// texels of the fetch before and after the sample point and the weights of
// the two fetches. The linear filter of each fetch blends two texels in the
// ratio the spline asks for, so four fetches make the sixteen-tap spline.
// SourceSize is (width, height, 1 / width, 1 / height).
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
layout(binding = 1) uniform sampler2D Table;
uniform vec4 SourceSize;
layout(location = 0) out vec4 colour;

vec4 Weights(float f) {
  float w = float(textureSize(Table, 0).x);
  return qel_texture(Table, 1, vec2((f * (w - 1.0) + 0.5) / w, 0.5));
}

void main() {
  vec2 p = v_uv * SourceSize.xy;
  vec2 f = fract(p - 0.5);
  vec4 x = Weights(f.x);
  vec4 y = Weights(f.y);
  float u0 = (p.x - x.x) * SourceSize.z;
  float u1 = (p.x + x.y) * SourceSize.z;
  float v0 = (p.y - y.x) * SourceSize.w;
  float v1 = (p.y + y.y) * SourceSize.w;
  vec4 top = x.z * qel_texture(Source, 0, vec2(u0, v0)) + x.w * qel_texture(Source, 0, vec2(u1, v0));
  vec4 bottom = x.z * qel_texture(Source, 0, vec2(u0, v1)) + x.w * qel_texture(Source, 0, vec2(u1, v1));
  colour = y.z * top + y.w * bottom;
}
