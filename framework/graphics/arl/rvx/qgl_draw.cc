// Draw calls: one platform draw each, then both program-use bits set (the
// next parameter write on either side reserves fresh uniform memory) and
// the bound target surface marked drawn.
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/surface/surface.h"

namespace qel {

void QglContext::AfterDraw() {
  program_use_bits_ |= kFragmentUseBit | kVertexUseBit;
  if (Surface* surface = current_target_surface_) {
    // The extra reference keeps the surface alive across MarkDrawn, whatever that call does with
    // other holders of the surface.
    surface->AddRef();
    surface->MarkDrawn();
    surface->Release();
  }
}

int32_t QglContext::DrawIndexed(uint32_t primitive, uint32_t first, uint32_t count) {
  const QglIndexBuffer* indices = index_buffer_;
  const auto* base = static_cast<const uint8_t*>(indices != nullptr ? indices->Data() : nullptr);
  const uint32_t format = indices != nullptr ? static_cast<uint32_t>(indices->GetIndexFormat()) : 0;
  // The offset is in bytes and computed in 64 bits, so a large first cannot wrap: first 100 starts
  // at byte 200 with 16-bit indices and at byte 400 with 32-bit ones. Without an index buffer the
  // draw gets a null address and format 0.
  const uint8_t* at = base != nullptr ? base + uint64_t{first} * indices->IndexBytes() : nullptr;
  const int32_t rc = Gpu().Draw(gpu_context_, primitive, format, at, count);
  // Runs even when the draw failed; the caller learns of the failure only from the returned code.
  AfterDraw();
  return rc;
}

int32_t QglIndexBuffer::Draw(QglContext* context, uint32_t primitive, uint32_t count) const {
  const int32_t rc = Gpu().Draw(context->GetGpuContext(), primitive,
                                static_cast<uint32_t>(index_format_), Data(), count);
  // The buffer knows nothing of the context's state, so each draw here has to report back through
  // AfterDraw itself.
  context->AfterDraw();
  return rc;
}

int32_t QglIndexBuffer::DrawInstanced(QglContext* context, uint32_t primitive, uint32_t count,
                                      uint32_t instances) const {
  const int32_t rc =
      Gpu().DrawInstanced(context->GetGpuContext(), primitive,
                          static_cast<uint32_t>(index_format_), Data(), count, instances);
  context->AfterDraw();
  return rc;
}

}  // namespace qel
