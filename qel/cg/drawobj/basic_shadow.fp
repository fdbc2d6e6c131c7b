// The shadow pass before an image: the image's coverage, moved two texels
// right and two down and softened by a 3 x 3 box of one-texel steps, drawn
// in the shadow colour (its alpha times the coverage). Reciprocal0 is one
// texel of the padded texture. The shadow falls inside the image's own
// quad, so it shows where the image is transparent.
layout(location = 0) in vec2 v_uv;
layout(binding = 0) uniform sampler2D Texture0;
uniform vec4 Color;
uniform vec2 Reciprocal0;
layout(location = 0) out vec4 colour;

void main() {
  vec2 centre = v_uv - 2.0 * Reciprocal0;
  float coverage = 0.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      coverage += qel_texture(Texture0, 0, centre + vec2(x, y) * Reciprocal0).a;
    }
  }
  colour = vec4(Color.rgb, Color.a * coverage / 9.0);
}
