/*
 * Connects named program parameters to handles and sends sampler values for the binding that owns
 * them. Init sets the owner and must precede Resolve, which also needs the owner's program to be
 * registered. SamplerParam stores its value first and sends it alone only when the owner says no
 * full send has just covered it.
 */
#include "framework/graphics/arl/rvx/shader_binding.h"

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/shader_program_record.h"
#include "framework/graphics/surface/surface.h"

namespace qel {

void ShaderParam::Init(ShaderBinding* owner) {
  handle_ = nullptr;
  dropped_writes_ = 0;
  owner_ = owner;
  resource_index_ = kUniform;
}

void ShaderParam::Resolve(const char* name, int32_t mode, uint32_t tag) {
  tag_ = tag;
  if (owner_ == nullptr || owner_->program_record == nullptr) return;
  GpuDevice& gpu = Gpu();
  const TovRvxProgram* program = gpu.PatcherGetProgram(owner_->program_record->GetProgramId());
  handle_ = gpu.ProgramFindParameter(program, name);
  if (handle_ != nullptr) (void)gpu.ParameterQueryA(handle_);
  if (mode == kUniform) {
    resource_index_ = kUniform;
  } else {
    // A missing sampler gets -1, but its null handle stops SendTexture before that could be used
    // as a unit.
    resource_index_ = handle_ != nullptr ? gpu.ParameterGetResourceIndex(handle_) : -1;
  }
}

void ShaderParam::SendTexture(const TextureSource& source) {
  if (handle_ == nullptr) {
    ++dropped_writes_;
    return;
  }
  const void* record = nullptr;
  if (source.texture) {
    record = source.texture->GetRecord();
  } else if (source.surface != nullptr) {
    (void)source.surface->PrepareTexture(0, 0.0f, 0.0f, 1.0f, 1.0f);
    record = source.surface->GetCurrentTexture();
  }
  // An empty source is skipped without counting a dropped write, and the unit keeps its earlier
  // texture.
  if (record == nullptr) return;
  GpuDevice& gpu = Gpu();
  const auto unit = static_cast<uint32_t>(resource_index_);
  const bool vertex = owner_->program_record != nullptr &&
                      owner_->program_record->GetKind() == ShaderProgramRecord::kVertex;
  if (vertex) {
    (void)gpu.SetTextureA(owner_->gpu_context, unit, record);
  } else {
    (void)gpu.SetTextureB(owner_->gpu_context, unit, record);
  }
}

SamplerParam::~SamplerParam() {
  if (source.surface != nullptr) source.surface->Release();
}

void SamplerParam::Set(const SharedRef<QglTexture>& texture, Surface* surface) {
  if (GetHandle() == nullptr) return;
  if (texture.Get() != source.texture.Get()) source.texture = texture;
  if (surface != source.surface) {
    // The new reference is taken before the old one is dropped, in case the old surface was what
    // kept the new one alive.
    if (surface != nullptr) surface->AddRef();
    if (source.surface != nullptr) source.surface->Release();
    source.surface = surface;
  }
  if (GetOwner()->NeedsSingleSend()) Send();
}

uint32_t StoredProgramSize(const void* blob) {
  if (blob == nullptr) return 0;
  const auto* b = static_cast<const uint8_t*>(blob);
  // Assembled bytewise as little-endian, independent of alignment and host order. A stored 497
  // returns 500.
  const uint32_t size = static_cast<uint32_t>(b[8]) | static_cast<uint32_t>(b[9]) << 8 |
                        static_cast<uint32_t>(b[10]) << 16 | static_cast<uint32_t>(b[11]) << 24;
  return (size + 3) & ~3u;
}

}  // namespace qel
