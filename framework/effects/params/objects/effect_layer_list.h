// EffectLayerList: a layer that holds child layers and one current index,
// and forwards the interface to them.
//
// Load and SetContext reach every child in index order, whatever is
// current. The other operations reach the current child only: the one at
// the current index when 0 <= index < count and its reference is not
// empty. While a call is forwarded the list holds a counted reference to
// that child, so a child released during the call lives until it returns.
// Without a current child Draw, Update, Refresh and SetTransform do
// nothing, the texture queries give the GPU context's white default
// texture (no surface) and GetTransform the identity. Refresh always
// passes 0 on.
#pragma once

#include <cstdint>

#include "framework/effects/params/objects/effect_layer.h"
#include "framework/runtime/memory/shared_ref_array.h"

namespace qel {

class EffectLayerList final : public EffectLayer, public GlobalHeapObject {
 public:
  EffectLayerList() = default;
  // Releases the children from the last to the first.
  ~EffectLayerList() override;

  // Appends a counted copy of the layer and makes it current; false when
  // the array cannot grow (nothing changes then).
  [[nodiscard]] bool AddChild(const SharedRef<EffectLayer>& layer);
  int32_t GetCurrent() const { return current_; }
  void SetCurrent(int32_t index) { current_ = index; }
  int32_t Count() const { return children_.Count(); }
  const SharedRefArray<EffectLayer>& Children() const { return children_; }

  void Load(const String& folder) override;
  void Draw() override;
  void GetEnvironmentTexture(EffectTextureRef* out) override;
  void GetProjectedTexture(EffectTextureRef* out) override;
  void GetRefractionTexture(SharedRef<QglTexture>* out) override;
  void SetContext(const SharedRef<EffectCamera>& camera,
                  const SharedRef<RefractionTextureHolder>& holder) override;
  void Update() override;
  void Refresh(int32_t) override;
  Matrix4 GetTransform() override;
  void SetTransform(const Matrix4& transform) override;

 private:
  // A counted reference to the current child, or an empty one.
  SharedRef<EffectLayer> Current() const;
  static void DefaultTexture(EffectTextureRef* out);

  SharedRefArray<EffectLayer> children_;
  int32_t current_ = -1;
};

}  // namespace qel
