// The bindings of the basic drawer's eight programs under
// "qel/cg/drawobj/": vertex programs for rectangles, lines and images, and
// fragment programs for rectangles, images, two images, shadows and
// embossed images. Each resolves its parameters by name when its instance is
// created, keeps their values, and sends them all when it is bound; they
// carry no other logic. The basic drawer sets every value before each bind
// and gives the samplers surfaces only.
//
// Samplers: Texture0 on unit 0 (resolved with mode 1), Texture1 on unit 1
// (mode 2). A destroyed binding lets go of the later sampler's surface
// first (members go in reverse order).
#pragma once

#include "framework/graphics/arl/rvx/embedded_shader_binding.h"

namespace qel {

// `MVP` only: rectangles and lines.
class BasicMvpBinding : public EmbeddedShaderBinding {
 public:
  explicit BasicMvpBinding(const char* path) : EmbeddedShaderBinding(path) { mvp.Init(this); }
  void ResolveParams() override { mvp.Resolve("MVP", ShaderParam::kUniform, 0); }
  void BindAll() override { mvp.Send(); }

  UniformParam<16> mvp;
};

class BasicRectVpBinding final : public BasicMvpBinding {
 public:
  BasicRectVpBinding() : BasicMvpBinding("qel/cg/drawobj/basic_rect.vp") {}
};

class BasicLineVpBinding final : public BasicMvpBinding {
 public:
  BasicLineVpBinding() : BasicMvpBinding("qel/cg/drawobj/basic_line.vp") {}
};

class BasicImageVpBinding final : public EmbeddedShaderBinding {
 public:
  BasicImageVpBinding() : EmbeddedShaderBinding("qel/cg/drawobj/basic_image.vp") {
    mvp.Init(this);
    region0.Init(this);
  }
  void ResolveParams() override {
    mvp.Resolve("MVP", ShaderParam::kUniform, 0);
    region0.Resolve("Region0", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    mvp.Send();
    region0.Send();
  }

  UniformParam<16> mvp;
  UniformParam<4> region0;
};

class BasicRectFpBinding final : public EmbeddedShaderBinding {
 public:
  BasicRectFpBinding() : EmbeddedShaderBinding("qel/cg/drawobj/basic_rect.fp") { color.Init(this); }
  void ResolveParams() override { color.Resolve("Color", ShaderParam::kUniform, 0); }
  void BindAll() override { color.Send(); }

  UniformParam<4> color;
};

// `Color` and `Texture0`, and, for the shadow and emboss programs,
// `Reciprocal0`.
class BasicImageFpBindingBase : public EmbeddedShaderBinding {
 public:
  BasicImageFpBindingBase(const char* path, bool reciprocal)
      : EmbeddedShaderBinding(path), reciprocal_(reciprocal) {
    color.Init(this);
    texture0.Init(this);
    reciprocal0.Init(this);
  }
  void ResolveParams() override {
    color.Resolve("Color", ShaderParam::kUniform, 0);
    texture0.Resolve("Texture0", 1, 0);
    if (reciprocal_) reciprocal0.Resolve("Reciprocal0", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    color.Send();
    texture0.Send();
    if (reciprocal_) reciprocal0.Send();
  }

  UniformParam<4> color;
  SamplerParam texture0;
  UniformParam<2> reciprocal0;

 private:
  bool reciprocal_;
};

class BasicImageFpBinding final : public BasicImageFpBindingBase {
 public:
  BasicImageFpBinding() : BasicImageFpBindingBase("qel/cg/drawobj/basic_image.fp", false) {}
};

class BasicShadowFpBinding final : public BasicImageFpBindingBase {
 public:
  BasicShadowFpBinding() : BasicImageFpBindingBase("qel/cg/drawobj/basic_shadow.fp", true) {}
};

class BasicEmbossFpBinding final : public BasicImageFpBindingBase {
 public:
  BasicEmbossFpBinding() : BasicImageFpBindingBase("qel/cg/drawobj/basic_emboss.fp", true) {}
};

class BasicDualImageFpBinding final : public EmbeddedShaderBinding {
 public:
  BasicDualImageFpBinding() : EmbeddedShaderBinding("qel/cg/drawobj/basic_dual_image.fp") {
    color.Init(this);
    texture0.Init(this);
    texture1.Init(this);
  }
  void ResolveParams() override {
    color.Resolve("Color", ShaderParam::kUniform, 0);
    texture0.Resolve("Texture0", 1, 0);
    texture1.Resolve("Texture1", 2, 0);
  }
  void BindAll() override {
    color.Send();
    texture0.Send();
    texture1.Send();
  }

  UniformParam<4> color;
  SamplerParam texture0;
  SamplerParam texture1;
};

}  // namespace qel
