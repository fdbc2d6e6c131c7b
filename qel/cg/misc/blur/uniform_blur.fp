// The blurred layer of the blur: BlurLevels sampled through its unit's
// level-of-detail bias, which the draw sets to select how far down the mip
// chain the picture comes from, with the layer's opacity Alpha.
layout(location = 0) in vec2 v_uv;
layout(binding = 2) uniform sampler2D BlurLevels;
uniform float Alpha;
layout(location = 0) out vec4 colour;

void main() { colour = vec4(qel_texture(BlurLevels, 2, v_uv).rgb, Alpha); }
