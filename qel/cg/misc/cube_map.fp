// A sky-box face: its texture times the face colour.
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_color;
layout(binding = 0) uniform sampler2D Tex;
layout(location = 0) out vec4 colour;

void main() { colour = qel_texture(Tex, 0, v_uv) * v_color; }
