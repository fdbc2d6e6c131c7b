// CubeMapLayer: shows an environment probe as a sky box around the camera
// and answers the texture queries with the probe's angular maps. Its probes
// (two "debug" ones, or the full set of ten) are built on first use, with
// every image file read then; the orientation matrix turns the
// environment.
//
// The first-use step runs at the start of Draw, the texture queries,
// Update, Refresh, GetTransform and SetTransform; Load and SetContext never
// build the probes. The probe list holds pairs: the plain probe at an even
// index, its ".sh_proj" partner at the next. With the current index c and
// n probes, Draw shows probe c mod n, GetEnvironmentTexture gives the
// angular map of probe (c - 1 when c is odd, else c) mod n and
// GetProjectedTexture that of (c + 1 when c is even, else c) mod n (mod
// brought into 0 .. n - 1). With no probes Draw draws nothing and the
// queries give the white default texture.
#pragma once

#include <cstdint>

#include "framework/effects/layer/cube_map_touch_rotation.h"
#include "framework/effects/layer/env_probe.h"
#include "framework/effects/params/objects/effect_layer.h"

namespace qel {

class CubeMapLayer final : public EffectLayer, public GlobalHeapObject {
 public:
  explicit CubeMapLayer(bool full_probe_set) : full_probe_set_(full_probe_set) {}
  ~CubeMapLayer() override;

  void Load(const String&) override {}
  void Draw() override;
  void GetEnvironmentTexture(EffectTextureRef* out) override;
  void GetProjectedTexture(EffectTextureRef* out) override;
  void GetRefractionTexture(SharedRef<QglTexture>* out) override;
  void SetContext(const SharedRef<EffectCamera>& camera,
                  const SharedRef<RefractionTextureHolder>& holder) override;
  // The first-use step, then the touch rotation of the frame (see
  // cube_map_touch_rotation.h) over the GPU context's current viewport.
  void Update() override;
  void Refresh(int32_t) override { EnsureLoaded(); }
  Matrix4 GetTransform() override;
  void SetTransform(const Matrix4& transform) override;

  void EnsureLoaded();
  // The probe indices of the three selections for a current index and a
  // count (count > 0).
  static int32_t DrawIndex(int32_t current, int32_t count);
  static int32_t EnvironmentIndex(int32_t current, int32_t count);
  static int32_t ProjectedIndex(int32_t current, int32_t count);
  // The half edge of the sky box for a camera's near and far distances.
  static float SkyBoxSize(float near_plane, float far_plane);
  // The orientation the first-use step sets.
  static Matrix4 InitialOrientation();

  const SharedRefArray<EnvProbe>& Probes() const { return probes_; }
  bool Loaded() const { return loaded_; }
  const CubeMapTouchRotation& Touch() const { return touch_; }
  void SetCurrent(int32_t current) { current_ = current; }
  const SharedRef<EffectCamera>& Camera() const { return camera_; }

 private:
  void AngularOf(int32_t index, EffectTextureRef* out);

  SharedRef<EffectCamera> camera_;
  SharedRef<RefractionTextureHolder> refraction_holder_;
  int32_t current_ = 0;
  SharedRefArray<EnvProbe> probes_;
  Matrix4 orientation_ = Matrix4::Identity();
  CubeMapTouchRotation touch_;
  bool full_probe_set_ = false;
  bool loaded_ = false;
};

}  // namespace qel
