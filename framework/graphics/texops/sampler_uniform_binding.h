// The common shape of the small fragment bindings: one sampler, then one
// uniform of N floats, resolved and sent in that order. The program's path
// and the two parameter names are the derived binding's.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/embedded_shader_binding.h"

namespace qel {

template <uint32_t N>
class SamplerUniformFpBinding : public EmbeddedShaderBinding {
 public:
  SamplerUniformFpBinding(const char* path, const char* sampler_name, int32_t sampler_mode,
                          const char* uniform_name)
      : EmbeddedShaderBinding(path),
        sampler_name_(sampler_name),
        uniform_name_(uniform_name),
        sampler_mode_(sampler_mode) {
    sampler.Init(this);
    uniform.Init(this);
  }
  void ResolveParams() override {
    sampler.Resolve(sampler_name_, sampler_mode_, 0);
    uniform.Resolve(uniform_name_, ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    sampler.Send();
    uniform.Send();
  }

  SamplerParam sampler;
  UniformParam<N> uniform;

 private:
  const char* sampler_name_;
  const char* uniform_name_;
  int32_t sampler_mode_;
};

}  // namespace qel
