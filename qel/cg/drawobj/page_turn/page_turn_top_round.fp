// The turning page with its rounded corner: lit as page_turn_top.fp, its
// corner cut by the corner texture within CornerSize.x of the corners.
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_data;
struct LitParams {
  mat4 MaterialPack;
  mat4 PointLightPack2;
};
uniform LitParams lit_params;
layout(binding = 4) uniform sampler2D Tex;
uniform vec4 CornerSize;
layout(binding = 6) uniform sampler2D CornerTex;
uniform float BackSideOpacity;
layout(location = 0) out vec4 colour;

void main() {
  vec2 edge = min(v_uv, 1.0 - v_uv);
  vec2 q = (CornerSize.x - edge) / max(CornerSize.x, 1e-6);
  float mask = CornerSize.x > 0.0 && q.x > 0.0 && q.y > 0.0
                   ? qel_texture(CornerTex, 6, clamp(q, 0.0, 1.0)).a
                   : 1.0;
  mat4 light = lit_params.PointLightPack2;
  vec3 lit = lit_params.MaterialPack[0].rgb * (light[0].rgb + light[2].rgb * v_data.x);
  vec4 page = qel_texture(Tex, 4, v_uv);
  vec3 rgb = page.rgb * lit + light[2].rgb * v_data.y;
  if (!gl_FrontFacing) rgb = mix(lit, rgb, BackSideOpacity);
  colour = vec4(rgb, page.a) * mask;
}
