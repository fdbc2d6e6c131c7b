// The page below with its rounded corner: its texture darkened by the
// turning page's shadow. Within CornerSize.x of a corner of the texture
// space the corner texture's alpha (read across that square) cuts the page
// off, and towards the cut the page is read displaced by CornerRefract, as
// through the curve of the page's edge.
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_data;
layout(binding = 4) uniform sampler2D Tex;
uniform vec4 CornerSize;
layout(binding = 6) uniform sampler2D CornerTex;
uniform vec2 CornerRefract;
layout(location = 0) out vec4 colour;

void main() {
  vec2 edge = min(v_uv, 1.0 - v_uv);
  vec2 q = (CornerSize.x - edge) / max(CornerSize.x, 1e-6);
  float mask = CornerSize.x > 0.0 && q.x > 0.0 && q.y > 0.0
                   ? qel_texture(CornerTex, 6, clamp(q, 0.0, 1.0)).a
                   : 1.0;
  vec4 page = qel_texture(Tex, 4, v_uv + CornerRefract * (1.0 - mask));
  colour = vec4(page.rgb * v_data.x, page.a) * mask;
}
