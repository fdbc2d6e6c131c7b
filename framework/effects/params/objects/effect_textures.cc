/*
 * Builds the effects' small textures and the particle quad's buffers. Texture creation runs
 * through CreateOfFormat, which allocates, checks that pixel memory exists and lets UploadRows lay
 * out the texels. The ramp and the rotation table are computed on the CPU first and then take that
 * path. FalloffTexture keeps one texture and uploads to it again when its parameters change. Quad
 * data goes through Filled, which copies it into a new GPU block.
 */
#include "framework/effects/params/objects/effect_textures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/effects/params/objects/effect_vectors.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kParticleStreamSlot = 2;

// Lays tightly packed rows into level 0 at the store's row length.
bool UploadRows(QglTexture* texture, int32_t width, int32_t height, const void* texels) {
  const SharedRef<QglTextureStore>& store = texture->GetStore();
  if (!store || store->GetLevelCount() == 0) return false;
  const QglTextureLevel& level = store->GetLevel(0);
  const uint32_t bpp = QglTextureStore::BytesPerTexel(texture->GetFormat());
  const size_t row_in = size_t{static_cast<uint32_t>(width)} * bpp;
  // Source and destination rows may differ in length: at one byte a texel, width 100 and row
  // length 128, row y is read from y * 100 and written to y * 128.
  const size_t row_out = size_t{store->GetRowLength()} * bpp;
  // Zero filling gives the padding and any rows the caller does not cover a defined value, since
  // the whole level is uploaded from this buffer.
  std::vector<uint8_t> laid(level.size, 0);
  const auto* in = static_cast<const uint8_t*>(texels);
  for (int32_t y = 0; y < height; ++y) {
    const size_t at = static_cast<size_t>(y) * row_out;
    // Stops before a row would run past the level: with 256 bytes and the row sizes 100 and 128,
    // row 1 ends at 228 and fits, row 2 would end at 356.
    if (at + row_in > laid.size()) break;
    std::memcpy(laid.data() + at, in + static_cast<size_t>(y) * row_in, row_in);
  }
  return texture->UploadLevel(0, width, height, texture->GetFormat(), 0, laid.data()) == 1;
}

void CreateOfFormat(SharedRef<QglTexture>* out, const SharedRef<QglBufferAllocator>& store,
                    int32_t width, int32_t height, int32_t format, const void* texels,
                    uint32_t usage_flags, uint32_t mip_limit) {
  *out = nullptr;
  // The result has to be tested before Take, because creation can fail. The output was emptied
  // first, so every early return leaves the caller an empty reference.
  MustTest<SharedRef<QglTextureRef>> made = MakeShared<QglTextureRef>(store);
  if (!made) {
    tovKernelPrintf("[ERROR]%s\n", "CreateEffectTexture: no memory for the texture");
    return;
  }
  SharedRef<QglTexture> texture = made.Take();
  (void)texture->InitFromPixels(width, height, format, mip_limit, usage_flags);
  // Failure is recognised by the missing store or data, not by the result of InitFromPixels. A
  // size of zero or less needs no pixel memory and passes this test.
  if (width > 0 && height > 0 && (!texture->GetStore() || texture->GetStore()->Data() == nullptr)) {
    tovKernelPrintf("[ERROR]%s: %08x\n", "CreateEffectTexture: no memory for the texels",
                    static_cast<uint32_t>(width * height));
    return;
  }
  // Null texels are allowed and skip the upload; FalloffTexture creates its texture that way and
  // fills it later.
  if (texels != nullptr) (void)UploadRows(texture.Get(), width, height, texels);
  *out = texture;
}

// Empty when there is no current context; Filled tests for that before it allocates.
SharedRef<QglBufferAllocator> DefaultAllocator() {
  SharedRef<QglBufferAllocator> allocator;
  if (QglContext* context = QglContext::Get()) context->GetDefaultAllocator(&allocator);
  return allocator;
}

SharedRef<QglBufferHolder> Filled(const SharedRef<QglBufferAllocator>& allocator,
                                  const void* data, uint32_t bytes) {
  if (!allocator) return nullptr;
  MustTest<SharedRef<QglBufferHolder>> made = MakeShared<QglBufferHolder>(allocator, bytes);
  // Two failures are told apart from success here: the holder was not made, or it was made but has
  // no memory behind it.
  if (!made || made->Data() == nullptr) {
    tovKernelPrintf("[ERROR]%s: %08x\n", "particle quad: no GPU memory", bytes);
    return nullptr;
  }
  SharedRef<QglBufferHolder> block = made.Take();
  std::memcpy(block->Data(), data, bytes);
  // The notice follows the copy and names the same range, so it covers the finished bytes. Code
  // that writes to the block later needs its own notice.
  Gpu().NotifyCpuWrite(block->Data(), bytes);
  return block;
}

}  // namespace

// The three creators differ only in format, which also fixes how many bytes the caller must
// supply. A row of 128 texels takes 128 bytes here, 1024 in the Half4 creator and 512 in the B
// creator.
void CreateEffectTexture(SharedRef<QglTexture>* out, const SharedRef<QglBufferAllocator>& store,
                         int32_t width, int32_t height, const void* texels, uint32_t usage_flags,
                         uint32_t mip_limit) {
  CreateOfFormat(out, store, width, height, kEffectFormat8, texels, usage_flags, mip_limit);
}

void CreateEffectTextureHalf4(SharedRef<QglTexture>* out,
                              const SharedRef<QglBufferAllocator>& store, int32_t width,
                              int32_t height, const void* texels, uint32_t usage_flags,
                              uint32_t mip_limit) {
  CreateOfFormat(out, store, width, height, kEffectFormatHalf4, texels, usage_flags, mip_limit);
}

void CreateEffectTextureB(SharedRef<QglTexture>* out, const SharedRef<QglBufferAllocator>& store,
                          int32_t width, int32_t height, const void* texels, uint32_t usage_flags,
                          uint32_t mip_limit) {
  CreateOfFormat(out, store, width, height, kEffectFormatRgba, texels, usage_flags, mip_limit);
}

void CreateAtanRampTexture(SharedRef<QglTexture>* out, int32_t width) {
  *out = nullptr;
  // The step divides by width - 1, so a width of 1 would divide by zero.
  if (width < 2) return;
  constexpr float kHalfPi = 1.5707964f;
  std::vector<uint8_t> bytes(static_cast<size_t>(width));
  for (int32_t i = 0; i < width; ++i) {
    // With width 11, texel 1 is atan(1) / (pi / 2) = 0.5 and stores 127. The last texel is
    // atan(10) / (pi / 2), about 0.937, and stores 238, so the ramp ends below 255.
    const float v = std::atan(10.0f * static_cast<float>(i) / static_cast<float>(width - 1)) /
                    kHalfPi;
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(255.0f * std::clamp(v, 0.0f, 1.0f));
  }
  CreateEffectTexture(out, DefaultAllocator(), width, 1, bytes.data(), 0, 0);
  if (!*out) return;
  (*out)->SetWrapU(kEffectWrapClamp);
  (*out)->SetWrapV(kEffectWrapClamp);
}

void CreateRotationTableTexture(SharedRef<QglTexture>* out,
                                const SharedRef<QglBufferAllocator>& store) {
  *out = nullptr;
  Array<Half4> table;
  if (!BuildRotationTable(&table)) {
    tovKernelPrintf("[ERROR]%s\n", "CreateRotationTableTexture: no memory for the table");
    return;
  }
  // The table is local to this call, which works because UploadRows copies the texels before
  // returning.
  CreateEffectTextureHalf4(out, store, table.Count(), 1, table.Data(), 0, 0);
  if (!*out) return;
  (*out)->SetWrapU(kEffectWrapClamp);
  (*out)->SetWrapV(kEffectWrapRepeat);
}

void FalloffTexture::Get(SharedRef<QglTexture>* out, float exponent, float scale) {
  *out = nullptr;
  // Creation and address modes are done once. If creation fails the member stays empty, so the
  // next call tries again.
  if (!texture_) {
    CreateEffectTexture(&texture_, DefaultAllocator(), kWidth, 1, nullptr, 0, 0);
    if (!texture_) return;
    texture_->SetWrapU(kEffectWrapClamp);
    texture_->SetWrapV(kEffectWrapRepeat);
  }
  // filled_ forces the first fill even when the caller asks for exponent 0 and scale 0, the
  // members' initial values. All callers share one texture, so a refill also changes what holders
  // of earlier references see.
  if (!filled_ || !(exponent == exponent_) || !(scale == scale_)) {
    filled_ = true;
    exponent_ = exponent;
    scale_ = scale;
    const int32_t w = texture_->GetWidth();
    std::vector<uint8_t> bytes(static_cast<size_t>(w));
    for (int32_t i = 0; i < w; ++i) {
      const float x = static_cast<float>(i) / static_cast<float>(w - 1);
      // With exponent 2 and scale 1, texel 0 gives exp(0) = 1 and stores 255, and texel 63 gives
      // exp(-1), about 0.368, and stores 93. A negative scale would exceed 1, which the clamp cuts
      // off.
      const float v = std::exp(-std::pow(x, exponent) * scale);
      bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(255.0f * std::clamp(v, 0.0f, 1.0f));
    }
    // Counts only the uploads that succeeded.
    if (UploadRows(texture_.Get(), w, 1, bytes.data())) ++fills_;
  }
  *out = texture_;
}

void AddFloat4(const SharedRef<QglVertexLayout>& layout, uint32_t id, uint32_t* offset) {
  if (!layout) return;
  layout->Append(id, 4, QglVertexLayout::kFloatFormat, 16, static_cast<uint16_t>(*offset));
  *offset += 16;
}

void AddHalf4Attribute(const SharedRef<QglVertexLayout>& layout, uint32_t id, uint32_t* offset) {
  if (!layout) return;
  // The attribute takes 8 bytes while the stride stays 16, so two of them, at offsets 0 and 8,
  // fill one vertex.
  layout->Append(id, 4, QglVertexLayout::kHalfFormat, 16, static_cast<uint16_t>(*offset));
  *offset += 8;
}

SharedRef<QglVertexLayout> MakeParticleLayout() {
  // A layout that finds no room stays empty (AddFloat4 skips it).
  MustTest<SharedRef<QglVertexLayout>> made = MakeShared<QglVertexLayout>(kParticleStreamSlot);
  SharedRef<QglVertexLayout> layout = made ? made.Take() : nullptr;
  uint32_t offset = 0;
  AddFloat4(layout, 0, &offset);
  return layout;
}

SharedRef<QglBufferHolder> MakeParticleQuadVertices(const SharedRef<QglBufferAllocator>& allocator) {
  // Both triangles contain the diagonal from (0,0) to (1,1) and wind the same way, so face culling
  // treats them alike.
  static constexpr float kQuad[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  return Filled(allocator, kQuad, sizeof(kQuad));
}

SharedRef<QglIndexBuffer> MakeParticleQuadIndices(const SharedRef<QglBufferAllocator>& allocator) {
  // The indices simply count up, because the shared corners are already repeated in the vertex
  // data. Changing the vertex order there changes the triangles here.
  static constexpr uint16_t kIndices[6] = {0, 1, 2, 3, 4, 5};
  SharedRef<QglBufferHolder> block = Filled(allocator, kIndices, sizeof(kIndices));
  if (!block) return nullptr;
  MustTest<SharedRef<QglIndexBuffer>> made = MakeShared<QglIndexBuffer>(0, block);
  return made ? made.Take() : nullptr;
}

}  // namespace qel
