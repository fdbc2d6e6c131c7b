// First pass of the depth of field: the blur amount of each pixel from its
// depth. Depth's red channel is mapped onto 0..1 between NearFar.x and
// NearFar.y; Curve1 holds the cubic (k3, k2, k1, k0) of the focus curve,
// evaluated there, and Curve2 its lowest value and the reciprocal of its
// range, which bring the amount onto 0..1. The amount goes to every channel.
layout(location = 0) in vec2 v_uv;
layout(binding = 1) uniform sampler2D Depth;
uniform vec2 NearFar;
uniform vec4 Curve1;
uniform vec4 Curve2;
layout(location = 0) out vec4 colour;

void main() {
  float d = qel_texture(Depth, 1, v_uv).r;
  float span = NearFar.y - NearFar.x;
  float t = clamp(span != 0.0 ? (d - NearFar.x) / span : 0.0, 0.0, 1.0);
  float h = ((Curve1.x * t + Curve1.y) * t + Curve1.z) * t + Curve1.w;
  colour = vec4(clamp((h - Curve2.x) * Curve2.y, 0.0, 1.0));
}
