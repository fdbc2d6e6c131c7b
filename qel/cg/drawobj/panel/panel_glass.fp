// A glass panel: the background seen through it (at the refracted screen
// point) and the environment reflected in it, mixed by the fresnel weight,
// tinted by the lit colour and cargs.Color, plus the specular term in the
// colour of cargs.SpecularFactor. Its alpha is cargs.Color's.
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
  sampler2D Background;
  sampler2D EnvMapDetail;
};
uniform CArgs cargs;
#pragma qel_sampler_unit(cargs.Background, 0)
#pragma qel_sampler_unit(cargs.EnvMapDetail, 1)
layout(location = 0) out vec4 colour;

void main() {
  vec3 seen = mix(qel_texture(cargs.Background, 0, v_refract).rgb,
                  qel_texture(cargs.EnvMapDetail, 1, v_reflect).rgb, v_fresnel);
  colour = vec4(seen * v_light.rgb * cargs.Color.rgb + v_light.a * cargs.SpecularFactor.rgb,
                cargs.Color.a);
}
