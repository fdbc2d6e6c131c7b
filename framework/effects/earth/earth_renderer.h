// EarthRenderer: a lit, textured globe behind the pages. A 64 x 64 grid of
// (u, v) places is wrapped round a sphere by the earth vertex program and
// shaded with a material, one point light, a specular map that tells ground
// from sea, a rainbow rim and the environment layer's map. Its look and
// motion come from a parameter set of three groups (Material,
// PointLightSphere, Earth) with the presets "default" and "iboot" built in
// code; "default" is applied at set-up and hides the globe (alpha 0).
//
// The effect world makes it on demand, then calls SetSources and Setup
// once each, and Update every frame while it holds it. Setup creates the
// pass "m_rs_earth" (order 201, between the reflection capture at 200 and
// the refraction copy at 202), queues Draw on it once (kept across frames)
// and parks it; the earth entry points switch it. The pass belongs to the
// schedule and calls the renderer without holding it, so the destructor
// marks it dead: the schedule frees it at its next frame start and never
// replays it again.
//
// When the interactive flag is set (nothing in the system sets it) a touch
// on the visible globe spins it about its own vertical axis like a
// trackball, and on release it keeps turning with inertia that dies away.
//
// A program set that cannot be allocated fails the set-up: Setup logs once
// and creates nothing (no mesh, pass, texture or preset), so nothing is
// ever drawn. Main-loop thread only; nothing is locked.
#pragma once

#include <cstdint>

#include "framework/effects/params/bindings/earth_bindings.h"
#include "framework/effects/params/objects/grid_mesh.h"
#include "framework/effects/params/psets/groups/earth_group.h"
#include "framework/effects/params/psets/groups/material_group.h"
#include "framework/effects/params/psets/groups/point_light_sphere_group.h"
#include "framework/effects/params/psets/psets.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class EffectCamera;
class EffectLayer;
class EffectSceneLists;
class RenderState;
class TextureOps;

class EarthRenderer : public GlobalHeapObject {
 public:
  static constexpr uint32_t kOrder = 201;
  static constexpr int32_t kStateBufferBytes = 16384;
  // The key record whose press stops a drag (its records are cleared at
  // start and nothing sets them, so it never does here).
  static constexpr int32_t kStopKey = 164;
  // The faintest alpha that is drawn and dragged: 1/255 in double precision.
  static constexpr double kVisibleAlpha = 1.0 / 255.0;

  EarthRenderer();
  // Adopts `program_set`; null stands for one that could not be allocated.
  explicit EarthRenderer(EarthProgramSet* program_set);
  ~EarthRenderer();
  EarthRenderer(const EarthRenderer&) = delete;
  EarthRenderer& operator=(const EarthRenderer&) = delete;

  // The world's camera, current environment layer, schedule and texture
  // operations (the last only kept alive). A reference is replaced only
  // when it names another object.
  void SetSources(const SharedRef<EffectCamera>& camera, const SharedRef<EffectLayer>& env_layer,
                  const SharedRef<EffectSceneLists>& lists,
                  const SharedRef<TextureOps>& texture_ops);
  // Once, after SetSources: mesh, programs, pass, textures, presets (see the
  // file comment). `root` is the folder the textures and presets live in.
  void Setup(const String& root);
  // The per-frame step: the parameter set advances by `dt` seconds, the
  // placement follows "translation" and "rotation", and the drag step runs
  // while the globe is visible and interactive.
  void Update(float dt);
  // The drag and inertia step (only Update calls it).
  void UpdateDrag();
  // The call queued on "m_rs_earth": nothing below the visible alpha, else
  // the GPU state, the fifteen parameters and one draw of the grid.
  void Draw();

  // The two texture paths for a root: under the root when it holds "vs0"
  // anywhere, else in the development folder.
  static void TexturePaths(const String& root, String* spec, String* rainbow);
  // The stretch lanes of (diffuse, specular, alpha, ambiant): scale and
  // offset such that offset + scale x t is the ground value at t = 0.39 and
  // the sea value at t = 0.58.
  static Vector4 StretchRangeScale(const EarthMembers& earth);
  static Vector4 StretchRangeOffset(const EarthMembers& earth);

  RenderState* EarthState() const { return rs_earth_; }
  EarthProgramSet* ProgramSet() const { return program_set_; }
  const GridMesh& Mesh() const { return mesh_; }
  Psets& GetPsets() { return psets_; }
  EarthGroup& GetEarthGroup() { return earth_group_; }
  MaterialGroup& GetMaterialGroup() { return material_group_; }
  PointLightSphereGroup& GetLightGroup() { return light_group_; }
  EarthValues& Earth() { return earth_; }
  MaterialValues& Material() { return material_; }
  PointLightSphereValues& Light() { return light_; }
  const SharedRef<QglTexture>& SpecTexture() const { return spec_texture_; }
  const SharedRef<QglTexture>& RainbowTexture() const { return rainbow_texture_; }
  const SharedRef<EffectCamera>& Camera() const { return camera_; }

  void SetInteractive(bool interactive) { interactive_ = interactive; }
  bool Interactive() const { return interactive_; }
  bool Dragging() const { return dragging_; }
  const Matrix4& Model() const { return model_; }
  const Quaternion& Orientation() const { return orientation_; }
  void SetOrientation(const Quaternion& q) { orientation_ = q; }
  const Quaternion& Inertia() const { return inertia_; }
  const Quaternion& FrameDelta() const { return frame_delta_; }
  const Vector4& DragAnchor() const { return drag_anchor_; }
  const Vector4& DragPoint() const { return drag_point_; }

 private:
  void SetDrawState();
  void SetParameters();

  EarthProgramSet* program_set_ = nullptr;
  SharedRef<EffectCamera> camera_;
  SharedRef<EffectLayer> env_layer_;
  SharedRef<EffectSceneLists> scene_lists_;
  SharedRef<TextureOps> texture_ops_;
  SharedRef<QglTexture> spec_texture_;
  SharedRef<QglTexture> rainbow_texture_;
  GridMesh mesh_;
  bool interactive_ = false;
  Psets psets_;
  MaterialGroup material_group_;
  MaterialValues material_;
  PointLightSphereGroup light_group_;
  PointLightSphereValues light_;
  EarthGroup earth_group_;
  EarthValues earth_;
  Quaternion prev_orientation_;
  Quaternion frame_delta_;
  Quaternion orientation_;
  Quaternion inertia_;
  Vector4 drag_anchor_;
  Vector4 drag_point_;
  bool dragging_ = false;
  Quaternion drag_start_;
  Matrix4 model_ = Matrix4::Identity();
  RenderState* rs_earth_ = nullptr;
};

}  // namespace qel
