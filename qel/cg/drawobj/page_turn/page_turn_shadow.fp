// The shadow a page casts: Color with the coverage of "Tex" (its alpha)
// times Level, faded out over Border (x, y: widths at the left and right,
// z, w: at the bottom and top, in texture coordinates) at the quad's edges.
layout(location = 0) in vec2 v_uv;
layout(binding = 1) uniform sampler2D Tex;
uniform vec4 Border;
uniform float Level;
uniform vec4 Color;
layout(location = 0) out vec4 colour;

float Fade(float at, float width) { return width > 0.0 ? clamp(at / width, 0.0, 1.0) : 1.0; }

void main() {
  float edge = Fade(v_uv.x, Border.x) * Fade(1.0 - v_uv.x, Border.y) * Fade(v_uv.y, Border.z) *
               Fade(1.0 - v_uv.y, Border.w);
  float cover = qel_texture(Tex, 1, v_uv).a * Level * edge;
  colour = vec4(Color.rgb, Color.a * cover);
}
