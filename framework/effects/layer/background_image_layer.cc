/*
 * Draws a single image as a screen rectangle and lends the same image to texture queries. Drawing
 * and the queries first pass through EnsureLoaded, which makes the quad, the two programs and,
 * unless SetImage came earlier, the file's image. HoldsImage then decides between the image and
 * the fallback. The surface inside a texture reference is a raw pointer counted by hand, so each
 * copy made here takes its own reference.
 */
#include "framework/effects/layer/background_image_layer.h"

#include "framework/effects/layer/rect2env_layer.h"
#include "framework/effects/params/constants/effect_paths.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/texops/pass_state.h"

namespace qel {

// The program instances keep the addresses of their binding members. The bindings are declared
// ahead of them in the class, so they are built earlier and destroyed later; keep that order.
BackgroundImageLayer::BackgroundImageLayer() : vp_(&vp_binding_), fp_(&fp_binding_) {}

BackgroundImageLayer::~BackgroundImageLayer() { ReleaseEffectTexture(&image_); }

String BackgroundImageLayer::ImagePath() {
  return String::Format("%s/G_Flickmote.dds", EffectDevFolderBackground().CStr());
}

void BackgroundImageLayer::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;  // whatever the load gives: the step runs once
  QglContext* context = QglContext::Get();
  // The first use should come once the context exists, because loaded_ is already set and this
  // setup is not tried again.
  if (context == nullptr) return;
  DrawQuad(&quad_, QuadPositions::kUnit, QuadTexCoords::kUnit);
  CreateProgramPairDefault(&vp_, context, quad_.a.layout);
  fp_.CreateDefault(context);
  // Tested after the quad and programs are made, since an image set by hand needs them too.
  if (image_.texture || image_.surface != nullptr) return;  // an image was set already
  LoadLayerImage(&image_, ImagePath());
}

void BackgroundImageLayer::SetImage(const EffectTextureRef& image) {
  ReleaseEffectTexture(&image_);
  image_.texture = image.texture;
  image_.surface = image.surface;
  if (image_.surface != nullptr) image_.surface->AddRef();
}

// A surface is enough by itself; a texture counts only when both its sides are above 0.
bool BackgroundImageLayer::HoldsImage() const {
  if (image_.surface != nullptr) return true;
  return image_.texture && image_.texture->GetWidth() > 0 && image_.texture->GetHeight() > 0;
}

Matrix4 BackgroundImageLayer::Mvp() const {
  const Matrix4 ortho = Matrix4::Ortho(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  const float sx = rect_max_.x - rect_min_.x;
  const float sy = rect_max_.y - rect_min_.y;
  // Scales the unit quad, then moves it: a rectangle from (0.25, 0.5) to (0.75, 1) takes corner
  // (1, 1) to (0.75, 1).
  const Matrix4 placement =
      Matrix4::FromColumns(Vector4(sx, 0, 0, 0), Vector4(0, sy, 0, 0), Vector4(0, 0, 1, 0),
                           Vector4(rect_min_.x, rect_min_.y, 0, 1));
  return Matrix4::Multiply(ortho, placement);
}

Vector4 BackgroundImageLayer::UvTransform() const {
  // Offset in xy, extent in zw: 0.25 to 0.75 in u gives x = 0.25 and z = 0.5.
  return Vector4(uv_min_.x, uv_min_.y, uv_max_.x - uv_min_.x, uv_max_.y - uv_min_.y);
}

void BackgroundImageLayer::GetEnvironmentTexture(EffectTextureRef* out) {
  EnsureLoaded();
  if (!HoldsImage()) {
    DefaultEffectTexture(out);
    return;
  }
  // out must come in with a null surface or one it holds a reference to, as that reference is
  // dropped here.
  if (out->surface != nullptr) out->surface->Release();
  out->surface = image_.surface;
  if (out->surface != nullptr) out->surface->AddRef();
  out->texture = image_.texture;
}

void BackgroundImageLayer::GetRefractionTexture(SharedRef<QglTexture>* out) {
  EnsureLoaded();
  HolderOrDefaultTexture(refraction_holder_, out);
}

void BackgroundImageLayer::SetContext(const SharedRef<EffectCamera>&,
                                      const SharedRef<RefractionTextureHolder>& holder) {
  KeepReference(&refraction_holder_, holder);
}

Matrix4 BackgroundImageLayer::GetTransform() {
  EnsureLoaded();
  return Matrix4::Identity();
}

void BackgroundImageLayer::Draw() {
  EnsureLoaded();
  QglContext* context = QglContext::Get();
  if (context == nullptr || !HoldsImage()) return;
  context->Disable(kPassBlending);
  DisableDepth(context);
  context->BeginScene(0);
  vp_binding_.SetMVP(Mvp());
  vp_binding_.SetUVTransform(UvTransform());
  fp_binding_.SetColorMap(image_);
  vp_.Bind();
  fp_.Bind();
  DrawQuadMesh(context, quad_.b);
  fp_.Unbind();
  vp_.Unbind();
  context->EndScene(nullptr, 0);
  // Depth test and depth writes are switched on whatever they were before the call; blending stays
  // off.
  context->Enable(kPassDepthTest);
  context->SetDepthWrite(1, kPassBothFaces);
}

}  // namespace qel
