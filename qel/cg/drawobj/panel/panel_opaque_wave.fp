// An opaque wave panel: the wave colour its vertex program computed, times
// cargs.Color.
layout(location = 0) in vec4 v_color;
struct CArgs {
  vec4 Color;
};
uniform CArgs cargs;
layout(location = 0) out vec4 colour;

void main() { colour = v_color * cargs.Color; }
