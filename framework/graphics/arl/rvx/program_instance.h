// Program instances: through them a binding is created, bound and unbound,
// and they obtain patched programs from the shader patcher for the current
// vertex format and blend state and keep them.
//
// Patching is asked at every bind; a patched program the instance already
// holds is made current again and the patcher's extra reference given back,
// so a repeated state costs one patcher call, a short search and no
// allocation. Each create makes a new program record and registers the blob
// again.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/arl/rvx/shader_program_record.h"
#include "framework/runtime/memory/shared_ref.h"
#include "platform/gpu/tov_rvx.h"

namespace qel {

class QglContext;
class ShaderBinding;

struct PatchedEntry {
  void* handle = nullptr;
  SharedRef<PatchedProgram> program;
};

class ProgramInstance {
 public:
  virtual ~ProgramInstance() = default;
  // When the stage's program-use bit is set: a fresh uniform buffer, every
  // value sent, the bit cleared; 1. Otherwise 0.
  virtual int32_t PrepareUniforms() = 0;
};

class StageInstanceBase : public ProgramInstance {
 public:
  explicit StageInstanceBase(ShaderBinding* binding) : binding_(binding) {}
  ~StageInstanceBase() override;
  StageInstanceBase(const StageInstanceBase&) = delete;
  StageInstanceBase& operator=(const StageInstanceBase&) = delete;

  ShaderBinding* GetBinding() const { return binding_; }
  QglContext* GetContext() const { return context_; }
  size_t PatchedCount() const { return patched_.size(); }
  // The patched program made current by the last Bind (held by the
  // instance's list of patched programs), null while unbound.
  PatchedProgram* Current() const { return current_; }

 protected:
  // Registers the binding's blob in a new record of `kind` and resolves the
  // binding's parameters.
  void CreateRecord(QglContext* context, const SharedRef<TovRvxShaderPatcher*>& patcher,
                    uint32_t kind, SharedRef<ShaderProgramRecord>* record);
  // Makes the patcher's answer current: an entry already held (its extra
  // reference given back), else a new one.
  void Adopt(void* handle, const SharedRef<ShaderProgramRecord>& record);
  [[gnu::noinline]] void AdoptNew(void* handle, const SharedRef<ShaderProgramRecord>& record);
  void ReleaseAll();
  int32_t Prepare(uint32_t use_bit, bool vertex);

  QglContext* context_ = nullptr;
  ShaderBinding* binding_;
  std::vector<PatchedEntry> patched_;
  // Not counted: the list holds every patched program until ReleaseAll,
  // and a bind and unbind per draw then cost no reference counting.
  PatchedProgram* current_ = nullptr;
};

class VertexProgramInstance : public StageInstanceBase {
 public:
  explicit VertexProgramInstance(ShaderBinding* binding) : StageInstanceBase(binding) {}
  ~VertexProgramInstance() override;

  // The vertex side: record, registration, binding fields, parameters, and
  // the vertex format of up to four layouts (streams 0 to 3, each may be
  // null).
  void Create(QglContext* context, const SharedRef<TovRvxShaderPatcher*>& patcher,
              const SharedRef<QglVertexLayout> layouts[4]);
  void Bind();
  void Unbind();
  int32_t PrepareUniforms() override;

  uint32_t GetAttributeCount() const { return attribute_count_; }
  const TovRvxVertexAttribute& GetAttribute(uint32_t i) const { return attributes_[i]; }
  uint32_t GetStreamCount() const { return stream_count_; }
  const TovRvxVertexStream& GetStream(uint32_t i) const { return streams_[i]; }
  const SharedRef<ShaderProgramRecord>& GetRecord() const { return record_; }

 private:
  void BuildVertexFormat(const SharedRef<QglVertexLayout> layouts[4]);
  void Patch();

  TovRvxVertexAttribute attributes_[12] = {};
  uint32_t attribute_count_ = 0;
  TovRvxVertexStream streams_[4] = {};
  uint32_t stream_count_ = 0;
  SharedRef<ShaderProgramRecord> record_;
};

class FragmentProgramInstance : public StageInstanceBase {
 public:
  explicit FragmentProgramInstance(ShaderBinding* binding) : StageInstanceBase(binding) {}
  ~FragmentProgramInstance() override;

  void Create(QglContext* context, const SharedRef<TovRvxShaderPatcher*>& patcher);
  void CreateDefault(QglContext* context);
  // Refused with a log line while the context has no current vertex
  // program: a fragment program is patched against one.
  void Bind();
  void Unbind();
  int32_t PrepareUniforms() override;
  void SetOutputWord(uint32_t word) { output_word_ = word; }

  const TovRvxBlendInfo& GetBlendRecord() const { return blend_; }
  uint32_t GetOutputWord() const { return output_word_; }
  const SharedRef<ShaderProgramRecord>& GetRecord() const { return record_; }

 private:
  bool Patch();

  PatchedProgram* vertex_program_ = nullptr;
  uint32_t mode_word_ = 0;
  TovRvxBlendInfo blend_{};
  uint32_t output_word_ = 1;
  SharedRef<ShaderProgramRecord> record_;
};

// The vertex side with an explicit patcher reference or the context's.
void CreateProgramPair(VertexProgramInstance* instance, QglContext* context,
                       const SharedRef<TovRvxShaderPatcher*>& patcher,
                       const SharedRef<QglVertexLayout>& stream0,
                       const SharedRef<QglVertexLayout>& stream1,
                       const SharedRef<QglVertexLayout>& stream2,
                       const SharedRef<QglVertexLayout>& stream3);
void CreateProgramPairDefault(VertexProgramInstance* instance, QglContext* context,
                              const SharedRef<QglVertexLayout>& stream0,
                              const SharedRef<QglVertexLayout>& stream1 = nullptr,
                              const SharedRef<QglVertexLayout>& stream2 = nullptr,
                              const SharedRef<QglVertexLayout>& stream3 = nullptr);

}  // namespace qel
