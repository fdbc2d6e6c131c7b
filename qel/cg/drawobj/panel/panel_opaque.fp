// An opaque panel: its image (cargs.ColorMap across the panel) lit and
// tinted by cargs.Color, the environment reflected over it by the fresnel
// weight, plus the specular term in the colour of cargs.SpecularFactor. Its
// alpha is the image's times cargs.Color's.
// Every panel vertex program hands on the same six values (a pipeline
// needs both sides of it to match), of which this program uses some.
layout(location = 0) in vec4 v_light;
layout(location = 1) in vec2 v_uv;
layout(location = 2) in vec2 v_reflect;
layout(location = 3) in vec2 v_refract;
layout(location = 4) in float v_fresnel;
layout(location = 5) in float v_glow;
struct CArgs {
  vec4 SpecularFactor;
  vec4 Color;
  sampler2D ColorMap;
  sampler2D EnvMapDetail;
};
uniform CArgs cargs;
#pragma qel_sampler_unit(cargs.ColorMap, 0)
#pragma qel_sampler_unit(cargs.EnvMapDetail, 1)
layout(location = 0) out vec4 colour;

void main() {
  vec4 image = qel_texture(cargs.ColorMap, 0, v_uv) * cargs.Color;
  vec3 seen = mix(image.rgb * v_light.rgb, qel_texture(cargs.EnvMapDetail, 1, v_reflect).rgb,
                  v_fresnel);
  colour = vec4(seen + v_light.a * cargs.SpecularFactor.rgb, image.a);
}
