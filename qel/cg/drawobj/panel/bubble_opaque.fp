// An opaque bubble: its image (cargs.ColorMap at the bubble's u, v) times
// the lit colour, giving way to cargs.BackColor over the height band
// ("v_back"), the environment reflected over it by the fresnel weight, plus
// the specular term in the colour of cargs.SpecularFactor. Its alpha is
// Alpha.
layout(location = 0) in vec4 v_light;
layout(location = 1) in float v_spec;
layout(location = 2) in vec2 v_uv;
layout(location = 3) in vec2 v_reflect;
layout(location = 5) in float v_fresnel;
layout(location = 6) in float v_back;
struct CArgs {
  vec4 BackColor;
  vec4 SpecularFactor;
  sampler2D ColorMap;
  sampler2D EnvMapDetail;
};
uniform CArgs cargs;
uniform float Alpha;
#pragma qel_sampler_unit(cargs.ColorMap, 0)
#pragma qel_sampler_unit(cargs.EnvMapDetail, 1)
layout(location = 0) out vec4 colour;

void main() {
  vec3 front = qel_texture(cargs.ColorMap, 0, v_uv).rgb * v_light.rgb;
  vec3 body = mix(front, cargs.BackColor.rgb, v_back);
  vec3 seen = mix(body, qel_texture(cargs.EnvMapDetail, 1, v_reflect).rgb, v_fresnel);
  colour = vec4(seen + v_spec * cargs.SpecularFactor.rgb, Alpha);
}
