// A bubble that shows an image: cargs.ColorMap (at the bubble's u, v) times
// the lit colour, plus the specular term in the colour of
// cargs.SpecularFactor.
layout(location = 0) in vec4 v_light;
layout(location = 1) in float v_spec;
layout(location = 2) in vec2 v_uv;
struct CArgs {
  vec4 SpecularFactor;
  sampler2D ColorMap;
};
uniform CArgs cargs;
#pragma qel_sampler_unit(cargs.ColorMap, 2)
layout(location = 0) out vec4 colour;

void main() {
  vec4 image = qel_texture(cargs.ColorMap, 2, v_uv) * v_light;
  colour = vec4(image.rgb + v_spec * cargs.SpecularFactor.rgb, image.a);
}
