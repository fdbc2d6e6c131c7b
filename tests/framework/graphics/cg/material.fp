// Test program: a sampler inside a struct, which GLSL cannot bind.
#pragma qel_sampler_unit(material.map, 2)
struct Material {
  sampler2D map;
  vec4 tint;
};
layout(location = 0) in vec2 v_uv;
uniform Material material;
layout(location = 0) out vec4 colour;

void main() { colour = qel_texture(material.map, 2, v_uv) * material.tint; }
