// The sky dome's colour, as its vertices computed it.
layout(location = 0) in vec4 v_color;
layout(location = 0) out vec4 colour;

void main() { colour = v_color; }
