/*
 * Makes the page turn's GPU resources: two quad buffers that differ only in v, a stream buffer
 * left unwritten, and an exponential ramp texture. The quads and the stream take their memory
 * through one helper that logs a failure and returns an empty reference. The quads and the ramp
 * can be rebuilt and need a current QglContext, without which they end up empty. The stream is set
 * up once, from what its caller passes in.
 */
#include "framework/effects/params/objects/page_turn_resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/effects/params/objects/effect_textures.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kQuadLayoutKind = 2;
constexpr uint32_t kQuadVertices = 4;

// Copied byte for byte into the vertex block, so the field order and the 16-byte size have to
// agree with the layout.
struct QuadVertex {
  float x, y, u, v;
};

// Memory for `bytes` from the allocator, with `data` copied in when given;
// an empty reference (logged) without memory.
SharedRef<QglBufferHolder> TakeBlock(const SharedRef<QglBufferAllocator>& allocator,
                                     uint32_t bytes, const void* data, const char* what) {
  SharedRef<QglBufferHolder> block;
  if (allocator) {
    if (auto made = MakeShared<QglBufferHolder>(allocator, bytes)) block = made.Take();
  }
  // Covers three cases at once: no allocator, no holder made, and a holder without memory.
  if (!block || block->Data() == nullptr) {
    tovKernelPrintf("[ERROR]%s: %08x\n", what, bytes);
    return nullptr;
  }
  if (data != nullptr) {
    std::memcpy(block->Data(), data, bytes);
    Gpu().NotifyCpuWrite(block->Data(), bytes);
  }
  return block;
}

void FillQuadBuffer(PageTurnVertexBuffer* out, QglContext* context,
                    const SharedRef<QglBufferAllocator>& allocator,
                    const QuadVertex (&vertices)[kQuadVertices]) {
  // Cleared first, so every early return leaves the buffer empty; the layout is set only together
  // with memory.
  out->layout = nullptr;
  out->buffer = nullptr;
  if (context == nullptr) return;
  SharedRef<QglVertexLayout> layout;
  QglVertexLayout::Lookup(&layout, context->LayoutCache(), kQuadLayoutKind, 0);
  if (!layout) return;
  const uint32_t bytes = layout->GetStride() * kQuadVertices;
  // Four vertices of 16 bytes make 64. The equality also guarantees that the copy reads exactly
  // the given array.
  if (bytes != sizeof(vertices)) return;  // the layout must be four floats a vertex
  out->buffer = TakeBlock(allocator, bytes, vertices, "BuildQuadVertexBuffers: no GPU memory");
  if (out->buffer) out->layout = layout;
}

// Under kClip 0 becomes -1, 0.5 becomes 0 and 1 stays 1.
float Unit(float value, QuadMapping mapping) {
  return mapping == QuadMapping::kClip ? (value - 0.5f) * 2.0f : value;
}

}  // namespace

void BuildQuadVertexBuffers(QuadVertexBuffers* out, QuadMapping positions, QuadMapping texcoords) {
  SharedRef<QglBufferAllocator> allocator;
  if (QglContext* context = QglContext::Get()) context->GetDefaultAllocator(&allocator);
  BuildQuadVertexBuffers(out, allocator, positions, texcoords);
}

void BuildQuadVertexBuffers(QuadVertexBuffers* out, const SharedRef<QglBufferAllocator>& allocator,
                            QuadMapping positions, QuadMapping texcoords) {
  // FillQuadBuffer clears only the buffer it is given, so without these two lines the old flipped
  // block would still be held while the new quad is allocated.
  out->quad = PageTurnVertexBuffer{};
  out->flipped = PageTurnVertexBuffer{};
  QglContext* context = QglContext::Get();

  QuadVertex vertices[kQuadVertices] = {{0, 1, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 0, 1, 0}};
  for (QuadVertex& v : vertices) {
    v = {Unit(v.x, positions), Unit(v.y, positions), Unit(v.u, texcoords),
         Unit(v.v, texcoords)};
  }
  FillQuadBuffer(&out->quad, context, allocator, vertices);
  // Changes the array in place, after the first buffer has copied it and after Unit has mapped it:
  // a v of -1 becomes 1 under kClip, and a v of 0 becomes 1 under kUnit.
  for (QuadVertex& v : vertices) v.v = texcoords == QuadMapping::kClip ? -v.v : 1.0f - v.v;
  FillQuadBuffer(&out->flipped, context, allocator, vertices);
}

void PageTurnVertexStream::Init(const SharedRef<QglBufferAllocator>& allocator, uint32_t capacity,
                                const SharedRef<QglVertexLayout>& layout, const char* name) {
  if (initialized_ != 0) return;
  name_.Assign(name);
  capacity_ = capacity;
  buffer_.layout = layout;
  buffer_.buffer = nullptr;
  if (layout) {
    // A stride of 16 and a capacity of 134217728 give 4294967296 bytes, one over the limit: the
    // buffer then stays empty and nothing is logged.
    const uint64_t bytes = uint64_t{layout->GetStride()} * capacity * 2;
    if (bytes <= UINT32_MAX) {
      buffer_.buffer = TakeBlock(allocator, static_cast<uint32_t>(bytes), nullptr,
                                 "PageTurnVertexStream: no GPU memory");
    }
  }
  // Set even when no memory was had, so IsInitialized tells that Init ran; GetBuffer().IsEmpty()
  // tells whether there is a buffer.
  initialized_ = 1;
}

void PageTurnFalloffTexture::Build(uint32_t width, float k) {
  k_ = k;
  texture_ = nullptr;
  // Keeps the division by width - 1 away from zero. The factor is stored by now, so GetFactor
  // reports it even without a texture.
  if (width < 2) return;
  std::vector<uint8_t> texels(size_t{width} * kRows);
  for (uint32_t i = 0; i < width; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(width - 1);
    // The clamp matters for a negative k, where exp exceeds 1 and the byte cast would go out of
    // range. With k = 4 and width 5, column 0 gives 255, column 1 gives 93 (from 93.8) and column
    // 4 gives 4.
    const float t = std::clamp(std::exp(-x * k), 0.0f, 1.0f);
    const auto texel = static_cast<uint8_t>(255.0f * t);
    for (int32_t row = 0; row < kRows; ++row) texels[size_t{width} * row + i] = texel;
  }
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  CreateEffectTexture(&texture_, allocator, static_cast<int32_t>(width), kRows, texels.data(), 0,
                      0);
  if (!texture_) return;
  texture_->SetWrapU(kEffectWrapClamp);
  texture_->SetWrapV(kEffectWrapClamp);
}

}  // namespace qel
