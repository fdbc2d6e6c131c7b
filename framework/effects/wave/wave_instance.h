// WaveInstance: one wave surface. A band of water shaped by a cross-section
// profile, extruded along x, displaced by the heights of its own FFT
// simulation and drawn as a 64 x 64 grid (grid/wave_grid.h) whose place
// and colour come from four 64 x 64 render textures:
//   positionTexture  format 7 (four half floats), flags 0x12A00
//   normalTexture    format 4 (RGBA8),            flags 0xAA00
//   litTexture       format 4,                    flags 0x2A00
//   litTextureSpare  as litTexture; the lit blend swaps the two
//
// The instance keeps its own copy of the "WaveInstance" values, declared
// without records (so their setters neither clamp nor normalise); the
// renderer copies its live values into instance 0 every frame.
//
// Instances sit in the renderer's circular intrusive list; new ones go in
// front of the head, so walking from the head gives creation order.
//
// When a texture or the mesh cannot be made the instance is not Ready and
// the renderer's passes skip it. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/effects/params/objects/effect_geometry.h"
#include "framework/effects/params/objects/grid_mesh.h"
#include "framework/effects/params/psets/groups/fft_wave_defaults.h"
#include "framework/effects/params/psets/groups/wave_instance_group.h"
#include "framework/effects/wave/fft_wave_simulation.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// The links of the renderer's instance list; the list head is one of
// these on its own, pointing at itself while the list is empty.
struct WaveInstanceLinks {
  WaveInstanceLinks* prev = nullptr;
  WaveInstanceLinks* next = nullptr;

  void MakeHead() { prev = next = this; }
  // Links `node` in just before this node (at the end of a list headed
  // here).
  void InsertBefore(WaveInstanceLinks* node);
  // Takes this node out of its list (when both links are set).
  void Unlink();
};

// A place on the profile and its normal, both in the y-z plane as (y, z).
struct CrossSectionSample {
  Vector2 point;
  Vector2 normal;
};

// A vertex of the extruded band: (x, y, z, 1) and (0, ny, nz, 0).
struct CrossSectionVertexResult {
  Vector4 position;
  Vector4 normal;
};

class WaveInstance : public WaveInstanceLinks, public GlobalHeapObject {
 public:
  static constexpr int32_t kPositionFormat = 7;
  static constexpr int32_t kColorFormat = 4;
  static constexpr uint32_t kPositionFlags = 0x12A00;
  static constexpr uint32_t kNormalFlags = 0xAA00;
  static constexpr uint32_t kLitFlags = 0x2A00;
  // The step of CrossSectionFrame's second profile point.
  static constexpr float kFrameStep = 0.01f;

  WaveInstance(uint32_t index, int32_t fft_size, int32_t mesh_size);
  ~WaveInstance();
  WaveInstance(const WaveInstance&) = delete;
  WaveInstance& operator=(const WaveInstance&) = delete;

  // The shared vertex layout (kind 23, slot 0), looked up on first use.
  static SharedRef<QglVertexLayout> SharedVertexLayout();

  // The simulation's eight values from `params` and the fifteen values of
  // `source` as they are; the amplitudes are regenerated when gravity, A,
  // logA, wind speed, wind direction or patch size changed.
  void ApplyValues(const FFTWaveParams& params, const WaveInstanceValues& source);

  // Translation of "translation" times the rotation of "rotation".
  Matrix4 ModelMatrix() const;
  // The blended profile's Hermite coefficients (a, b, c, d).
  Vector4 CrossSectionCoefficientsNow() const;
  // ((2t - 1) sy, 2 H(t) sz) with (sx, sy, sz) = "scale" x "global_scale".
  Vector2 CrossSectionPoint(float t) const;
  // The point at t and the unit normal (-D.y, D.x) of the step to t + 0.01;
  // (0, 1) when the step has no length.
  CrossSectionSample CrossSectionFrame(float t) const;
  CrossSectionVertexResult CrossSectionVertex(float u, float v) const;

  // Every texture and the mesh exist.
  bool Ready() const;

  uint32_t Index() const { return index_; }
  FFTWaveSimulation& Simulation() { return simulation_; }
  const FFTWaveSimulation& Simulation() const { return simulation_; }
  GridMesh& Mesh() { return mesh_; }
  const GridMesh& Mesh() const { return mesh_; }
  SharedRef<QglTexture>& PositionTexture() { return position_texture_; }
  SharedRef<QglTexture>& NormalTexture() { return normal_texture_; }
  SharedRef<QglTexture>& LitTexture() { return lit_texture_; }
  SharedRef<QglTexture>& LitTextureSpare() { return lit_texture_spare_; }
  // Exchanges the two lit textures.
  void SwapLitTextures();
  WaveInstanceValues& Values() { return values_; }
  const WaveInstanceValues& Values() const { return values_; }

  float last_uv_rotate = 0.0f;
  float distortion_damping = 1.0f;
  float cross_section_blend = 0.0f;
  float cross_section_blend_cubed = 0.0f;

 private:
  GridMesh mesh_;
  FFTWaveSimulation simulation_;
  uint32_t index_;
  SharedRef<QglTexture> position_texture_;
  SharedRef<QglTexture> normal_texture_;
  SharedRef<QglTexture> lit_texture_;
  SharedRef<QglTexture> lit_texture_spare_;
  WaveInstanceValues values_{false};
};

}  // namespace qel
