// Two images at the same place: the first times the second (a mask or a
// tint image), times the draw colour. Both take the first image's texture
// coordinates.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Texture0;
layout(binding = 1) uniform sampler2D Texture1;
uniform vec4 Color;
layout(location = 0) out vec4 colour;

void main() {
  colour = qel_texture(Texture0, 0, v_uv) * qel_texture(Texture1, 1, v_uv) * Color;
}
