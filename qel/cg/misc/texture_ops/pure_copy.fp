// The Source sample at the pixel's coordinate, unchanged.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
layout(location = 0) out vec4 colour;

void main() { colour = qel_texture(Source, 0, v_uv); }
