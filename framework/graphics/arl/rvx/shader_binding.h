// The interface every embedded GPU program's binding implements, and its
// parameters.
//
// How it works: a drawing object embeds one binding and one program
// instance per stage and creates both once against the context. Creating
// registers the binding's blob (ShaderProgramRecord) and resolves every
// parameter by name (ShaderParam::Resolve). Each draw then runs: optional
// value changes; VertexProgramInstance::Bind; FragmentProgramInstance::Bind
// (patched against the vertex program the vertex bind made current); further
// value changes (sent at once); the vertex stream and the draw; the two
// unbinds in reverse order.
//
// The binding keeps a copy of every value. A bind reserves a fresh default
// uniform buffer for its stage and sends everything (BindAll); every draw
// sets both program-use bits, so the first change after a draw reserves
// again and re-sends all values, and values of issued draws are never
// overwritten. A parameter the program lacks has handle 0: its values count
// as dropped writes and nothing is sent.
#pragma once

#include <cstdint>
#include <cstring>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "platform/gpu/tov_rvx.h"

namespace qel {

class ProgramInstance;
class ShaderBinding;
class ShaderProgramRecord;
class Surface;

// The value of a sampler: the texture when there is one, else the surface's
// current texture.
struct TextureSource {
  SharedRef<QglTexture> texture;
  Surface* surface = nullptr;
};

class ShaderParam {
 public:
  static constexpr int32_t kUniform = -2;

  // Handle 0, no dropped writes, resource index -2.
  void Init(ShaderBinding* owner);
  // Looks the name up in the owner's registered program. `mode` -2 is a
  // uniform; any other value a sampler, whose resource index becomes its
  // unit (-1 when absent).
  void Resolve(const char* name, int32_t mode, uint32_t tag);

  // Sends floats into the owner's uniform buffer, or counts a dropped write.
  inline void SendFloats(const float* values, uint32_t count);
  // The same through a device and into a buffer the caller has in hand (a
  // binding sending all its values looks them up once).
  inline void SendFloatsTo(GpuDevice& gpu, void* buffer, const float* values, uint32_t count);
  // Binds the source's texture record to the unit, or counts a dropped write.
  void SendTexture(const TextureSource& source);

  const TovRvxParameter* GetHandle() const { return handle_; }
  uint32_t GetDroppedWrites() const { return dropped_writes_; }
  int32_t GetResourceIndex() const { return resource_index_; }
  uint32_t GetTag() const { return tag_; }
  ShaderBinding* GetOwner() const { return owner_; }

 private:
  const TovRvxParameter* handle_ = nullptr;
  uint32_t dropped_writes_ = 0;
  ShaderBinding* owner_ = nullptr;
  int32_t resource_index_ = kUniform;
  uint32_t tag_ = 0;
};

class ShaderBinding {
 public:
  ShaderBinding() = default;
  virtual ~ShaderBinding() = default;
  ShaderBinding(const ShaderBinding&) = delete;
  ShaderBinding& operator=(const ShaderBinding&) = delete;

  virtual void ResolveParams() = 0;
  virtual void BindAll() = 0;
  virtual void Reserved() {}
  virtual const char* ProgramPath() const = 0;
  virtual const void* ProgramData() const = 0;
  // The blob's stored size rounded up to a multiple of 4.
  virtual uint32_t ProgramSize() const = 0;

  // Fields the program instances fill.
  TovRvxContext* gpu_context = nullptr;
  ShaderProgramRecord* program_record = nullptr;  // not counted: the instance holds it
  void* uniform_buffer = nullptr;
  ProgramInstance* bound_instance = nullptr;
  // The context's program-use word and this program's stage bit in it,
  // set at creation (a word that stays 0 without a context): every
  // parameter write looks at them first.
  const uint32_t* use_bits = &kNoUseBits;
  uint32_t use_bit = 0;
  static constexpr uint32_t kNoUseBits = 0;

  // After a setter stored a value: when bound and the instance reserved
  // nothing new, the one parameter goes out now (a fresh reservation sent
  // everything already). The stage's use bit is looked at first: a clear
  // bit is what PrepareUniforms would answer 0 for.
  bool NeedsSingleSend() {
    if (bound_instance == nullptr) return false;
    if ((*use_bits & use_bit) == 0) return true;
    return bound_instance->PrepareUniforms() == 0;
  }
};

inline void ShaderParam::SendFloats(const float* values, uint32_t count) {
  SendFloatsTo(Gpu(), owner_->uniform_buffer, values, count);
}

inline void ShaderParam::SendFloatsTo(GpuDevice& gpu, void* buffer, const float* values,
                                      uint32_t count) {
  if (handle_ == nullptr) {
    ++dropped_writes_;
    return;
  }
  (void)gpu.SetUniformDataF(buffer, handle_, 0, count, values);
}

// A uniform with a cache of N floats of which the first kSent go to the
// program: a three-float vector is cached in a 16-byte slot (kSent 3, N 4),
// since a program's vec3 refuses a write of four.
template <uint32_t N, uint32_t kSent = N>
class UniformParam : public ShaderParam {
  static_assert(kSent <= N);

 public:
  // Nothing happens while the program lacks the parameter. The one value
  // goes out from the caller's floats, the same as the cache's first kSent
  // (a write from the copy just made would wait for that copy's stores).
  void Set(const float* values) { Set(GetOwner(), values); }
  // The same for a binding that knows it owns the parameter.
  void Set(ShaderBinding* owner, const float* values) {
    if (GetHandle() == nullptr) return;
    std::memcpy(value, values, sizeof(value));
    if (owner->NeedsSingleSend()) {
      (void)Gpu().SetUniformDataF(owner->uniform_buffer, GetHandle(), 0, kSent, values);
    }
  }
  void Send() { SendFloats(value, kSent); }
  void SendTo(GpuDevice& gpu, void* buffer) { SendFloatsTo(gpu, buffer, value, kSent); }
  float value[N] = {};
};

// A sampler with its texture and surface (each holds one reference).
class SamplerParam : public ShaderParam {
 public:
  ~SamplerParam();
  void Set(const SharedRef<QglTexture>& texture, Surface* surface);
  void Send() { SendTexture(source); }
  void SendTo(GpuDevice&, void*) { SendTexture(source); }
  TextureSource source;
};

// The blob's stored size rounded up to a multiple of 4 (0 for no blob).
uint32_t StoredProgramSize(const void* blob);

}  // namespace qel
