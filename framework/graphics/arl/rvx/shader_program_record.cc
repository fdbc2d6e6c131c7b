/*
 * Registers program blobs with the shader patcher and ties patched programs to the record they
 * came from. For a vertex program, registration also maps attribute ids to input indices through a
 * fixed semantic table. Each PatchedProgram holds a reference to its record, so unregistering
 * through the record's destructor waits until those programs are released.
 */
#include "framework/graphics/arl/rvx/shader_program_record.h"

#include <map>
#include <string>
#include <utility>

#include "framework/graphics/arl/rvx/gpu_device.h"

namespace qel {

String MakeHostProgramPath(const char* path) {
  std::string text = "host0:../resource.qrt2/cg/";
  text += path != nullptr ? path : "";
  text += ".bin";
  return String(text.c_str());
}

bool VertexAttributeSemantic(uint32_t id, uint32_t* code, uint32_t* index) {
  // Built once on first use and not freed, so lookups during static destruction still work.
  static const auto* const table = [] {
    auto* t = new std::map<uint32_t, std::pair<uint32_t, uint32_t>>();
    (*t)[0] = {11, 0};
    (*t)[1] = {9, 0};
    (*t)[2] = {6, 0};
    // Ids 3 to 9 share code 14 with indices 0 to 6, so id 5 gives {14, 2}.
    for (uint32_t i = 3; i <= 9; ++i) (*t)[i] = {14, i - 3};
    (*t)[10] = {13, 0};
    (*t)[11] = {3, 0};
    (*t)[12] = {14, 9};
    return t;
  }();
  const auto it = table->find(id);
  if (it == table->end()) return false;
  *code = it->second.first;
  *index = it->second.second;
  return true;
}

ShaderProgramRecord::ShaderProgramRecord(uint32_t kind) : kind_(kind) {
  // -1 marks an attribute the program does not take; Register overwrites just the ones it finds.
  for (int32_t& index : attribute_index_) index = -1;
}

ShaderProgramRecord::~ShaderProgramRecord() { Unregister(); }

int32_t ShaderProgramRecord::Register(const String& name,
                                      const SharedRef<TovRvxShaderPatcher*>& patcher,
                                      const void* blob, uint32_t size) {
  GpuDevice& gpu = Gpu();
  blob_ = blob;
  blob_size_ = size;
  name_ = name;
  patcher_ = patcher;
  (void)gpu.PatcherRegisterProgram(GetPatcher(), size != 0 ? blob : nullptr, &program_id_);
  if (kind_ != kVertex) return 1;
  for (uint32_t id = 0; id < kAttributes; ++id) {
    uint32_t code = 0;
    uint32_t index = 0;
    if (!VertexAttributeSemantic(id, &code, &index)) continue;
    const TovRvxProgram* program = gpu.PatcherGetProgram(program_id_);
    const TovRvxParameter* input = gpu.ProgramFindParameterB(program, code, index);
    if (input != nullptr) attribute_index_[id] = gpu.ParameterGetResourceIndex(input);
  }
  return 1;
}

void ShaderProgramRecord::Unregister() {
  // Id 0 means nothing is registered, so a second call, such as the destructor's, skips the
  // patcher.
  if (program_id_ != 0) {
    (void)Gpu().PatcherUnregisterProgram(GetPatcher(), program_id_);
    program_id_ = 0;
  }
  name_ = String();
  patcher_ = nullptr;
}

PatchedProgram::PatchedProgram(SharedRef<ShaderProgramRecord> record, void* program)
    : record_(std::move(record)), program_(program) {}

PatchedProgram::~PatchedProgram() {
  // Members are destroyed after this body, so the record and its patcher are still held during the
  // release.
  if (program_ != nullptr && record_) {
    GpuDevice& gpu = Gpu();
    if (record_->GetKind() == ShaderProgramRecord::kVertex) {
      (void)gpu.PatcherReleaseVertexProgram(record_->GetPatcher(),
                                            static_cast<TovRvxVertexProgram*>(program_));
    } else {
      (void)gpu.PatcherReleaseFragmentProgram(record_->GetPatcher(),
                                              static_cast<TovRvxFragmentProgram*>(program_));
    }
  }
}

}  // namespace qel
