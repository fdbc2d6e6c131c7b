// A binding of any effect class with its program instance, seen row by row
// for table-driven tests: the names it resolves, the units its samplers
// take in our programs, and a way to set every texture row at once.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/effects/params/bindings/page_turn_vertex_bindings.h"
#include "framework/effects/params/bindings/particle_bindings.h"
#include "framework/graphics/arl/rvx/program_instance.h"

namespace qel::test {

// The texture unit our program gives a sampler row: its marker, except for
// the samplers whose marker is not a unit of the stand-in.
inline int32_t ProgramUnit(const ShaderParamRow& row) {
  const std::string name = row.name;
  if (name == "IridescentTex") return kIridescentTexUnit;
  if (name == "RotationsTex") return kRotationsTexUnit;
  if (name == "ExpMinusTexture") return kExpMinusTextureUnit;
  return row.marker;
}

struct BindingRows {
  std::unique_ptr<ShaderBinding> binding;
  std::unique_ptr<StageInstanceBase> instance;
  std::vector<std::string> names;
  std::vector<int32_t> units;    // -1 for a uniform
  std::vector<uint32_t> floats;  // floats sent, 0 for a texture
  std::vector<bool> textures;
  std::vector<const ShaderParam*> rows;

  const ShaderParam& Row(size_t i) const { return *rows[i]; }
  bool IsVertex() const {
    const std::string path = binding->ProgramPath();
    return path.ends_with(".vp");
  }
  void SetTextures(const TextureSource& source) const {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!textures[i]) continue;
      auto* sampler = const_cast<SamplerParam*>(static_cast<const SamplerParam*>(rows[i]));
      sampler->Set(source.texture, source.surface);
    }
  }
};

template <typename Binding>
BindingRows MakeRows() {
  auto binding = std::make_unique<Binding>();
  BindingRows rows;
  for (size_t i = 0; i < Binding::kRows; ++i) {
    const ShaderParamRow& spec = Binding::Table()[i];
    rows.names.push_back(spec.name);
    rows.textures.push_back(spec.kind == ParamKind::kTexture);
    rows.units.push_back(spec.kind == ParamKind::kTexture ? ProgramUnit(spec) : -1);
    rows.floats.push_back(SentFloats(spec.kind));
    rows.rows.push_back(&binding->ParamAt(i));
  }
  const std::string path = binding->ProgramPath();
  if (path.ends_with(".vp")) {
    rows.instance = std::make_unique<VertexProgramInstance>(binding.get());
  } else {
    rows.instance = std::make_unique<FragmentProgramInstance>(binding.get());
  }
  rows.binding = std::move(binding);
  return rows;
}

}  // namespace qel::test
