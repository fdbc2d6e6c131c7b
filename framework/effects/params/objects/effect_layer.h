// EffectLayer: what the effect world keeps its backgrounds and environment
// sources behind. A layer draws itself behind the scene and hands the
// renderers an environment texture, a projected environment texture and a
// refraction texture, and an orientation for the environment.
//
// Every reference a layer hands out is a new one (use counts and surface
// references taken); the caller releases it. Layers are used on the thread
// that runs the effects and take no lock.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/arl/rvx/shader_binding.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class EffectCamera;
class RefractionTextureHolder;

// A texture given as a texture object or as a surface's current buffer.
using EffectTextureRef = TextureSource;

class EffectLayer {
 public:
  EffectLayer() = default;
  virtual ~EffectLayer() = default;
  EffectLayer(const EffectLayer&) = delete;
  EffectLayer& operator=(const EffectLayer&) = delete;

  // Set-up with the effect world's resource folder; called once, after
  // SetContext.
  virtual void Load(const String& folder) = 0;
  // Draws the layer as the background into the current target.
  virtual void Draw() = 0;
  virtual void GetEnvironmentTexture(EffectTextureRef* out) = 0;
  virtual void GetProjectedTexture(EffectTextureRef* out) = 0;
  virtual void GetRefractionTexture(SharedRef<QglTexture>* out) = 0;
  // The world's camera and refraction-texture holder.
  virtual void SetContext(const SharedRef<EffectCamera>& camera,
                          const SharedRef<RefractionTextureHolder>& holder) = 0;
  virtual void Update() {}
  virtual void Refresh(int32_t) {}
  virtual Matrix4 GetTransform() = 0;
  virtual void SetTransform(const Matrix4& transform) = 0;
};

// The refraction texture the world shares with every layer: empty until the
// screen-to-environment layer copies the screen into it.
class RefractionTextureHolder : public GlobalHeapObject {
 public:
  SharedRef<QglTexture> texture;
};

}  // namespace qel
