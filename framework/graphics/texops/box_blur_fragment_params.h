// The parameter interfaces through which TextureOps drives the box-blur
// bindings without knowing which radius it holds: one for the plain family
// and one, a separate type with the same setters, for the modulate family.
//
// Each setter stores its value and, while the binding's program instance is
// bound, sends it at once (only this parameter when the draw's uniform
// buffer is already reserved); otherwise the value waits for the next bind.
// A setter whose parameter the program lacks stores nothing.
#pragma once

#include "framework/graphics/arl/rvx/shader_binding.h"

namespace qel {

template <int kFamily>
class BoxBlurParamsInterface {
 public:
  virtual ~BoxBlurParamsInterface() = default;
  // The texture replaces the held one only when it is another object; the
  // surface likewise (one reference held).
  virtual void SetSource(const TextureSource& source) = 0;
  // Two floats: the distance between neighbouring taps in texture
  // coordinates.
  virtual void SetStep(const float* step) = 0;
  // One float, the radius; nothing in the bindings whose radius is built in.
  virtual void SetSpread(const float* spread) = 0;
};

using BoxBlurFragmentParams = BoxBlurParamsInterface<0>;
using BoxBlurModulateFragmentParams = BoxBlurParamsInterface<1>;

}  // namespace qel
