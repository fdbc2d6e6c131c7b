// The bindings of the texture-operation programs under
// "qel/cg/misc/texture_ops/": the quad vertex program and the 22 fragment
// programs. Each declares its parameters in the order it resolves and sends
// them; samplers are "Source" (unit 0) and "Table" or "FlipTex" (unit 1), as
// the programs themselves say. What each program computes is written in its
// source.
#pragma once

#include "framework/graphics/arl/rvx/embedded_shader_binding.h"
#include "framework/graphics/texops/box_blur_fragment_params.h"
#include "framework/graphics/texops/sampler_uniform_binding.h"

namespace qel {

// Joins the directory and the file name as adjacent string literals, so the argument has to be a
// literal itself. The macro is undefined at the end of the header.
#define QEL_TEXOPS_PROGRAM(file) "qel/cg/misc/texture_ops/" file

class QuadVpBinding final : public EmbeddedShaderBinding {
 public:
  QuadVpBinding() : EmbeddedShaderBinding(QEL_TEXOPS_PROGRAM("quad.vp")) {
    mvp.Init(this);
    uv_transform.Init(this);
  }
  // Names are resolved in the order BindAll sends them; keep the two lists in step when adding a
  // parameter.
  void ResolveParams() override {
    mvp.Resolve("MVP", ShaderParam::kUniform, 0);
    uv_transform.Resolve("UVtransform", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    mvp.Send();
    uv_transform.Send();
  }
  // Sixteen floats, filled from the matrix that RectToMatrix returns.
  UniformParam<16> mvp;
  // Offset in the first two floats and extent in the last two, as TextureOps::SetQuadValues stores
  // them.
  UniformParam<4> uv_transform;
};

// The one fragment binding here without a sampler: it takes a colour of four floats and reads no
// texture.
class ClearFpBinding final : public EmbeddedShaderBinding {
 public:
  ClearFpBinding() : EmbeddedShaderBinding(QEL_TEXOPS_PROGRAM("clear.fp")) {
    clear_color.Init(this);
  }
  void ResolveParams() override { clear_color.Resolve("ClearColor", ShaderParam::kUniform, 0); }
  void BindAll() override { clear_color.Send(); }
  UniformParam<4> clear_color;
};

// "Source" and "SourceSize": the base of both bicubic programs.
class SourceSizeFpBinding : public SamplerUniformFpBinding<4> {
 public:
  explicit SourceSizeFpBinding(const char* path)
      : SamplerUniformFpBinding(path, "Source", 1, "SourceSize") {}
  // An alias of the base's sampler, not a second parameter: what is set through `source` is what
  // the base sends. The same goes for `source_size` and the base's uniform.
  SamplerParam& source = sampler;
  UniformParam<4>& source_size = uniform;
};

class BicubicFpBinding final : public SourceSizeFpBinding {
 public:
  // The base constructors have already initialised the sampler and the uniform, which leaves the
  // table.
  BicubicFpBinding() : SourceSizeFpBinding(QEL_TEXOPS_PROGRAM("bicubic.fp")) { table.Init(this); }
  // Replaces the base's version instead of calling it, because the table goes between the sampler
  // and the uniform. BindAll is written out in full for the same reason.
  void ResolveParams() override {
    source.Resolve("Source", 1, 0);
    table.Resolve("Table", 1, 0);
    source_size.Resolve("SourceSize", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    source.Send();
    table.Send();
    source_size.Send();
  }
  SamplerParam table;
};

class BicubicSlowFpBinding final : public SourceSizeFpBinding {
 public:
  // Adds no parameter, so the resolving and sending inherited from SamplerUniformFpBinding serve
  // as they are.
  BicubicSlowFpBinding() : SourceSizeFpBinding(QEL_TEXOPS_PROGRAM("bicubic_slow.fp")) {}
};

// Programs whose only parameter is "Source".
class SourceOnlyFpBinding : public EmbeddedShaderBinding {
 public:
  // For programs without a uniform; derived bindings supply just the path.
  explicit SourceOnlyFpBinding(const char* path) : EmbeddedShaderBinding(path) {
    source.Init(this);
  }
  void ResolveParams() override { source.Resolve("Source", 1, 0); }
  void BindAll() override { source.Send(); }
  SamplerParam source;
};

class HalfFpBinding final : public SourceOnlyFpBinding {
 public:
  HalfFpBinding() : SourceOnlyFpBinding(QEL_TEXOPS_PROGRAM("half.fp")) {}
};

class PureCopyFpBinding final : public SourceOnlyFpBinding {
 public:
  PureCopyFpBinding() : SourceOnlyFpBinding(QEL_TEXOPS_PROGRAM("pure_copy.fp")) {}
};

class CopyFpBinding final : public SamplerUniformFpBinding<1> {
 public:
  CopyFpBinding() : SamplerUniformFpBinding(QEL_TEXOPS_PROGRAM("copy.fp"), "Source", 1, "Alpha") {}
  SamplerParam& source = sampler;
  // A single float, an alias of the base's uniform.
  UniformParam<1>& alpha = uniform;
};

// "Source" and "SourceDuDv": both grid-normal programs.
class GridNormalBaseFpBinding : public SamplerUniformFpBinding<4> {
 public:
  explicit GridNormalBaseFpBinding(const char* path)
      : SamplerUniformFpBinding(path, "Source", 1, "SourceDuDv") {}
  SamplerParam& source = sampler;
  // Four floats, the source's step in u and v along each of two directions; gridNormal8 fills them
  // as (1/width, 0, 0, 1/height), the last negated for quad B.
  UniformParam<4>& source_du_dv = uniform;
};

class GridNormalFpBinding final : public GridNormalBaseFpBinding {
 public:
  GridNormalFpBinding() : GridNormalBaseFpBinding(QEL_TEXOPS_PROGRAM("grid_normal.fp")) {}
};

class GridNormal8FpBinding final : public GridNormalBaseFpBinding {
 public:
  GridNormal8FpBinding() : GridNormalBaseFpBinding(QEL_TEXOPS_PROGRAM("grid_normal_8.fp")) {}
};

// "Source", kOffsets offsets of two floats, "FlipTex" and "FlipTexSize".
template <int kOffsets>
class FlipFpBinding : public EmbeddedShaderBinding {
 public:
  explicit FlipFpBinding(const char* path) : EmbeddedShaderBinding(path) {
    source.Init(this);
    for (UniformParam<2>& offset : offsets) offset.Init(this);
    flip_tex.Init(this);
    flip_tex_size.Init(this);
  }
  void ResolveParams() override {
    // Four names cover the larger of the two uses. A kOffsets above 4 would read past this array,
    // so a new use with more offsets needs more names.
    static constexpr const char* kNames[4] = {"Offset0", "Offset1", "Offset2", "Offset3"};
    source.Resolve("Source", 1, 0);
    // With kOffsets = 3 this resolves Offset0 to Offset2 and leaves the fourth name unused.
    for (int i = 0; i < kOffsets; ++i) offsets[i].Resolve(kNames[i], ShaderParam::kUniform, 0);
    flip_tex.Resolve("FlipTex", 1, 0);
    flip_tex_size.Resolve("FlipTexSize", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    source.Send();
    for (UniformParam<2>& offset : offsets) offset.Send();
    flip_tex.Send();
    flip_tex_size.Send();
  }
  SamplerParam source;
  UniformParam<2> offsets[kOffsets];
  SamplerParam flip_tex;
  // Width and height of the flip texture in texels, as floats.
  UniformParam<2> flip_tex_size;
};

class FlipquadFpBinding final : public FlipFpBinding<4> {
 public:
  FlipquadFpBinding() : FlipFpBinding(QEL_TEXOPS_PROGRAM("flipquad.fp")) {}
};

class FliptriFpBinding final : public FlipFpBinding<3> {
 public:
  FliptriFpBinding() : FlipFpBinding(QEL_TEXOPS_PROGRAM("fliptri.fp")) {}
};

// A box blur with its radius built in: "Source" and "Step".
template <typename Params>
class BoxBlurFixedFpBinding : public SamplerUniformFpBinding<2>, public Params {
 public:
  // The class is a shader binding and a `Params` at once. TextureOps::boxBlur sets its values
  // through the `Params` side, without knowing which program it was given.
  explicit BoxBlurFixedFpBinding(const char* path)
      : SamplerUniformFpBinding(path, "Source", 1, "Step") {}
  // Splits the source into its texture and its surface, the two arguments the sampler takes.
  void SetSource(const TextureSource& value) override { source.Set(value.texture, value.surface); }
  void SetStep(const float* value) override { step.Set(value); }
  // The program has no spread parameter, so the value is dropped. Callers can therefore set the
  // spread for every blur program without asking which kind it is.
  void SetSpread(const float*) override {}

  SamplerParam& source = sampler;
  UniformParam<2>& step = uniform;
};

// A box blur whose radius is "Spread".
template <typename Params>
class BoxBlurSpreadFpBinding : public BoxBlurFixedFpBinding<Params> {
 public:
  // The base has initialised `Source` and `Step`; the spread is added after them.
  explicit BoxBlurSpreadFpBinding(const char* path) : BoxBlurFixedFpBinding<Params>(path) {
    spread.Init(this);
  }
  void ResolveParams() override {
    // The base's pair goes first, giving the order Source, Step, Spread here and in BindAll.
    // Without this call the source and the step would stay unresolved.
    BoxBlurFixedFpBinding<Params>::ResolveParams();
    spread.Resolve("Spread", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    BoxBlurFixedFpBinding<Params>::BindAll();
    spread.Send();
  }
  // Overrides the empty setter of the fixed-radius base, so the radius does reach this program.
  void SetSpread(const float* value) override { spread.Set(value); }

  UniformParam<1> spread;
};

// Defines one final binding that differs from its siblings in base, parameter interface and file.
// The expansion ends with the class's semicolon, so the uses below carry none.
#define QEL_BOX_BLUR_BINDING(Name, Base, Params, file) \
  class Name final : public Base<Params> {             \
   public:                                             \
    Name() : Base<Params>(QEL_TEXOPS_PROGRAM(file)) {} \
  };

// In each family the N program takes its radius from Spread, while those numbered 1 to 5 ignore
// SetSpread. The modulate family has the same shader parameters and differs in the interface it
// implements and in its files.
QEL_BOX_BLUR_BINDING(BoxBlurNFpBinding, BoxBlurSpreadFpBinding, BoxBlurFragmentParams,
                     "box_blur_n.fp")
QEL_BOX_BLUR_BINDING(BoxBlur1FpBinding, BoxBlurFixedFpBinding, BoxBlurFragmentParams,
                     "box_blur_1.fp")
QEL_BOX_BLUR_BINDING(BoxBlur2FpBinding, BoxBlurFixedFpBinding, BoxBlurFragmentParams,
                     "box_blur_2.fp")
QEL_BOX_BLUR_BINDING(BoxBlur3FpBinding, BoxBlurFixedFpBinding, BoxBlurFragmentParams,
                     "box_blur_3.fp")
QEL_BOX_BLUR_BINDING(BoxBlur4FpBinding, BoxBlurFixedFpBinding, BoxBlurFragmentParams,
                     "box_blur_4.fp")
QEL_BOX_BLUR_BINDING(BoxBlur5FpBinding, BoxBlurFixedFpBinding, BoxBlurFragmentParams,
                     "box_blur_5.fp")
QEL_BOX_BLUR_BINDING(BoxBlurNModulateFpBinding, BoxBlurSpreadFpBinding,
                     BoxBlurModulateFragmentParams, "box_blur_n_modulate.fp")
QEL_BOX_BLUR_BINDING(BoxBlur1ModulateFpBinding, BoxBlurFixedFpBinding,
                     BoxBlurModulateFragmentParams, "box_blur_1_modulate.fp")
QEL_BOX_BLUR_BINDING(BoxBlur2ModulateFpBinding, BoxBlurFixedFpBinding,
                     BoxBlurModulateFragmentParams, "box_blur_2_modulate.fp")
QEL_BOX_BLUR_BINDING(BoxBlur3ModulateFpBinding, BoxBlurFixedFpBinding,
                     BoxBlurModulateFragmentParams, "box_blur_3_modulate.fp")
QEL_BOX_BLUR_BINDING(BoxBlur4ModulateFpBinding, BoxBlurFixedFpBinding,
                     BoxBlurModulateFragmentParams, "box_blur_4_modulate.fp")
QEL_BOX_BLUR_BINDING(BoxBlur5ModulateFpBinding, BoxBlurFixedFpBinding,
                     BoxBlurModulateFragmentParams, "box_blur_5_modulate.fp")

#undef QEL_BOX_BLUR_BINDING
#undef QEL_TEXOPS_PROGRAM

}  // namespace qel
