// A plain copy of "Source" at the quad's texture coordinate.
layout(location = 0) in vec2 v_uv;
layout(binding = 1) uniform sampler2D Source;
layout(location = 0) out vec4 colour;

void main() { colour = qel_texture(Source, 1, v_uv); }
