// The wave's lit pass, one texel per grid vertex: the position ("PosTex",
// rise first as the position pass stores it) and the normal ("NorTex", 0..1
// encoded in grid space: along u, along v, up) at the texel's centre
// (HalfPixel is half a texel of both), taken to the
// world by ModelMatrix and shaded by the material and the point light:
//   MaterialPack     colour; (diffuse, specular, specular power, 0);
//                    (fresnel front, control, power, 0);
//                    (refraction coefficient, 0, refraction amount, second
//                    reflection)
//   PointLightPack1  light position; attenuation (a0, a1, a2, 0)
//   PointLightPack2  ambient colour; 0; diffuse colour; fade
// tinted from CenterColor at the middle of the band (v = 0.5) to EdgeColor
// at its edges: EdgeFade gives where the edge tint starts (x) and how wide
// it runs (y), the edge power (EdgeColor.a) shapes the ramp and the centre
// power is not used. Then each channel is fogged by the distance to EyePos
// past the fog's offset:
//   FogPack          fog colour; density x its scale (w); fog colour lit
//                    towards the light colour; (scale, offset, -, -)
//   fog = 1 - exp(-max(distance x scale - offset, 0) x density)
// A material without diffuse, specular and fresnel terms and a fog without
// density give the material colour times the ambient light, tinted.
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
  vec2 texel = max(2.0 * HalfPixel, vec2(1e-6));
  vec2 uv = (floor(v_uv / texel) + 0.5) * texel;
  vec3 p = (ModelMatrix * vec4(qel_texture(PosTex, 3, uv).bgr, 1.0)).xyz;
  vec3 grid_normal = qel_texture(NorTex, 4, uv).xyz * 2.0 - 1.0;
  vec3 n = Unit((ModelMatrix * vec4(grid_normal, 0.0)).xyz);
  vec3 e = Unit(EyePos - p);
  vec3 to_light = PointLightPack1[0].xyz - p;
  float d = length(to_light);
  vec3 l = to_light / max(d, 1e-6);
  float attn = 1.0 / max(dot(PointLightPack1[1].xyz, vec3(1.0, d, d * d)), 1e-3);
  float fade = PointLightPack2[3].x;
  float diffuse = max(dot(n, l), 0.0) * MaterialPack[1].x * attn * fade;
  float specular = pow(max(dot(n, Unit(l + e)), 0.0), max(MaterialPack[1].z, 1.0)) *
                   MaterialPack[1].y * attn * fade;
  float fresnel = MaterialPack[2].x + MaterialPack[2].y *
                  pow(1.0 - clamp(dot(n, e), 0.0, 1.0), max(MaterialPack[2].z, 1e-3));
  vec3 rgb = MaterialPack[0].rgb * (PointLightPack2[0].rgb + PointLightPack2[2].rgb * diffuse) +
             PointLightPack2[2].rgb * specular;
  float edge = clamp((abs(v_uv.y - 0.5) * 2.0 - EdgeFade.x) / max(EdgeFade.y, 1e-3), 0.0, 1.0);
  vec3 tint = mix(CenterColor.rgb, EdgeColor.rgb, pow(edge, max(EdgeColor.a, 1e-3)));
  float dist = max(length(EyePos - p) * FogPack[3].x - FogPack[3].y, 0.0);
  vec3 fog = vec3(1.0) - exp(-dist * FogPack[1].rgb);
  vec3 fog_rgb = mix(FogPack[0].rgb, FogPack[2].rgb, clamp(dot(l, -e), 0.0, 1.0));
  colour = vec4(mix(rgb * tint, fog_rgb, fog),
                clamp(MaterialPack[0].a * (1.0 - fresnel) + fresnel, 0.0, 1.0));
}
