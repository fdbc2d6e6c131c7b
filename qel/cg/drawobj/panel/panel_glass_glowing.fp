// A glowing glass panel: the glass panel's colour (panel_glass.fp) with
// GlowColor added where the border glows ("v_glow", 0 on the top).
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
uniform vec4 GlowColor;
#pragma qel_sampler_unit(cargs.Background, 0)
#pragma qel_sampler_unit(cargs.EnvMapDetail, 1)
layout(location = 0) out vec4 colour;

void main() {
  vec3 seen = mix(qel_texture(cargs.Background, 0, v_refract).rgb,
                  qel_texture(cargs.EnvMapDetail, 1, v_reflect).rgb, v_fresnel);
  vec3 glass = seen * v_light.rgb * cargs.Color.rgb + v_light.a * cargs.SpecularFactor.rgb;
  colour = vec4(glass + GlowColor.rgb * GlowColor.a * v_glow, cargs.Color.a);
}
