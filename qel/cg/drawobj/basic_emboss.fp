// Embossed images, in place of the plain image program: the texel lit from
// the top left, its brightness raised by how much brighter the texel one
// step up-left is than the one one step down-right (Reciprocal0 is one
// texel), then times the draw colour. Flat areas keep their colours.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Texture0;
uniform vec4 Color;
uniform vec2 Reciprocal0;
layout(location = 0) out vec4 colour;

void main() {
  const vec3 luminance = vec3(0.299, 0.587, 0.114);
  vec4 texel = qel_texture(Texture0, 0, v_uv);
  float before = dot(qel_texture(Texture0, 0, v_uv - Reciprocal0).rgb, luminance);
  float after = dot(qel_texture(Texture0, 0, v_uv + Reciprocal0).rgb, luminance);
  colour = vec4(clamp(texel.rgb + (before - after), 0.0, 1.0), texel.a) * Color;
}
