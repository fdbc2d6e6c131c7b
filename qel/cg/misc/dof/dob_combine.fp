// Last pass of the depth of field: Dob holds the sharp picture with its
// blur amount in alpha, DobBlurred the blurred picture; each pixel mixes
// the two by the amount.
layout(location = 0) in vec2 v_uv;
layout(binding = 1) uniform sampler2D Dob;
layout(binding = 2) uniform sampler2D DobBlurred;
layout(location = 0) out vec4 colour;

void main() {
  vec4 sharp = qel_texture(Dob, 1, v_uv);
  vec4 blurred = qel_texture(DobBlurred, 2, v_uv);
  colour = vec4(mix(sharp.rgb, blurred.rgb, sharp.a), 1.0);
}
