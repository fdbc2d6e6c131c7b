// The Source sample with Alpha applied: the sample's alpha is multiplied by
// Alpha and its colour is kept, so Alpha 1 gives the sample itself and a
// blended copy fades by Alpha.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
uniform float Alpha;
layout(location = 0) out vec4 colour;

void main() {
  vec4 s = qel_texture(Source, 0, v_uv);
  colour = vec4(s.rgb, s.a * Alpha);
}
