/*
 * Keeps an array of child layers and passes each layer call on to them. AddChild appends a layer
 * and moves the current index to it, and SetCurrent can move that index later. Current() turns the
 * index into a counted reference, which the single-child calls hold while they forward. When it
 * comes back empty, the texture queries fall back to what QglContext offers.
 */
#include "framework/effects/params/objects/effect_layer_list.h"

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/surface.h"

namespace qel {

EffectLayerList::~EffectLayerList() {
  // Clearing the slots by hand fixes the release order. The count stays the same during the loop,
  // so the indices remain valid.
  for (int32_t i = children_.Count() - 1; i >= 0; --i) children_[i] = nullptr;
}

bool EffectLayerList::AddChild(const SharedRef<EffectLayer>& layer) {
  if (!children_.PushBack(layer)) return false;  // a full array grows by 10
  current_ = children_.Count() - 1;
  return true;
}

SharedRef<EffectLayer> EffectLayerList::Current() const {
  // SetCurrent stores any index unchecked, so the range is tested here: with 3 children, index 3
  // or -1 gives an empty reference.
  if (current_ < 0 || current_ >= children_.Count()) return nullptr;
  return children_[current_];
}

void EffectLayerList::DefaultTexture(EffectTextureRef* out) {
  // The old surface is read and released, so the caller must pass a record whose surface is null
  // or a reference it can give up.
  if (out->surface != nullptr) out->surface->Release();
  out->surface = nullptr;
  QglContext* context = QglContext::Get();
  out->texture = context != nullptr ? context->WhiteTexture() : nullptr;
}

void EffectLayerList::Load(const String& folder) {
  for (int32_t i = 0; i < children_.Count(); ++i) {
    if (children_[i]) children_[i]->Load(folder);
  }
}

void EffectLayerList::SetContext(const SharedRef<EffectCamera>& camera,
                                 const SharedRef<RefractionTextureHolder>& holder) {
  for (int32_t i = 0; i < children_.Count(); ++i) {
    if (!children_[i]) continue;
    // The local counted copies keep both objects alive through the child's call, even if the
    // caller's own references are reset meanwhile.
    const SharedRef<EffectCamera> own_camera = camera;
    const SharedRef<RefractionTextureHolder> own_holder = holder;
    children_[i]->SetContext(own_camera, own_holder);
  }
}

void EffectLayerList::Draw() {
  if (const SharedRef<EffectLayer> child = Current()) child->Draw();
}

void EffectLayerList::GetEnvironmentTexture(EffectTextureRef* out) {
  if (const SharedRef<EffectLayer> child = Current()) {
    child->GetEnvironmentTexture(out);
  } else {
    DefaultTexture(out);
  }
}

void EffectLayerList::GetProjectedTexture(EffectTextureRef* out) {
  if (const SharedRef<EffectLayer> child = Current()) {
    child->GetProjectedTexture(out);
  } else {
    DefaultTexture(out);
  }
}

void EffectLayerList::GetRefractionTexture(SharedRef<QglTexture>* out) {
  if (const SharedRef<EffectLayer> child = Current()) {
    child->GetRefractionTexture(out);
    return;
  }
  QglContext* context = QglContext::Get();
  *out = context != nullptr ? context->WhiteTexture() : nullptr;
}

void EffectLayerList::Update() {
  if (const SharedRef<EffectLayer> child = Current()) child->Update();
}

void EffectLayerList::Refresh(int32_t) {
  if (const SharedRef<EffectLayer> child = Current()) child->Refresh(0);
}

Matrix4 EffectLayerList::GetTransform() {
  if (const SharedRef<EffectLayer> child = Current()) return child->GetTransform();
  return Matrix4::Identity();
}

void EffectLayerList::SetTransform(const Matrix4& transform) {
  if (const SharedRef<EffectLayer> child = Current()) child->SetTransform(transform);
}

}  // namespace qel
