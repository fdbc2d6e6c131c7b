// Bindings of the test programs (a textured vertex and fragment pair and a
// fragment program with a sampler inside a struct), embedded from
// tests/framework/graphics/cg/ by the same build step as the library's.
#pragma once

#include "framework/graphics/arl/rvx/embedded_program.h"
#include "framework/graphics/arl/rvx/shader_binding.h"

namespace qel {
// Gives tests three ready shader bindings that differ only in their program path and parameters.
// The base class looks its path up in the embedded table on each call, so the data pointer and the
// size come from the same entry. Each derived constructor hands its parameters the binding through
// Init, ResolveParams then looks them up by name in the program, and BindAll sends them.
extern const EmbeddedProgramTable kTestPrograms;
}

namespace qel::test {

inline const EmbeddedProgram* TestProgram(const char* path) {
  return FindEmbeddedProgram(kTestPrograms, path);
}

class TestBinding : public ShaderBinding {
 public:
  // Only the pointer is kept, so the string must outlive the binding; the derived classes pass
  // literals.
  explicit TestBinding(const char* path) : path_(path) {}
  const char* ProgramPath() const override { return path_; }
  const void* ProgramData() const override {
    const EmbeddedProgram* p = TestProgram(path_);
    return p != nullptr ? p->data : nullptr;
  }
  // The size is worked out from the program data itself, not from the table entry. For a path the
  // table lacks, StoredProgramSize gets null.
  uint32_t ProgramSize() const override { return StoredProgramSize(ProgramData()); }

 private:
  const char* path_;
};

class TexturedVpBinding : public TestBinding {
 public:
  TexturedVpBinding() : TestBinding("cg/textured.vp") {
    mvp.Init(this);
    unused.Init(this);
  }
  void ResolveParams() override {
    mvp.Resolve("WorldViewProjection", ShaderParam::kUniform, 0);
    unused.Resolve("Unused", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    mvp.Send();
    unused.Send();
  }
  UniformParam<16> mvp;
  UniformParam<1> unused;
};

class TexturedFpBinding : public TestBinding {
 public:
  TexturedFpBinding() : TestBinding("cg/textured.fp") {
    texture.Init(this);
    colour.Init(this);
    missing.Init(this);
  }
  void ResolveParams() override {
    texture.Resolve("Texture", 1, 0);
    colour.Resolve("Colour", ShaderParam::kUniform, 0);
    missing.Resolve("NotThere", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    texture.Send();
    colour.Send();
    missing.Send();
  }
  SamplerParam texture;
  UniformParam<4> colour;
  UniformParam<4> missing;
};

class MaterialFpBinding : public TestBinding {
 public:
  MaterialFpBinding() : TestBinding("cg/material.fp") {
    map.Init(this);
    tint.Init(this);
  }
  void ResolveParams() override {
    // Members of a struct parameter are looked up by their dotted path, struct name first.
    map.Resolve("material.map", 0, 0);
    tint.Resolve("material.tint", ShaderParam::kUniform, 0);
  }
  void BindAll() override {
    map.Send();
    tint.Send();
  }
  SamplerParam map;
  UniformParam<4> tint;
};

}  // namespace qel::test
