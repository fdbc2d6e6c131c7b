// The FLIPQUAD resolve: the mean of four Source samples at the pixel's
// coordinate plus Offset0 .. Offset3, mirrored per pixel as FlipTex marks
// (red: odd column, mirror in x; green: odd row, mirror in y).
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Source;
layout(binding = 1) uniform sampler2D FlipTex;
uniform vec2 Offset0;
uniform vec2 Offset1;
uniform vec2 Offset2;
uniform vec2 Offset3;
uniform vec2 FlipTexSize;
layout(location = 0) out vec4 colour;

void main() {
  vec2 flip = qel_texture(FlipTex, 1, (floor(gl_FragCoord.xy) + 0.5) / FlipTexSize).rg;
  vec2 mirror = vec2(flip.r > 0.5 ? -1.0 : 1.0, flip.g > 0.5 ? -1.0 : 1.0);
  vec4 sum = qel_texture(Source, 0, v_uv + Offset0 * mirror);
  sum += qel_texture(Source, 0, v_uv + Offset1 * mirror);
  sum += qel_texture(Source, 0, v_uv + Offset2 * mirror);
  sum += qel_texture(Source, 0, v_uv + Offset3 * mirror);
  colour = sum * 0.25;
}
