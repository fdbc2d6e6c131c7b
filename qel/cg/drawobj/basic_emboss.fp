// Embossed images, in place of the plain image program: the image's
// brightness taken as height and lit from the top left. A texel brighter
// than its neighbour one step up-left (Reciprocal0 is one texel) faces the
// light and brightens by the difference; one darker faces away and darkens;
// flat areas keep their colours. The result is times the draw colour.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Texture0;
uniform vec4 Color;
uniform vec2 Reciprocal0;
layout(location = 0) out vec4 colour;

void main() {
  const vec3 luminance = vec3(0.299, 0.587, 0.114);
  vec4 texel = qel_texture(Texture0, 0, v_uv);
  float here = dot(texel.rgb, luminance);
  float up_left = dot(qel_texture(Texture0, 0, v_uv - Reciprocal0).rgb, luminance);
  colour = vec4(clamp(texel.rgb + (here - up_left), 0.0, 1.0), texel.a) * Color;
}
