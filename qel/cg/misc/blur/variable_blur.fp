// A blur whose amount varies over the picture: Mask's red channel (0 sharp,
// 1 the last level) times Nmips, the level count, picks the mip level of
// BlurLevels that each pixel shows. The result is opaque.
layout(location = 0) in vec2 v_uv;
layout(binding = 2) uniform sampler2D BlurLevels;
layout(binding = 3) uniform sampler2D Mask;
uniform float Nmips;
layout(location = 0) out vec4 colour;

void main() {
  float level = qel_texture(Mask, 3, v_uv).r * Nmips;
  colour = vec4(textureLod(BlurLevels, v_uv, level).rgb, 1.0);
}
