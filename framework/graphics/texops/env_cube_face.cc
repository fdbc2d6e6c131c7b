/*
 * Loads one face image of a cube map into the face's texture source, derives the sampling inset
 * from its width, and draws the face's quad with it. Names and colours come from two tables
 * indexed by face, whose last entry answers for a face out of range. LoadFace has to run before
 * DrawFace for the face to show its image, and the quad has to be filled in separately.
 */
#include "framework/graphics/texops/env_cube_face.h"

#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/surface.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int32_t kFaces = 6;

struct FaceNames {
  FaceNames() {
    static constexpr const char* kNames[kFaces + 1] = {"x+", "x-", "y+", "y-", "z+", "z-", "error"};
    for (int32_t i = 0; i <= kFaces; ++i) names[i].Assign(kNames[i]);
  }
  String names[kFaces + 1];
};

// Opposite faces carry complementary colours: x+ is red and x- cyan, y+ green and y- magenta, z+
// blue and z- yellow.
constexpr CubeFaceColor kColors[kFaces + 1] = {{{1, 0, 0, 1}}, {{0, 1, 1, 1}}, {{0, 1, 0, 1}},
                                               {{1, 0, 1, 1}}, {{0, 0, 1, 1}}, {{1, 1, 0, 1}},
                                               {{0, 0, 0, 0}}};

}  // namespace

const String& GetCubeFaceName(int32_t face) {
  static const FaceNames table;
  return table.names[face >= 0 && face < kFaces ? face : kFaces];
}

CubeFaceColor GetCubeFaceColor(uint32_t face) { return kColors[face < kFaces ? face : kFaces]; }

EnvCubeFace::~EnvCubeFace() {
  if (texture.surface != nullptr) texture.surface->Release();
}

void EnvCubeFace::LoadFace(const String& map_name) {
  String path;
  // A failed join returns before the texture and the inset are touched, so both keep their earlier
  // values.
  if (ConcatPath(&path, map_name, GetCubeFaceName(face).CStr()) < 0 ||
      ConcatPath(&path, path, ".dds") < 0) {
    tovKernelPrintf("[ERROR]EnvCubeFace::LoadFace: no memory for the path of face %d\n", face);
    return;
  }
  if (EffectTextureFileLoader loader = GetEffectTextureFileLoader()) {
    // The loader's outcome is read from what it leaves in `texture`: with neither texture nor
    // surface, size stays 0.
    loader(&texture, path, false);
  } else {
    tovKernelPrintf("[ERROR]EnvCubeFace::LoadFace: no effect texture loader for %s\n", path.CStr());
  }
  int32_t size = 0;
  if (texture.texture) {
    size = texture.texture->GetWidth();
  } else if (texture.surface != nullptr) {
    size = texture.surface->GetWidth();
  }
  // Without a width there is nothing to keep inside of.
  if (size <= 0) {
    inset_low = 0.0f;
    inset_high = 1.0f;
    return;
  }
  // A width of 256 gives 0.001953125 and 0.998046875; a width of 1 puts both bounds at 0.5.
  inset_low = 0.5f / static_cast<float>(size);
  inset_high = 1.0f - inset_low;
}

void EnvCubeFace::DrawFace(QglContext* context, SamplerParam* face_sampler) const {
  if (context == nullptr) return;
  // The cast turns a negative face into a large unsigned value, which then picks the out-of-range
  // colour.
  context->SetDrawColour(GetCubeFaceColor(static_cast<uint32_t>(face)).rgba);
  if (face_sampler != nullptr) face_sampler->Set(texture.texture, texture.surface);
  DrawQuadMesh(context, quad);
}

}  // namespace qel
