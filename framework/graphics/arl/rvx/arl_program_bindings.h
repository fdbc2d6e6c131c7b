// The bindings of the context's own full-screen passes: the clear pass
// ("qel/cg/arl/clear.vp", "clear.fp") and the frame-buffer copy
// ("qel/cg/arl/copy.vp", "copy.fp").
#pragma once

#include "framework/graphics/arl/rvx/embedded_shader_binding.h"

namespace qel {

// The clear colour goes to the vertex program, which hands it on.
class ArlClearVpBinding final : public EmbeddedShaderBinding {
 public:
  ArlClearVpBinding() : EmbeddedShaderBinding("qel/cg/arl/clear.vp") { clear_color.Init(this); }
  void ResolveParams() override { clear_color.Resolve("ClearColor", ShaderParam::kUniform, 0); }
  void BindAll() override { clear_color.Send(); }

  UniformParam<4> clear_color;
};

class ArlClearFpBinding final : public EmbeddedShaderBinding {
 public:
  ArlClearFpBinding() : EmbeddedShaderBinding("qel/cg/arl/clear.fp") {}
  void ResolveParams() override {}
  void BindAll() override {}
};

class ArlCopyVpBinding final : public EmbeddedShaderBinding {
 public:
  ArlCopyVpBinding() : EmbeddedShaderBinding("qel/cg/arl/copy.vp") {}
  void ResolveParams() override {}
  void BindAll() override {}
};

// The texture to copy from.
class ArlCopyFpBinding final : public EmbeddedShaderBinding {
 public:
  ArlCopyFpBinding() : EmbeddedShaderBinding("qel/cg/arl/copy.fp") { source.Init(this); }
  void ResolveParams() override { source.Resolve("Source", 1, 0); }
  void BindAll() override { source.Send(); }

  SamplerParam source;
};

}  // namespace qel
