/*
 * Lays out grids in GPU memory, fills their vertices from a function of (u, v), and draws them by
 * bands or as lines. Build takes the vertex and index blocks and fills in the mesh's buffers and
 * counts only once both exist, so a nonzero indexCount is what later steps test before they touch
 * memory. The FillVertices overloads share one template that checks the vertex size, walks the
 * grid and reports the written range to the GPU. Vertex memory is unwritten after Build, so a fill
 * has to come before the first draw. Both draw paths bind the stream, draw, then clear the
 * recorded stream mask.
 */
#include "framework/effects/params/objects/grid_mesh.h"

#include <cstring>

#include "framework/effects/params/objects/grid_indices.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/maths/refined_reciprocal.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Far above any effect grid; a larger one is refused before its sizes wrap.
constexpr uint64_t kMaxBytes = 256u << 20;

// A block of `bytes` from the allocator, or an empty reference.
SharedRef<QglBufferHolder> TakeBlock(const SharedRef<QglBufferAllocator>& allocator,
                                     uint64_t bytes) {
  // The limit is inclusive: 268435456 bytes pass and one more is refused. Testing the 64-bit size
  // here keeps the cast to uint32_t below from dropping high bits.
  if (!allocator || bytes == 0 || bytes > kMaxBytes) return nullptr;
  MustTest<SharedRef<QglBufferHolder>> made =
      MakeShared<QglBufferHolder>(allocator, static_cast<uint32_t>(bytes));
  // A holder can exist without memory behind it; it is dropped here so that callers need to test
  // only the reference.
  if (!made || made->Data() == nullptr) return nullptr;
  SharedRef<QglBufferHolder> block = made.Take();
  return block;
}

// 1 / (n - 1) for the grid coordinates, as the refined reciprocal estimate
// (so the last vertex of a 64-row grid lies at 0.99999994, not 1).
float Step(uint32_t n) { return RefinedReciprocal(static_cast<float>(n - 1)); }

}  // namespace

GridMesh GridMesh::Build(uint32_t columns, uint32_t rows, const SharedRef<QglVertexLayout>& layout,
                         const SharedRef<QglBufferAllocator>& allocator) {
  GridMesh mesh;
  mesh.columns = columns;
  mesh.rows = rows;
  mesh.layout = layout;
  uint32_t per_row = 0;
  const uint64_t count = StripIndexCount(columns, rows, StripJoints::kJoined, &per_row);
  // The returned mesh keeps its columns, rows and layout, but its indexCount stays 0, which the
  // fill and draw methods test.
  if (count == 0) return mesh;  // under 2 x 2: nothing to draw
  if (!layout || layout->GetStride() == 0) {
    tovKernelPrintf("[ERROR]%s\n", "GridMesh::Build: no vertex layout");
    return mesh;
  }
  // Widened before multiplying, as 65536 x 65536 would wrap to 0 in 32 bits.
  const uint64_t vertices = uint64_t{columns} * rows;
  // A 256 x 256 grid still gets 16-bit indices, since its highest index is 65535; 257 x 256 needs
  // 32-bit ones.
  const bool wide = vertices > kMaxVertices16;
  const uint64_t vertex_bytes = vertices * layout->GetStride();
  const uint64_t index_bytes = count * (wide ? 4 : 2);
  SharedRef<QglBufferHolder> vertex_data = TakeBlock(allocator, vertex_bytes);
  // Asked for only after the vertex block was had, so the one test of index_data below covers
  // both. A vertex block had alone is let go when its reference leaves scope.
  SharedRef<QglBufferHolder> index_data =
      vertex_data ? TakeBlock(allocator, index_bytes) : nullptr;
  if (!index_data) {
    tovKernelPrintf("[ERROR]%s: %08x\n", "GridMesh::Build: no GPU memory for the grid",
                    static_cast<uint32_t>(vertex_bytes + index_bytes));
    return mesh;
  }
  if (wide) {
    WriteStripIndices32(static_cast<uint32_t*>(index_data->Data()), columns, rows,
                        StripJoints::kJoined);
  } else {
    WriteStripIndices16(static_cast<uint16_t*>(index_data->Data()), columns, rows,
                        StripJoints::kJoined);
  }
  Gpu().NotifyCpuWrite(index_data->Data(), static_cast<size_t>(index_bytes));
  mesh.vertexData = vertex_data;
  mesh.indices = QglIndexBuffer(wide ? kIndices32 : kIndices16, index_data);
  mesh.indicesPerRow = per_row;
  // The cast loses nothing: the index block is at most 256 MiB, so count is at most 134217728.
  mesh.indexCount = static_cast<uint32_t>(count);
  return mesh;
}

uint8_t* GridMesh::FillTarget(uint32_t bytes) const {
  if (indexCount == 0 || !vertexData || vertexData->Data() == nullptr) return nullptr;
  // The stride must match exactly, because Fill advances by `bytes` through a block sized as
  // columns x rows x stride. Mesh copies share that block, so a fill through one copy changes what
  // the others draw.
  if (!layout || layout->GetStride() != bytes) {
    tovKernelPrintf("[WARNING]%s: %x\n", "GridMesh::FillVertices: vertex size is not the stride",
                    bytes);
    return nullptr;
  }
  return static_cast<uint8_t*>(vertexData->Data());
}

// Writes compute(u, v, out) for every vertex, row by row, each `bytes` on.
template <typename Compute>
void GridMesh::Fill(uint32_t bytes, const Compute& compute) {
  uint8_t* out = FillTarget(bytes);
  if (out == nullptr) return;
  // FillTarget has already turned away empty meshes, so both counts are at least 2 here and n - 1
  // is neither 0 nor wrapped.
  const float su = Step(columns);
  const float sv = Step(rows);
  for (uint32_t j = 0; j < rows; ++j) {
    for (uint32_t i = 0; i < columns; ++i) {
      // Each coordinate is the index times the step, not a running sum, so rounding does not build
      // up along a row.
      compute(static_cast<float>(i) * su, static_cast<float>(j) * sv, out);
      out += bytes;
    }
  }
  Gpu().NotifyCpuWrite(vertexData->Data(), size_t{columns} * rows * bytes);
}

void GridMesh::FillVertices(const GridVertexFunction& function) {
  Fill(GridVertexFunction::kVertexBytes, [&function](float u, float v, uint8_t* out) {
    Vector4 vertex[2];
    function.Compute(u, v, vertex);
    std::memcpy(out, vertex, sizeof(vertex));
  });
}

void GridMesh::FillVertices(const HalfVertexFunction& function) {
  Fill(HalfVertexFunction::kVertexBytes, [&function](float u, float v, uint8_t* out) {
    uint16_t vertex[8];
    function.Compute(u, v, vertex);
    std::memcpy(out, vertex, sizeof(vertex));
  });
}

void GridMesh::FillVertices(const GridUvFunction& function) {
  Fill(GridUvFunction::kVertexBytes, [&function](float u, float v, uint8_t* out) {
    const Vector2 uv = function.Map(u, v);
    std::memcpy(out, &uv, sizeof(uv));
  });
}

void GridMesh::BindStream(QglContext* context) const {
  // The mask stays set only around a draw: both callers put it back to 0 afterwards.
  context->SetRecordedStreamMask(layout ? layout->GetIdMask() : 0);
  (void)Gpu().SetVertexStream(context->GetGpuContext(), 0, VertexData());
}

void GridMesh::DrawRows(QglContext* context, int32_t n) const {
  if (indexCount == 0 || context == nullptr) return;
  // A grid of 4 rows has 3 bands, so n = 9 draws all 3 and n = -2 draws nothing.
  const int32_t bands = static_cast<int32_t>(rows) - 1;
  if (n < 0) n = 0;
  if (n > bands) n = bands;
  // indicesPerRow counts a band together with its joint to the next one. The last band has no next
  // one, so the whole grid takes indexCount instead of the product.
  const uint32_t count = n == bands ? indexCount : static_cast<uint32_t>(n) * indicesPerRow;
  if (count == 0) return;
  BindStream(context);
  (void)indices.Draw(context, primitive, count);
  context->SetRecordedStreamMask(0);
}

void GridMesh::DrawWireframe(QglContext* context) {
  if (indexCount == 0 || context == nullptr) return;
  // A zero count marks the list as not built yet. Failing below leaves it at zero, so the next
  // call tries again. The list belongs to this mesh object; copies made before it was built do not
  // get it.
  if (lineIndexCount == 0) {
    const int32_t format = indices.GetIndexFormat();
    // The lines index the same vertices as the strip, so they take the strip's index width.
    if (format != kIndices16 && format != kIndices32) return;
    const uint64_t count = LineIndexCount(columns, rows);
    const uint64_t bytes = count * (format == kIndices32 ? 4 : 2);
    SharedRef<QglBufferAllocator> allocator;
    context->GetDefaultAllocator(&allocator);
    SharedRef<QglBufferHolder> block = TakeBlock(allocator, bytes);
    if (!block) {
      tovKernelPrintf("[ERROR]%s: %08x\n", "GridMesh::DrawWireframe: no GPU memory for the lines",
                      static_cast<uint32_t>(bytes));
      return;
    }
    if (format == kIndices32) {
      WriteLineIndices32(static_cast<uint32_t*>(block->Data()), columns, rows);
    } else {
      WriteLineIndices16(static_cast<uint16_t*>(block->Data()), columns, rows);
    }
    Gpu().NotifyCpuWrite(block->Data(), static_cast<size_t>(bytes));
    lineIndices = QglIndexBuffer(format, block);
    lineIndexCount = static_cast<uint32_t>(count);
  }
  BindStream(context);
  (void)lineIndices.Draw(context, kLineList, lineIndexCount);
  context->SetRecordedStreamMask(0);
}

}  // namespace qel
