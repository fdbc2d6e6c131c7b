// The wave surface's colour: what the lit pass wrote for this place.
layout(location = 0) in vec2 v_uv;
layout(binding = 1) uniform sampler2D LitTex;
layout(location = 0) out vec4 colour;

void main() { colour = qel_texture(LitTex, 1, v_uv); }
