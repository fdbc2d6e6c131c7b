/*
 * Turns a binding's program blob into patched programs and binds them for drawing, with a common
 * base for the vertex and the fragment stage. Create makes the record, registers the blob and
 * points the binding at the context. Bind then asks the patcher for a program, makes it current
 * through Adopt, sets it on the GPU context, raises the stage's use bit and sends the uniforms
 * through Prepare, which clears the bit again. The vertex side has to be bound first, because a
 * fragment program is patched against the context's current vertex program.
 */
#include "framework/graphics/arl/rvx/program_instance.h"

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/shader_binding.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

StageInstanceBase::~StageInstanceBase() { ReleaseAll(); }

void StageInstanceBase::ReleaseAll() {
  // current_ is an uncounted pointer to a program the list holds, so it is cleared before the
  // entries go. After a derived destructor has called this, the base destructor finds an empty
  // list.
  current_ = nullptr;
  while (!patched_.empty()) patched_.pop_back();  // last to first
}

void StageInstanceBase::CreateRecord(QglContext* context,
                                     const SharedRef<TovRvxShaderPatcher*>& patcher,
                                     uint32_t kind, SharedRef<ShaderProgramRecord>* record) {
  MustTest<SharedRef<ShaderProgramRecord>> made_record = MakeShared<ShaderProgramRecord>(kind);
  *record = made_record ? made_record.Take() : nullptr;
  if (*record && (*record)->GetProgramId() == 0) {
    (*record)->Register(MakeHostProgramPath(binding_->ProgramPath()), patcher,
                        binding_->ProgramData(), binding_->ProgramSize());
  }
  context_ = context;
  // The binding gets the address of the context's word, not a copy, so it sees bits that are set
  // later. Without a context it points at kNoUseBits instead of null.
  binding_->use_bits =
      context != nullptr ? context->ProgramUseBitsWord() : &ShaderBinding::kNoUseBits;
  binding_->use_bit = kind == ShaderProgramRecord::kVertex ? QglContext::kVertexUseBit
                                                           : QglContext::kFragmentUseBit;
  binding_->gpu_context = context != nullptr ? context->GetGpuContext() : nullptr;
  binding_->program_record = record->Get();
  binding_->uniform_buffer = nullptr;
  binding_->bound_instance = nullptr;
  binding_->ResolveParams();
}

namespace {

// Gives back the reference the patcher added for a program handed over.
void ReleasePatched(void* handle, const SharedRef<ShaderProgramRecord>& record) {
  if (record->GetKind() == ShaderProgramRecord::kVertex) {
    (void)Gpu().PatcherReleaseVertexProgram(record->GetPatcher(),
                                            static_cast<TovRvxVertexProgram*>(handle));
  } else {
    (void)Gpu().PatcherReleaseFragmentProgram(record->GetPatcher(),
                                              static_cast<TovRvxFragmentProgram*>(handle));
  }
}

}  // namespace

// The search goes by handle, so the list holds no handle twice: two binds answered with the same
// handle leave PatchedCount at 1.
void StageInstanceBase::Adopt(void* handle, const SharedRef<ShaderProgramRecord>& record) {
  for (PatchedEntry& entry : patched_) {
    if (entry.handle == handle) {
      current_ = entry.program.Get();
      // The patcher added a reference for this call; the entry holds one.
      ReleasePatched(handle, record);
      return;
    }
  }
  AdoptNew(handle, record);
}

// Out of line, so that a bind that finds its program saves no registers
// for this.
void StageInstanceBase::AdoptNew(void* handle, const SharedRef<ShaderProgramRecord>& record) {
  // Without room for the entry the program goes back (the entry's object
  // gives it back itself once it exists) and none is current.
  GlobalPtr<PatchedProgram> object = MakeGlobal<PatchedProgram>(record, handle);
  if (object == nullptr) ReleasePatched(handle, record);
  MustTest<SharedRef<PatchedProgram>> made = ShareGlobal(std::move(object));
  if (!made) {
    tovKernelPrintf("[ERROR]StageInstanceBase::Adopt: no memory for a patched program\n");
    // Clearing current_ makes Bind stop, so a program patched for an earlier state is not set in
    // place of this one.
    current_ = nullptr;
    return;
  }
  // Room is added for ten entries at a time: the first program reserves 10, the eleventh 20.
  // Growth moves the entries but not the programs they refer to, so current_ and the pointer given
  // to the context stay valid.
  if (patched_.size() == patched_.capacity()) patched_.reserve(patched_.size() + 10);
  patched_.push_back({handle, made.Take()});
  current_ = patched_.back().program.Get();
}

int32_t StageInstanceBase::Prepare(uint32_t use_bit, bool vertex) {
  // While the bit is clear, a call returns 0 and keeps the buffer already reserved, so repeated
  // calls after one Bind cost only this test.
  if (context_ == nullptr || (context_->GetProgramUseBits() & use_bit) == 0) return 0;
  binding_->uniform_buffer = nullptr;
  GpuDevice& gpu = Gpu();
  if (vertex) {
    (void)gpu.ReserveVertexDefaultUniformBuffer(binding_->gpu_context, &binding_->uniform_buffer);
  } else {
    (void)gpu.ReserveFragmentDefaultUniformBuffer(binding_->gpu_context,
                                                  &binding_->uniform_buffer);
  }
  // The values are sent after the reservation because they belong in the new buffer; the bit is
  // cleared for this stage only.
  binding_->BindAll();
  context_->ClearProgramUseBits(use_bit);
  return 1;
}

// ---- Vertex side ---------------------------------------------------------------------------

VertexProgramInstance::~VertexProgramInstance() {
  record_ = nullptr;
  ReleaseAll();
}

void VertexProgramInstance::Create(QglContext* context,
                                   const SharedRef<TovRvxShaderPatcher*>& patcher,
                                   const SharedRef<QglVertexLayout> layouts[4]) {
  // The record has to be registered before the format is built, since BuildVertexFormat looks up
  // each attribute's index in it.
  CreateRecord(context, patcher, ShaderProgramRecord::kVertex, &record_);
  BuildVertexFormat(layouts);
}

// Rebuilds the format from nothing: null layouts are skipped and the streams numbered without
// gaps. With layouts in slots 0 and 2 only, slot 2's attributes get stream_index 1 and
// stream_count_ ends at 2.
void VertexProgramInstance::BuildVertexFormat(const SharedRef<QglVertexLayout> layouts[4]) {
  attribute_count_ = 0;
  stream_count_ = 0;
  for (int slot = 0; slot < 4; ++slot) {
    const SharedRef<QglVertexLayout>& layout = layouts[slot];
    if (!layout) continue;
    // The limit of 12 is the size of attributes_ and counts over all layouts together; attributes
    // beyond it are left out, not written past the end.
    for (uint32_t i = 0; i < layout->GetAttributeCount() && attribute_count_ < 12; ++i) {
      const QglVertexAttribute& a = layout->GetAttribute(i);
      // Without a record every lookup counts as -1, so no attribute is kept, while the streams are
      // still filled in.
      const int32_t index = record_ ? record_->GetAttributeIndex(a.id) : -1;
      TovRvxVertexAttribute& out = attributes_[attribute_count_];
      out.stream_index = static_cast<uint16_t>(stream_count_);
      out.offset = a.offset;
      out.format = static_cast<uint8_t>(a.format);
      out.component_count = static_cast<uint8_t>(a.components);
      // An index of -1 becomes 65535 here, but such an entry is not counted. For indices 0, -1 and
      // 2 the second is written to element 1, the third replaces it, and attribute_count_ ends at
      // 2.
      out.resource_index = static_cast<uint16_t>(index);
      // An attribute the program does not read is overwritten by the next.
      if (index != -1) ++attribute_count_;
    }
    streams_[stream_count_].stride = static_cast<uint16_t>(layout->GetStride());
    streams_[stream_count_].mode = static_cast<uint16_t>(layout->GetStreamMode());
    ++stream_count_;
  }
}

void VertexProgramInstance::Patch() {
  TovRvxVertexProgram* handle = nullptr;
  (void)Gpu().PatcherCreateVertexProgram(record_->GetPatcher(), record_->GetProgramId(),
                                         attributes_, attribute_count_, streams_, stream_count_,
                                         &handle);
  Adopt(handle, record_);
}

void VertexProgramInstance::Bind() {
  if (!record_ || context_ == nullptr) return;
  Patch();
  // A program that found no room for its entry is not current: nothing binds.
  if (current_ == nullptr) return;
  // FragmentProgramInstance::Patch reads this back, so a fragment program bound next is patched
  // against this one.
  context_->SetCurrentVertexProgram(current_);
  current_->bound = 1;
  (void)Gpu().SetVertexProgram(binding_->gpu_context,
                               static_cast<TovRvxVertexProgram*>(current_->GetProgram()));
  // The bit must be set before the Prepare call at the end, which returns at once and sends
  // nothing while it is clear.
  context_->SetProgramUseBits(QglContext::kVertexUseBit);
  binding_->uniform_buffer = nullptr;
  binding_->bound_instance = this;
  (void)Prepare(QglContext::kVertexUseBit, true);  // PrepareUniforms, without the dispatch
}

void VertexProgramInstance::Unbind() {
  // The flag is taken back while current_ still names the program. The entry stays in patched_, so
  // a later Bind that gets the same handle reuses it.
  if (current_) current_->bound = 0;
  if (context_ != nullptr) context_->SetCurrentVertexProgram(nullptr);
  (void)Gpu().SetVertexProgram(binding_->gpu_context, nullptr);
  current_ = nullptr;
  binding_->uniform_buffer = nullptr;
  binding_->bound_instance = nullptr;
}

int32_t VertexProgramInstance::PrepareUniforms() {
  return Prepare(QglContext::kVertexUseBit, true);
}

// ---- Fragment side -------------------------------------------------------------------------

FragmentProgramInstance::~FragmentProgramInstance() {
  record_ = nullptr;
  ReleaseAll();
}

void FragmentProgramInstance::Create(QglContext* context,
                                     const SharedRef<TovRvxShaderPatcher*>& patcher) {
  CreateRecord(context, patcher, ShaderProgramRecord::kFragment, &record_);
}

// The context's own patcher is read from it here, so the context must not be null.
void FragmentProgramInstance::CreateDefault(QglContext* context) {
  Create(context, context->GetPatcherRef());
}

bool FragmentProgramInstance::Patch() {
  vertex_program_ = context_->GetCurrentVertexProgram();
  if (vertex_program_ == nullptr) {
    // Patching needs the vertex program the fragment program follows.
    tovKernelPrintf("[ERROR]FragmentProgramInstance::Bind: no current vertex program\n");
    return false;
  }
  // The blend state is copied at bind time: a change in the context takes effect here only at the
  // next Bind, which may then add another entry to the list.
  blend_ = context_->GetBlendInfo();
  GpuDevice& gpu = Gpu();
  const TovRvxProgram* vertex = gpu.PatcherGetVertexProgram(
      static_cast<const TovRvxVertexProgram*>(vertex_program_->GetProgram()));
  TovRvxFragmentProgram* handle = nullptr;
  (void)gpu.PatcherCreateFragmentProgram(record_->GetPatcher(), record_->GetProgramId(),
                                         output_word_, mode_word_, &blend_, vertex, &handle);
  Adopt(handle, record_);
  return true;
}

void FragmentProgramInstance::Bind() {
  if (!record_ || context_ == nullptr) return;
  // Both failures return before the context, the GPU or the binding is touched, so what was set
  // there before stays.
  if (!Patch() || current_ == nullptr) return;
  context_->SetCurrentFragmentProgram(current_);
  current_->bound = 1;
  (void)Gpu().SetFragmentProgram(binding_->gpu_context,
                                 static_cast<TovRvxFragmentProgram*>(current_->GetProgram()));
  context_->SetProgramUseBits(QglContext::kFragmentUseBit);
  binding_->uniform_buffer = nullptr;
  binding_->bound_instance = this;
  (void)Prepare(QglContext::kFragmentUseBit, false);  // PrepareUniforms, without the dispatch
}

// Only the fragment stage is cleared; the vertex program stays current, so another fragment
// instance can bind against it.
void FragmentProgramInstance::Unbind() {
  if (current_) current_->bound = 0;
  if (context_ != nullptr) context_->SetCurrentFragmentProgram(nullptr);
  (void)Gpu().SetFragmentProgram(binding_->gpu_context, nullptr);
  current_ = nullptr;
  binding_->uniform_buffer = nullptr;
  binding_->bound_instance = nullptr;
}

int32_t FragmentProgramInstance::PrepareUniforms() {
  return Prepare(QglContext::kFragmentUseBit, false);
}

// ---- Creation helpers ----------------------------------------------------------------------

void CreateProgramPair(VertexProgramInstance* instance, QglContext* context,
                       const SharedRef<TovRvxShaderPatcher*>& patcher,
                       const SharedRef<QglVertexLayout>& stream0,
                       const SharedRef<QglVertexLayout>& stream1,
                       const SharedRef<QglVertexLayout>& stream2,
                       const SharedRef<QglVertexLayout>& stream3) {
  const SharedRef<QglVertexLayout> layouts[4] = {stream0, stream1, stream2, stream3};
  instance->Create(context, patcher, layouts);
}

void CreateProgramPairDefault(VertexProgramInstance* instance, QglContext* context,
                              const SharedRef<QglVertexLayout>& stream0,
                              const SharedRef<QglVertexLayout>& stream1,
                              const SharedRef<QglVertexLayout>& stream2,
                              const SharedRef<QglVertexLayout>& stream3) {
  CreateProgramPair(instance, context, context->GetPatcherRef(), stream0, stream1, stream2,
                    stream3);
}

}  // namespace qel
