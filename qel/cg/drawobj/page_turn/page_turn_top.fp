// The turning page: its texture in the light the vertex program found
// (diffuse and specular weights), by the material's colour and the light's
// ambient and diffuse colours (lit_params). Seen from behind, the page
// shows its print through by BackSideOpacity over the plain lit paper.
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_data;
struct LitParams {
  mat4 MaterialPack;
  mat4 PointLightPack2;
};
uniform LitParams lit_params;
layout(binding = 4) uniform sampler2D Tex;
uniform float BackSideOpacity;
layout(location = 0) out vec4 colour;

void main() {
  mat4 light = lit_params.PointLightPack2;
  vec3 lit = lit_params.MaterialPack[0].rgb * (light[0].rgb + light[2].rgb * v_data.x);
  vec4 page = qel_texture(Tex, 4, v_uv);
  vec3 rgb = page.rgb * lit + light[2].rgb * v_data.y;
  if (!gl_FrontFacing) rgb = mix(lit, rgb, BackSideOpacity);
  colour = vec4(rgb, page.a);
}
