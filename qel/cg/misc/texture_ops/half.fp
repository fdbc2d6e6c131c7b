// One fetch at the pixel's coordinate through the source's own sampler. The
// operation sets linear filtering and draws at half the source's size, so
// every fetch lands between four source texels and averages them.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
layout(location = 0) out vec4 colour;

void main() { colour = qel_texture(Source, 0, v_uv); }
