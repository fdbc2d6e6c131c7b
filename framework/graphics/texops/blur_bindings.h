// The bindings of the blur programs ("qel/cg/misc/blur/") and of the
// depth-of-field programs ("qel/cg/misc/dof/"). Samplers: "BlurLevels" unit
// 2, "Mask" 3; "Depth", "Source" and "Dob" 1, "DobBlurred" 2, as the
// programs say.
#pragma once

#include "framework/graphics/arl/rvx/embedded_shader_binding.h"
#include "framework/graphics/texops/sampler_uniform_binding.h"

namespace qel {

// The base class holds the one sampler and the one-float uniform; this class supplies the program
// path, the parameter names and the texture unit.
class UniformBlurFpBinding final : public SamplerUniformFpBinding<1> {
 public:
  UniformBlurFpBinding()
      : SamplerUniformFpBinding("qel/cg/misc/blur/uniform_blur.fp", "BlurLevels", 2, "Alpha") {}
  // These references name the base's members, so either name reaches the same parameter; they also
  // rule out assigning one binding to another.
  SamplerParam& blur_levels = sampler;
  UniformParam<1>& alpha = uniform;
};

// Takes two textures in one draw, hence the separate units 2 and 3. A parameter added here needs
// an Init, a Resolve and a Send call, one in each method below.
class VariableBlurFpBinding final : public EmbeddedShaderBinding {
 public:
  VariableBlurFpBinding() : EmbeddedShaderBinding("qel/cg/misc/blur/variable_blur.fp") {
    blur_levels.Init(this);
    mask.Init(this);
    nmips.Init(this);
  }
  void ResolveParams() override {
    blur_levels.Resolve("BlurLevels", 2, 0);
    mask.Resolve("Mask", 3, 0);
    // A uniform has no texture unit, so kUniform is passed where the samplers pass their unit
    // number.
    nmips.Resolve("Nmips", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    blur_levels.Send();
    mask.Send();
    nmips.Send();
  }
  SamplerParam blur_levels;
  SamplerParam mask;
  UniformParam<1> nmips;
};

// Takes one depth texture and ten uniform floats: two in near_far and four in each curve.
class DobInitFpBinding final : public EmbeddedShaderBinding {
 public:
  DobInitFpBinding() : EmbeddedShaderBinding("qel/cg/misc/dof/dob_init.fp") {
    depth.Init(this);
    near_far.Init(this);
    curve1.Init(this);
    curve2.Init(this);
  }
  void ResolveParams() override {
    depth.Resolve("Depth", 1, 0);
    near_far.Resolve("NearFar", ShaderParam::kUniform, 0);
    curve1.Resolve("Curve1", ShaderParam::kUniform, 0);
    curve2.Resolve("Curve2", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    depth.Send();
    near_far.Send();
    curve1.Send();
    curve2.Send();
  }
  SamplerParam depth;
  UniformParam<2> near_far;
  UniformParam<4> curve1;
  UniformParam<4> curve2;
};

// Built like the uniform blur binding, but its uniform holds two floats and its texture sits on
// unit 1.
class DobSpreadFpBinding final : public SamplerUniformFpBinding<2> {
 public:
  DobSpreadFpBinding()
      : SamplerUniformFpBinding("qel/cg/misc/dof/dob_spread.fp", "Source", 1, "Step") {}
  SamplerParam& source = sampler;
  UniformParam<2>& step = uniform;
};

class DobCombineFpBinding final : public EmbeddedShaderBinding {
 public:
  DobCombineFpBinding() : EmbeddedShaderBinding("qel/cg/misc/dof/dob_combine.fp") {
    dob.Init(this);
    dob_blurred.Init(this);
  }
  void ResolveParams() override {
    // The units differ so that both inputs can be bound for the same draw.
    dob.Resolve("Dob", 1, 0);
    dob_blurred.Resolve("DobBlurred", 2, 0);
  }
  void BindAll() override {
    dob.Send();
    dob_blurred.Send();
  }
  SamplerParam dob;
  SamplerParam dob_blurred;
};

}  // namespace qel
