// The progress bar's moving signal: the signal image times Color.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Texture0;
uniform vec4 Color;
layout(location = 0) out vec4 colour;

void main() { colour = qel_texture(Texture0, 0, v_uv) * Color; }
