// Every covered pixel takes ClearColor (red, green, blue, alpha).
uniform vec4 ClearColor;
layout(location = 0) out vec4 colour;

void main() { colour = ClearColor; }
