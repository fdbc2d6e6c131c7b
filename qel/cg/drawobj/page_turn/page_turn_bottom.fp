// The page below, flat: its texture darkened by the turning page's shadow.
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_data;
layout(binding = 4) uniform sampler2D Tex;
layout(location = 0) out vec4 colour;

void main() {
  vec4 page = qel_texture(Tex, 4, v_uv);
  colour = vec4(page.rgb * v_data.x, page.a);
}
