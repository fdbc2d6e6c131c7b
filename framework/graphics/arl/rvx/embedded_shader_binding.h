// A binding whose program is one of the embedded programs of a table (the
// graphics library's own, kGraphicsPrograms, unless another is given),
// found by its path once at construction.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/embedded_program.h"
#include "framework/graphics/arl/rvx/shader_binding.h"

namespace qel {

class EmbeddedShaderBinding : public ShaderBinding {
 public:
  explicit EmbeddedShaderBinding(const char* path,
                                 const EmbeddedProgramTable& table = kGraphicsPrograms)
      : path_(path), program_(FindEmbeddedProgram(table, path)) {}

  const char* ProgramPath() const override { return path_; }
  // Null when the build embedded no program of the path.
  const void* ProgramData() const override {
    return program_ != nullptr ? program_->data : nullptr;
  }
  uint32_t ProgramSize() const override { return StoredProgramSize(ProgramData()); }

 private:
  const char* path_;
  const EmbeddedProgram* program_;
};

}  // namespace qel
