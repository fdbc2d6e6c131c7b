// BackgroundImageLayer: draws one image (a DDS file of the development
// host's background folder) as a rectangle over the current target, with
// blending and the depth test off, and hands that image out as both of its
// environment textures.
//
// Everything it needs is made on first use (the first Draw, texture query,
// GetTransform or SetTransform), once: a missing image stays missing, and
// the layer then draws nothing and hands out the white default texture.
// The image is drawn through the flipped quad, so its v runs from 1 at the
// bottom edge to 0 at the top.
#pragma once

#include <cstdint>

#include "framework/effects/params/bindings/background_image_bindings.h"
#include "framework/effects/params/objects/effect_layer.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/texops/draw_quad.h"
#include "framework/runtime/maths/vector2.h"

namespace qel {

class BackgroundImageLayer final : public EffectLayer, public GlobalHeapObject {
 public:
  BackgroundImageLayer();
  ~BackgroundImageLayer() override;

  void Load(const String&) override {}
  void Draw() override;
  void GetEnvironmentTexture(EffectTextureRef* out) override;
  void GetProjectedTexture(EffectTextureRef* out) override { GetEnvironmentTexture(out); }
  void GetRefractionTexture(SharedRef<QglTexture>* out) override;
  // The camera is not kept.
  void SetContext(const SharedRef<EffectCamera>& camera,
                  const SharedRef<RefractionTextureHolder>& holder) override;
  Matrix4 GetTransform() override;
  void SetTransform(const Matrix4&) override { EnsureLoaded(); }

  void EnsureLoaded();
  // The image's path.
  static String ImagePath();
  // Whether the layer holds an image (a surface, or texels).
  bool HoldsImage() const;
  // The "MVP" and "UVTransform" values the draw sends.
  Matrix4 Mvp() const;
  Vector4 UvTransform() const;
  // The image a test or a caller puts in place of the file's (before or
  // after the first use).
  void SetImage(const EffectTextureRef& image);
  const SharedRef<RefractionTextureHolder>& Holder() const { return refraction_holder_; }

 private:
  EffectTextureRef image_;
  QuadPair quad_;
  BackgroundImageVpBinding vp_binding_;
  VertexProgramInstance vp_;
  BackgroundImageFpBinding fp_binding_;
  FragmentProgramInstance fp_;
  Vector2 rect_min_{0.0f, 0.0f};
  Vector2 rect_max_{1.0f, 1.0f};
  Vector2 uv_min_{0.0f, 0.0f};
  Vector2 uv_max_{1.0f, 1.0f};
  SharedRef<RefractionTextureHolder> refraction_holder_;
  bool loaded_ = false;
};

}  // namespace qel
