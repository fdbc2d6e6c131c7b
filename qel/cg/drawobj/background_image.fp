// The background image as it is.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D ColorMap;
layout(location = 0) out vec4 colour;

void main() { colour = qel_texture(ColorMap, 0, v_uv); }
