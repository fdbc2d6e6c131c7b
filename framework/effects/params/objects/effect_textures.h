// The effects' generated textures and the small GPU data of the particle
// quads.
//
// An effect texture is a QglTextureRef over the given pixel memory
// allocator, held by a SharedRef. Initial texels are given tightly packed
// (width x texel bytes a row); they are laid into level 0 at the store's
// row length, so a store whose rows are padded is never read past the
// caller's texels. A texture whose memory cannot be had is answered as an
// empty reference with a log line; the callers skip it.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// Pixel formats of the effect textures.
inline constexpr int32_t kEffectFormat8 = 15;     // one byte a texel
inline constexpr int32_t kEffectFormatHalf4 = 7;  // four half floats a texel
inline constexpr int32_t kEffectFormatRgba = 4;   // four bytes a texel
// Address modes.
inline constexpr uint32_t kEffectWrapRepeat = 0;
inline constexpr uint32_t kEffectWrapClamp = 5;

void CreateEffectTexture(SharedRef<QglTexture>* out, const SharedRef<QglBufferAllocator>& store,
                         int32_t width, int32_t height, const void* texels, uint32_t usage_flags,
                         uint32_t mip_limit);
void CreateEffectTextureHalf4(SharedRef<QglTexture>* out,
                              const SharedRef<QglBufferAllocator>& store, int32_t width,
                              int32_t height, const void* texels, uint32_t usage_flags,
                              uint32_t mip_limit);
void CreateEffectTextureB(SharedRef<QglTexture>* out, const SharedRef<QglBufferAllocator>& store,
                          int32_t width, int32_t height, const void* texels, uint32_t usage_flags,
                          uint32_t mip_limit);

// width x 1 bytes: 255 x atan(10 i / (width - 1)) / (pi / 2), truncated;
// address modes clamp. From the context's default memory.
void CreateAtanRampTexture(SharedRef<QglTexture>* out, int32_t width);
// The particles' rotation table (BuildRotationTable) as a 128 x 1 texture
// of half floats, U clamped, V repeating.
void CreateRotationTableTexture(SharedRef<QglTexture>* out,
                                const SharedRef<QglBufferAllocator>& store);

// The particles' glare falloff: 64 x 1 bytes, texel x the truncated
// 255 x exp(-(x / 63)^p x k) clamped to [0, 1]; refilled only when the
// exponent or the scale changes (any inequality, so NaN always refills).
class FalloffTexture {
 public:
  static constexpr int32_t kWidth = 64;
  // A new reference to the texture, made on first use.
  void Get(SharedRef<QglTexture>* out, float exponent, float scale);
  uint32_t GetFills() const { return fills_; }

 private:
  SharedRef<QglTexture> texture_;
  float exponent_ = 0.0f;
  float scale_ = 0.0f;
  bool filled_ = false;
  uint32_t fills_ = 0;
};

// The per-particle vertex format: one attribute, id 0, four floats at
// offset 0, stride 16, stream slot word 2.
SharedRef<QglVertexLayout> MakeParticleLayout();
// Appends {id, 4 floats, format 9, stride 16, offset} and advances the
// offset by 16 (ids of 32 and more set no mask bit).
void AddFloat4(const SharedRef<QglVertexLayout>& layout, uint32_t id, uint32_t* offset);
// Appends {id, 4 half floats, format 8, stride 16, offset} and advances the
// offset by 8.
void AddHalf4Attribute(const SharedRef<QglVertexLayout>& layout, uint32_t id, uint32_t* offset);

// The particle quad: six vertices of two floats covering the unit square as
// two triangles, and its six 16-bit indices. Empty references without
// memory.
SharedRef<QglBufferHolder> MakeParticleQuadVertices(const SharedRef<QglBufferAllocator>& allocator);
SharedRef<QglIndexBuffer> MakeParticleQuadIndices(const SharedRef<QglBufferAllocator>& allocator);

}  // namespace qel
