// EnvCubeMap: the sky box of an environment probe, a cube of six square
// face images (one file each: name + "x+" ... "z-" + ".dds") drawn around
// the origin of the current model matrix.
//
// Each face is a quad in the plane x = +1 carried to its side by the face's
// orientation (CubeFaceMatrix), its texture coordinates kept half a texel
// inside the image. The meshes take the insets when CreatePrograms runs,
// so the faces are loaded first.
#pragma once

#include <cstdint>

#include "framework/effects/params/bindings/cube_map_bindings.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/texops/env_cube_face.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/string/string.h"

namespace qel {

// The orientation of face 0 .. 5 (identity, 180 degrees about z, +90 and
// -90 degrees about z, -90 and +90 degrees about y); the identity for any
// other index.
Matrix4 CubeFaceMatrix(int32_t face);

class EnvCubeMap {
 public:
  static constexpr int32_t kFaces = 6;
  static constexpr uint32_t kFaceLayoutKind = 23;

  EnvCubeMap();
  ~EnvCubeMap() = default;
  EnvCubeMap(const EnvCubeMap&) = delete;
  EnvCubeMap& operator=(const EnvCubeMap&) = delete;

  void SetName(const String& name);
  const String& GetName() const { return name_; }
  // The six face images, face 0 first.
  void LoadTextures();
  // The six face meshes and the two programs.
  void CreatePrograms();
  // The cube with half-edge `size` around the current model origin, inside
  // the open scene or in a scene of its own when none is open. Size 0
  // draws nothing; without a free model entry nothing is drawn (logged).
  void Render(float size);

  const EnvCubeFace& Face(int32_t face) const { return faces_[face]; }
  // The face's four vertices as CreatePrograms lays them (x, y, z, w, u, v,
  // 0, 0 each).
  void FaceVertices(int32_t face, float out[4][8]) const;

 private:
  CubeMapVpBinding vp_binding_;
  VertexProgramInstance vp_;
  CubeMapFpBinding fp_binding_;
  FragmentProgramInstance fp_;
  EnvCubeFace faces_[kFaces];
  String name_;
  bool programs_ = false;
};

}  // namespace qel
