// What GL finds in a registered effect program, and what a binding's table
// says it must find, as sorted lists of "u:Name:floats", "s:Name:unit" and
// "i:Name:location".
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "framework/effects/params/bindings/shader_param_table.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/shader_program_record.h"
#include "platform/gpu/program_store.h"

namespace qel::test {

inline std::vector<std::string> Interface(const SharedRef<ShaderProgramRecord>& record) {
  std::vector<std::string> seen;
  const TovRvxProgram* program = Gpu().PatcherGetProgram(record->GetProgramId());
  if (program == nullptr) return seen;
  for (const auto& p : program->parameters) {
    switch (p->kind) {
      case platform::gpu::ParameterKind::kUniform:
        seen.push_back("u:" + p->name + ":" + std::to_string(p->floats));
        break;
      case platform::gpu::ParameterKind::kSampler:
        seen.push_back("s:" + p->name + ":" + std::to_string(p->resource_index));
        break;
      case platform::gpu::ParameterKind::kInput:
        seen.push_back("i:" + p->name + ":" + std::to_string(p->location));
        break;
    }
  }
  std::sort(seen.begin(), seen.end());
  return seen;
}

// The binding's table plus the program's inputs, without the names the
// program lacks on purpose.
template <typename Binding>
std::vector<std::string> Expected(std::vector<std::string> inputs,
                                  const std::vector<std::string>& lacking = {}) {
  std::vector<std::string> expected = std::move(inputs);
  for (const ShaderParamRow& row : Binding::Table()) {
    if (std::find(lacking.begin(), lacking.end(), row.name) != lacking.end()) continue;
    if (row.kind == ParamKind::kTexture) {
      expected.push_back("s:" + std::string(row.name) + ":" + std::to_string(row.marker));
    } else {
      expected.push_back("u:" + std::string(row.name) + ":" + std::to_string(SentFloats(row.kind)));
    }
  }
  std::sort(expected.begin(), expected.end());
  return expected;
}

}  // namespace qel::test
