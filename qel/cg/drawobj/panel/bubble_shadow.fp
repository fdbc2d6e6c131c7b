// A bubble's shadow: the colour ShadowLevel where the shadow texture covers
// (its alpha the texture's alpha).
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D ShadowTex;
uniform vec3 ShadowLevel;
layout(location = 0) out vec4 colour;

void main() { colour = vec4(ShadowLevel, qel_texture(ShadowTex, 0, v_uv).a); }
