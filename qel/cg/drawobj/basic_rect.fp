// Coloured shapes and lines: the draw colour.
uniform vec4 Color;
layout(location = 0) out vec4 colour;

void main() { colour = Color; }
