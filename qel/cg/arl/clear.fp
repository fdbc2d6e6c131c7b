// The clear pass: the colour the vertex program hands on.
layout(location = 0) in vec4 v_colour;
layout(location = 0) out vec4 colour;

void main() { colour = v_colour; }
