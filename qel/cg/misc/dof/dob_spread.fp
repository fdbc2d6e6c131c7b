// Second pass of the depth of field: spreads blur amounts to their
// neighbours along Step, so that a blurred pixel's halo reaches over sharp
// ones: the largest of five Source samples at v_uv + i * Step, i = -2 .. 2.
layout(location = 0) in vec2 v_uv;
layout(binding = 1) uniform sampler2D Source;
uniform vec2 Step;
layout(location = 0) out vec4 colour;

void main() {
  vec4 m = qel_texture(Source, 1, v_uv);
  for (int i = -2; i <= 2; ++i) m = max(m, qel_texture(Source, 1, v_uv + float(i) * Step));
  colour = m;
}
