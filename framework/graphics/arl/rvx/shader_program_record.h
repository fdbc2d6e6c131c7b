// A program blob registered with the shader patcher, and the patched
// programs made from it.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"
#include "platform/gpu/tov_rvx.h"

namespace qel {

// "host0:" + "../resource.qrt2/cg/" + path + ".bin": the record's name. It
// names the program and loads nothing.
String MakeHostProgramPath(const char* path);

// The platform's (semantic code, index) of a framework vertex attribute id;
// false for ids outside 0..12. Built on first use, kept until exit.
bool VertexAttributeSemantic(uint32_t id, uint32_t* code, uint32_t* index);

class ShaderProgramRecord : public GlobalHeapObject {
 public:
  static constexpr uint32_t kFragment = 0;
  static constexpr uint32_t kVertex = 1;
  static constexpr uint32_t kAttributes = 12;

  explicit ShaderProgramRecord(uint32_t kind);
  // Unregisters.
  ~ShaderProgramRecord();
  ShaderProgramRecord(const ShaderProgramRecord&) = delete;
  ShaderProgramRecord& operator=(const ShaderProgramRecord&) = delete;

  // Registers the blob (null when the size is 0); for a vertex record finds
  // each attribute id's input. The platform's result is not checked (a
  // failure leaves the id 0); returns 1.
  int32_t Register(const String& name, const SharedRef<TovRvxShaderPatcher*>& patcher,
                   const void* blob, uint32_t size);
  // With a non-zero id: unregisters, then clears id, name and patcher.
  void Unregister();

  uint32_t GetKind() const { return kind_; }
  uint32_t GetProgramId() const { return program_id_; }
  const String& GetName() const { return name_; }
  TovRvxShaderPatcher* GetPatcher() const { return patcher_ ? *patcher_ : nullptr; }
  int32_t GetAttributeIndex(uint32_t id) const {
    return id < kAttributes ? attribute_index_[id] : -1;
  }
  const void* GetBlob() const { return blob_; }
  uint32_t GetBlobSize() const { return blob_size_; }

 private:
  uint32_t kind_;
  const void* blob_ = nullptr;
  uint32_t blob_size_ = 0;
  uint32_t program_id_ = 0;
  String name_;
  SharedRef<TovRvxShaderPatcher*> patcher_;
  int32_t attribute_index_[kAttributes];
};

// A patched program in use by an instance; its last reference releases it
// through the patcher.
class PatchedProgram : public GlobalHeapObject {
 public:
  PatchedProgram(SharedRef<ShaderProgramRecord> record, void* program);
  ~PatchedProgram();
  PatchedProgram(const PatchedProgram&) = delete;
  PatchedProgram& operator=(const PatchedProgram&) = delete;

  uint8_t bound = 0;
  const SharedRef<ShaderProgramRecord>& GetRecord() const { return record_; }
  void* GetProgram() const { return program_; }

 private:
  SharedRef<ShaderProgramRecord> record_;
  void* program_;  // TovRvxVertexProgram* or TovRvxFragmentProgram*, by the record's kind
};

}  // namespace qel
