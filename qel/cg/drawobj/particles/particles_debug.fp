// A debug disc: the vertex colour, opaque, wherever the radius texture is
// inside the unit circle; nothing outside.
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_color;
layout(binding = 3) uniform sampler2D RadiusTex;
layout(location = 0) out vec4 colour;

void main() {
  float r = qel_texture(RadiusTex, 3, v_uv).r;
  colour = r < 0.999 ? vec4(v_color.rgb, 1.0) : vec4(0.0);
}
