// Rect2envLayer: makes the effects' environment out of what is on the
// screen. Each capture wraps the current screen image around the viewer
// and writes it into a 64 x 64 environment map in the angular-map layout
// (angular_map.h), mixed with the map the capture before wrote; the
// renderers take that map for their reflections. A second step copies the
// screen into the world's refraction texture, which every layer hands out.
// The layer draws nothing as a background.
//
// The two environment maps alternate: after k captures the current map is
// the one the k-th capture wrote, the previous one the map before; the
// first map (what GetProjectedTexture gives) is the one Load made first.
// Both maps, and the refraction copy, start cleared to 0, so the first
// capture mixes in black rather than whatever the memory held.
//
// The world calls SetContext, SetTextureOps and then Load; Load needs the
// texture operations (their unit quad carries the capture's draw). Without
// them, or before Load, the captures do nothing.
#pragma once

#include <cstdint>

#include "framework/effects/params/bindings/rect2env_bindings.h"
#include "framework/effects/params/objects/effect_layer.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/texops/texture_ops.h"

namespace qel {

class Rect2envLayer final : public EffectLayer, public GlobalHeapObject {
 public:
  static constexpr int32_t kMapSize = 64;
  static constexpr uint32_t kMapStorageFlags = 0x1208;
  static constexpr uint32_t kClampAddress = 5;

  Rect2envLayer();
  ~Rect2envLayer() override;

  void Load(const String& folder) override;
  void Draw() override {}
  void GetEnvironmentTexture(EffectTextureRef* out) override;
  // Load made every part: the maps and the programs; a layer that was not
  // captures nothing.
  bool Loaded() const { return loaded_; }
  void GetProjectedTexture(EffectTextureRef* out) override;
  void GetRefractionTexture(SharedRef<QglTexture>* out) override;
  void SetContext(const SharedRef<EffectCamera>& camera,
                  const SharedRef<RefractionTextureHolder>& holder) override;
  Matrix4 GetTransform() override { return Matrix4::Identity(); }
  void SetTransform(const Matrix4&) override {}

  void SetTextureOps(const SharedRef<TextureOps>& texture_ops);
  // The capture (the pass "m_rs_capture_reflections").
  void CaptureReflections();
  // The refraction copy (the pass "m_rs_copy_screen_for_refractions").
  void CopyScreenForRefractions();
  // One cleared environment map of the size into `destination`.
  static void CreateEnvironmentMap(SharedRef<QglTexture>* destination, int32_t width,
                                   int32_t height);
  // Fills the lookup when the curve weight changed since the last build.
  void BuildLookup();

  const SharedRef<QglTexture>& Current() const { return env_current_; }
  const SharedRef<QglTexture>& Previous() const { return env_previous_; }
  const SharedRef<QglTexture>& First() const { return env_first_; }
  const SharedRef<QglTexture>& Lookup() const { return lookup_; }
  const SharedRef<RefractionTextureHolder>& Holder() const { return refraction_holder_; }
  float LookupCurve() const { return lookup_curve_; }
  void SetLookupCurve(float curve) { lookup_curve_ = curve; }
  float PreviousBlend() const { return previous_blend_; }

 private:
  static void Sampling(const SharedRef<QglTexture>& texture);
  static void CopyOf(const SharedRef<QglTexture>& texture, EffectTextureRef* out);

  SharedRef<EffectCamera> camera_;  // kept and released, never read
  SharedRef<RefractionTextureHolder> refraction_holder_;
  SharedRef<QglTexture> env_current_;
  SharedRef<QglTexture> env_previous_;
  SharedRef<QglTexture> env_first_;
  SharedRef<TextureOps> texture_ops_;
  Rect2envVpBinding vp_binding_;
  VertexProgramInstance vp_;
  Rect2envFpBinding fp_binding_;
  FragmentProgramInstance fp_;
  float lookup_curve_ = 1.0f;
  SharedRef<QglTexture> lookup_;
  float lookup_curve_built_ = -1.0f;
  float previous_blend_ = 0.5f;
  bool capture_off_ = false;
  bool loaded_ = false;
};

// Replaces `held` only when `given` refers to another object, so handing a
// layer what it already holds changes no use count.
template <typename T>
void KeepReference(SharedRef<T>* held, const SharedRef<T>& given) {
  if (held->Get() != given.Get()) *held = given;
}

// The context's white default texture into `out` (no surface), releasing
// what `out` held.
void DefaultEffectTexture(EffectTextureRef* out);
// Loads an effect image as a texture through the installed effect-image
// loader, the one the cube faces use (the effects' own loader when none is
// installed).
void LoadLayerImage(EffectTextureRef* target, const String& path);
// A counted copy of the holder's texture, or of the white default texture.
void HolderOrDefaultTexture(const SharedRef<RefractionTextureHolder>& holder,
                            SharedRef<QglTexture>* out);

}  // namespace qel
