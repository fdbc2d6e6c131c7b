// TextureLoader: a counted object that delivers a texture some frames after
// it is asked for (state 2: ready). The environment keeps the assignments
// that wait for one and applies each once it is ready.
#pragma once

#include <cstdint>

#include "framework/runtime/memory/ref_counted.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

inline constexpr int32_t kTextureLoaderReady = 2;

class TextureLoader {
 public:
  virtual ~TextureLoader() = default;
  virtual int32_t GetState() = 0;
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  // The loaded surface with a reference of its own, none when loading
  // failed; and the result of the load.
  // (None and 0 in the base.)
  virtual RefPtr<Surface> GetSurface();
  virtual int32_t GetResult();
};

// Applies a ready texture to the widget's draw object (index) at texture
// index subIndex: 0 or 0x80AF5022 ends the assignment, anything else keeps
// it for the next frame. Installed by the draw-object operations; without
// one, a ready texture ends its assignment.
using ApplyPendingTextureFunction = int32_t (*)(WidgetBase* widget, TextureLoader* texture,
                                                uint8_t index, uint8_t sub_index);
void SetApplyPendingTextureFunction(ApplyPendingTextureFunction function);
ApplyPendingTextureFunction GetApplyPendingTextureFunction();

}  // namespace qel::widget
