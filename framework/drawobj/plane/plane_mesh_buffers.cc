/*
 * Builds plane buffers on demand and keeps two kinds of process-wide state: a table with one
 * counted index buffer per mesh kind, and one default quad. Both vertex paths go through
 * VertexBuffer, which needs a context, its allocator and a layout of the expected stride. An index
 * buffer is filled by the first AcquireIndexBuffer of its kind, and later calls only raise the
 * count, so each successful acquire must be paired with one release.
 */
#include "framework/drawobj/plane/plane_mesh_buffers.h"

#include <cstring>

#include "framework/drawobj/plane/plane_mesh.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"

namespace qel {
namespace {

// Between calls, buffer is set exactly while use_count is above 0.
struct SharedIndexBuffer {
  int32_t use_count = 0;
  SharedRef<QglIndexBuffer> buffer;
};

// Never destroyed: planes may outlive static destruction order.
SharedIndexBuffer* IndexBuffers() {
  static auto* table = new SharedIndexBuffer[kPlaneMeshKinds];
  return table;
}

SharedRef<QglVertexBuffer>& DefaultQuad() {
  static auto* quad = new SharedRef<QglVertexBuffer>();
  return *quad;
}

bool ContextAllocator(SharedRef<QglBufferAllocator>* allocator) {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return false;
  context->GetDefaultAllocator(allocator);
  return static_cast<bool>(*allocator);
}

SharedRef<QglVertexBuffer> VertexBuffer(const float* data, uint32_t vertices) {
  SharedRef<QglBufferAllocator> allocator;
  if (!ContextAllocator(&allocator)) return nullptr;
  SharedRef<QglVertexLayout> layout;
  QglVertexLayout::Lookup(&layout, QglContext::Get()->LayoutCache(), kPlaneVertexKind, 0);
  // The zero fill and the plane's vertex writers count in kPlaneVertexBytes, so a layout with
  // another stride is refused.
  if (!layout || layout->GetStride() != kPlaneVertexBytes) return nullptr;
  auto buffer = MakeShared<QglVertexBuffer>(allocator, layout, data, vertices);
  if (!buffer || buffer->Data() == nullptr) return nullptr;
  if (data == nullptr) {
    std::memset(buffer->Data(), 0, size_t{vertices} * kPlaneVertexBytes);
    PlaneMeshBuffers::VertexDataWritten(*buffer);
  }
  return buffer.Take();
}

}  // namespace

SharedRef<QglVertexBuffer> PlaneMeshBuffers::MakeVertexBuffer(uint32_t vertices) {
  return VertexBuffer(nullptr, vertices);
}

void PlaneMeshBuffers::VertexDataWritten(const QglVertexBuffer& buffer) {
  if (buffer.Data() != nullptr && buffer.GetBuffer()) {
    Gpu().NotifyCpuWrite(buffer.Data(), buffer.GetBuffer()->Size());
  }
}

bool PlaneMeshBuffers::AcquireIndexBuffer(int32_t kind) {
  const PlaneMeshShape* shape = GetPlaneMeshShape(kind);
  if (shape == nullptr) return false;
  SharedIndexBuffer& shared = IndexBuffers()[kind];
  if (shared.use_count == 0) {
    SharedRef<QglBufferAllocator> allocator;
    if (!ContextAllocator(&allocator)) return false;
    // Indices are 16 bits wide: 54 of them take 108 bytes.
    const uint32_t bytes = shape->indices * 2;
    auto holder = MakeShared<QglBufferHolder>(allocator, bytes);
    if (!holder || holder->Data() == nullptr) return false;
    std::memcpy(holder->Data(), GetPlaneMeshIndices(kind), bytes);
    Gpu().NotifyCpuWrite(holder->Data(), bytes);
    MustTest<SharedRef<QglIndexBuffer>> made_buffer = MakeShared<QglIndexBuffer>(0, holder.Take());
    shared.buffer = made_buffer ? made_buffer.Take() : nullptr;
    if (!shared.buffer) return false;
  }
  // Reached only with a buffer in place, so a failed acquire leaves the count alone and needs no
  // release.
  ++shared.use_count;
  return true;
}

void PlaneMeshBuffers::ReleaseIndexBuffer(int32_t kind) {
  if (GetPlaneMeshShape(kind) == nullptr) return;
  SharedIndexBuffer& shared = IndexBuffers()[kind];
  // A release without a matching acquire is ignored, which keeps the count from going below 0.
  if (shared.use_count == 0) return;
  if (--shared.use_count == 0) shared.buffer = nullptr;
}

// The pointer adds no use. It stays valid only while some plane still holds a use of this kind.
const QglIndexBuffer* PlaneMeshBuffers::GetIndexBuffer(int32_t kind) {
  if (GetPlaneMeshShape(kind) == nullptr) return nullptr;
  return IndexBuffers()[kind].buffer.Get();
}

int32_t PlaneMeshBuffers::GetUseCount(int32_t kind) {
  if (GetPlaneMeshShape(kind) == nullptr) return 0;
  return IndexBuffers()[kind].use_count;
}

const QglVertexBuffer* PlaneMeshBuffers::GetDefaultQuad() {
  SharedRef<QglVertexBuffer>& quad = DefaultQuad();
  // A failed attempt leaves the reference empty, so the next call tries again.
  if (!quad) quad = VertexBuffer(GetDefaultQuadVertices(), kDefaultQuadVertices);
  return quad.Get();
}

bool PlaneMeshBuffers::HasDefaultQuad() { return static_cast<bool>(DefaultQuad()); }

void PlaneMeshBuffers::ReleaseDefaultQuad() { DefaultQuad() = nullptr; }

}  // namespace qel
