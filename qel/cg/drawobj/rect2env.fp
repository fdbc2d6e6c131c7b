// One texel of the new angular environment map: the lookup texture's first
// two bytes are the screen point (U8 / 255, V8 / 255) that the texel's
// direction sees; the screen is read there and mixed with the previous map,
// averaged over the four half-texel neighbours, by the blend weight.
layout(location = 0) in vec2 v_uv;
layout(binding = 2) uniform sampler2D Source;
layout(binding = 3) uniform sampler2D Rect2SphereMap;
layout(binding = 4) uniform sampler2D Previous;
uniform vec2 PreviousOffset;
uniform vec4 PreviousBlend;
layout(location = 0) out vec4 colour;

void main() {
  vec2 screen = qel_texture(Rect2SphereMap, 3, v_uv).xy;
  vec4 now = qel_texture(Source, 2, screen);
  vec2 h = 0.5 * PreviousOffset;
  vec4 before = 0.25 * (qel_texture(Previous, 4, v_uv + vec2(h.x, h.y)) +
                        qel_texture(Previous, 4, v_uv + vec2(-h.x, h.y)) +
                        qel_texture(Previous, 4, v_uv + vec2(h.x, -h.y)) +
                        qel_texture(Previous, 4, v_uv + vec2(-h.x, -h.y)));
  colour = mix(now, before, PreviousBlend);
}
