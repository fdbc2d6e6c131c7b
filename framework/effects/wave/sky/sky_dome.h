// SkyDome: the sky behind the wave renderer's water. A 32 x 64 grid whose
// vertices are their own places (u, v) (layout kind 0) and the program
// pair "qel/cg/drawobj/wave/skydome.vp" / ".fp", which bends the grid
// round the eye and colours it from the "Sky" values: zenith and horizon
// colours, the sun, the wave's fog and the wave's normals as distortion.
//
// Draw turns the Sky values, the camera and the renderer's current wave
// instance (SkyDrawParams) into the vertex program's sixteen parameters and
// issues one strip draw (the grid's edges as lines while `wireframe` is
// set). The dome is scaled by (radius x xscale, radius, radius), moved to
// the camera's place (divided by its scale) and placed by the current Model
// top; the Model stack is pushed first and popped after, so the draw leaves
// it as it found it. Blending, depth and cull state are left as the draw
// set them.
//
// Before Create, or without a camera, Draw does nothing. Main-loop thread
// only.
#pragma once

#include <cstdint>

#include "framework/effects/params/bindings/skydome_bindings.h"
#include "framework/effects/params/objects/grid_mesh.h"
#include "framework/effects/params/psets/groups/sky_group.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class EffectCamera;

struct SkyDrawParams {
  float camera_scale = 1.0f;
  TextureSource wave_texture;
  Matrix4 wave_model_matrix = Matrix4::Identity();
  Vector4 fog_color;
  float distortion_factor = 1.0f;
};

class SkyDome {
 public:
  static constexpr uint32_t kLayoutKind = 0;
  static constexpr uint32_t kWireframeState = 0x28000;

  SkyDome() = default;
  SkyDome(const SkyDome&) = delete;
  SkyDome& operator=(const SkyDome&) = delete;

  // Builds the grid (filled with the identity map) and both programs.
  void Create(int32_t width, int32_t height);
  void Setup(int32_t width, int32_t height) { Create(width, height); }
  void SetCamera(const SharedRef<EffectCamera>& camera);
  void Draw(const SkyDrawParams& params, const SkyValues& sky);

  bool IsCreated() const { return created_; }
  const GridMesh& Mesh() const { return mesh_; }
  SkydomeVpBinding& VpBinding() { return vp_binding_; }
  const SharedRef<EffectCamera>& Camera() const { return camera_; }

  uint8_t wireframe = 0;

 private:
  GridMesh mesh_;
  SkydomeVpBinding vp_binding_;
  VertexProgramInstance vp_{&vp_binding_};
  SkydomeFpBinding fp_binding_;
  FragmentProgramInstance fp_{&fp_binding_};
  SharedRef<EffectCamera> camera_;
  bool created_ = false;
};

}  // namespace qel
