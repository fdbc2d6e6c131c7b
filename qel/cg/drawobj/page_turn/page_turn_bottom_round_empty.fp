// The empty place a turned page leaves: the background ("EmptyBackground"
// at the texture point times EmptyBackgroundUVFactor) tinted by EmptyColor,
// going to EmptyShadowColor by the shade times EmptyShadow, its corner
// rounded as the page's (CornerSize.x, CornerTex).
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_data;
uniform vec4 CornerSize;
layout(binding = 6) uniform sampler2D CornerTex;
uniform float EmptyShadow;
uniform vec4 EmptyColor;
uniform vec4 EmptyShadowColor;
layout(binding = 11) uniform sampler2D EmptyBackground;
uniform vec2 EmptyBackgroundUVFactor;
layout(location = 0) out vec4 colour;

void main() {
  vec2 edge = min(v_uv, 1.0 - v_uv);
  vec2 q = (CornerSize.x - edge) / max(CornerSize.x, 1e-6);
  float mask = CornerSize.x > 0.0 && q.x > 0.0 && q.y > 0.0
                   ? qel_texture(CornerTex, 6, clamp(q, 0.0, 1.0)).a
                   : 1.0;
  vec4 back = qel_texture(EmptyBackground, 11, v_uv * EmptyBackgroundUVFactor) * EmptyColor;
  float shade = clamp(v_data.x * EmptyShadow, 0.0, 1.0);
  colour = mix(back, EmptyShadowColor, shade) * mask;
}
