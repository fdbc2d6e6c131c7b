// Test program: the texture times a colour.
layout(location = 0) in vec2 v_uv;
layout(binding = 1) uniform sampler2D Texture;
uniform vec4 Colour;
layout(location = 0) out vec4 colour;

void main() { colour = qel_texture(Texture, 1, v_uv) * Colour; }
