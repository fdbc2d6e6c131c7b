// An opaque bubble of the simple look: bubble_opaque.fp without the
// environment, its image from unit 2.
layout(location = 0) in vec4 v_light;
layout(location = 1) in float v_spec;
layout(location = 2) in vec2 v_uv;
layout(location = 3) in vec2 v_reflect;  // handed on by the vertex program, not used
layout(location = 5) in float v_fresnel;  // handed on by the vertex program, not used
layout(location = 6) in float v_back;
struct CArgs {
  vec4 BackColor;
  vec4 SpecularFactor;
  sampler2D ColorMap;
};
uniform CArgs cargs;
uniform float Alpha;
#pragma qel_sampler_unit(cargs.ColorMap, 2)
layout(location = 0) out vec4 colour;

void main() {
  vec3 front = qel_texture(cargs.ColorMap, 2, v_uv).rgb * v_light.rgb;
  vec3 body = mix(front, cargs.BackColor.rgb, v_back);
  colour = vec4(body + v_spec * cargs.SpecularFactor.rgb, Alpha);
}
