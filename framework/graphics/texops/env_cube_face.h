// One face of an environment-probe cube map: the cube is drawn as six
// textured quads, each face image its own file named after the probe and
// the face ("x+", "x-", "y+", "y-", "z+", "z-") with ".dds".
//
// A face is loaded through the effect texture loader (the registration seam
// beside the default textures), which decodes the file into a new texture.
// Sampling stays half a texel inside the face: the inset is 0.5 / width
// from either edge. A face whose image did not load (no loader, no file, or
// an image of no width) keeps the inset (0, 1).
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/shader_binding.h"
#include "framework/graphics/texops/draw_quad.h"
#include "framework/runtime/string/string.h"

namespace qel {

class QglContext;

// The face's name; "error" outside 0 .. 5. The names live from the first
// call to the end of the process.
const String& GetCubeFaceName(int32_t face);

struct CubeFaceColor {
  float rgba[4];
};
// The face's debug colour; (0, 0, 0, 0) outside 0 .. 5.
CubeFaceColor GetCubeFaceColor(uint32_t face);

struct EnvCubeFace {
  EnvCubeFace() = default;
  // Drops the surface reference the face holds (the texture's goes with it).
  ~EnvCubeFace();
  EnvCubeFace(const EnvCubeFace&) = delete;
  EnvCubeFace& operator=(const EnvCubeFace&) = delete;

  // Loads map_name + face name + ".dds" into `texture` and sets the inset
  // from the loaded width.
  void LoadFace(const String& map_name);
  // The face's debug colour as the context's draw colour, its texture into
  // the cube-map program's sampler (sent at once while bound), and its quad
  // drawn as a strip.
  void DrawFace(QglContext* context, SamplerParam* face_sampler) const;

  TextureSource texture;
  QuadMesh quad;
  int32_t face = 0;
  float inset_low = 0.0f;
  float inset_high = 1.0f;
};

}  // namespace qel
