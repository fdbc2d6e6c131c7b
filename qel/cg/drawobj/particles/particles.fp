// A particle sprite: the vertex colour (premultiplied) inside the disc the
// radius texture draws, fading to nothing at its rim (radius 1).
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_color;
layout(binding = 3) uniform sampler2D RadiusTex;
layout(location = 0) out vec4 colour;

void main() {
  float r = qel_texture(RadiusTex, 3, v_uv).r;
  colour = v_color * (1.0 - clamp(r, 0.0, 1.0));
}
