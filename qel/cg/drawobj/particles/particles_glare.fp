// A particle's glare: the vertex colour (premultiplied) weighted by the
// glare falloff ramp at the texel's radius.
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_color;
layout(binding = 3) uniform sampler2D RadiusTex;
layout(binding = 4) uniform sampler2D GlareTex;
layout(location = 0) out vec4 colour;

void main() {
  float r = clamp(qel_texture(RadiusTex, 3, v_uv).r, 0.0, 1.0);
  colour = v_color * qel_texture(GlareTex, 4, vec2(r, 0.5)).r;
}
