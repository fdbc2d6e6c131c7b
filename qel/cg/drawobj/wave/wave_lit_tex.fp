// The wave's lit pass, one texel per grid vertex: the position ("PosTex")
// and normal ("NorTex", 0..1 encoded) at the texel plus half a texel, taken
// to the world by ModelMatrix, shaded by the material and the point light:
//   MaterialPack     colour; (diffuse, specular, specular power, 0);
//                    (fresnel front, control, coefficient, 0); refraction
//   PointLightPack2  ambient colour; 0; diffuse colour; fade
//   PointLightPack1  light position; attenuation (a0, a1, a2, 0)
// then tinted from CenterColor at v = 0.5 to EdgeColor at the edges
// (EdgeFade: where the edge tint starts and its width) and fogged by the
// distance to EyePos:
//   FogPack          fog colour; density; lit fog colour; (scale, offset, -, -)
layout(location = 0) in vec2 v_uv;
uniform mat4 ModelMatrix;
layout(binding = 3) uniform sampler2D PosTex;
layout(binding = 4) uniform sampler2D NorTex;
uniform vec2 HalfPixel;
uniform vec3 EyePos;
uniform mat4 MaterialPack;
uniform mat4 PointLightPack2;
uniform mat4 PointLightPack1;
uniform vec4 EdgeColor;
uniform vec4 CenterColor;
uniform mat4 FogPack;
uniform vec2 EdgeFade;
layout(location = 0) out vec4 colour;

vec3 Unit(vec3 v) { return v / max(length(v), 1e-6); }

void main() {
  vec2 uv = v_uv + HalfPixel;
  vec3 p = (ModelMatrix * vec4(qel_texture(PosTex, 3, uv).xyz, 1.0)).xyz;
  vec3 n = Unit((ModelMatrix * vec4(qel_texture(NorTex, 4, uv).xyz * 2.0 - 1.0, 0.0)).xyz);
  vec3 e = Unit(EyePos - p);
  vec3 to_light = PointLightPack1[0].xyz - p;
  float d = length(to_light);
  vec3 l = to_light / max(d, 1e-6);
  float attn = 1.0 / max(dot(PointLightPack1[1].xyz, vec3(1.0, d, d * d)), 1e-3);
  float fade = PointLightPack2[3].x;
  float diffuse = max(dot(n, l), 0.0) * MaterialPack[1].x * attn * fade;
  float specular = pow(max(dot(n, Unit(l + e)), 0.0), max(MaterialPack[1].z, 1e-3)) *
                   MaterialPack[1].y * attn * fade;
  float fresnel = MaterialPack[2].x + MaterialPack[2].y *
                  pow(1.0 - clamp(dot(n, e), 0.0, 1.0), max(MaterialPack[2].z, 1e-3));
  vec3 rgb = MaterialPack[0].rgb * (PointLightPack2[0].rgb + PointLightPack2[2].rgb * diffuse) +
             PointLightPack2[2].rgb * specular;
  float edge = clamp((abs(v_uv.y - 0.5) * 2.0 - EdgeFade.x) / max(EdgeFade.y, 1e-3), 0.0, 1.0);
  vec4 tint = mix(CenterColor, EdgeColor, edge);
  float dist = length(EyePos - p);
  float fog = clamp(1.0 - exp(-dist * FogPack[1].x * FogPack[3].x) + FogPack[3].y, 0.0, 1.0);
  vec3 fog_rgb = mix(FogPack[0].rgb, FogPack[2].rgb, clamp(dot(l, -e), 0.0, 1.0));
  colour = vec4(mix(rgb * tint.rgb, fog_rgb, fog), clamp(MaterialPack[0].a * tint.a + fresnel,
                                                         0.0, 1.0));
}
