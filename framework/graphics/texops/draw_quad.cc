/*
 * Builds a quad in two variants and draws either of them. DrawQuad derives both vertex sets from
 * one unit quad and has MakeMesh put each into its own buffer; DrawQuadMesh later draws from the
 * layout and vertices a mesh holds. A mesh is reset before it is filled, so a part that could not
 * be made stays empty.
 */
#include "framework/graphics/texops/draw_quad.h"

#include <cstring>

#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"

namespace qel {
namespace {

constexpr uint32_t kFourFloats = 2;
constexpr uint32_t kStrip = 0x0C000000;
// Each row is x, y, u, v. The rows run in strip order, so triangles 0-1-2 and 1-2-3 cover the
// square.
constexpr float kUnitQuad[4][4] = {{0, 1, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 0, 1, 0}};

void MakeMesh(QglContext* context, const float vertices[4][4], QuadMesh* mesh) {
  *mesh = {};
  QglVertexLayout::Lookup(&mesh->layout, context->LayoutCache(), kFourFloats, 0);
  if (!mesh->layout) return;
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  constexpr uint32_t kBytes = sizeof(float) * 16;
  MustTest<SharedRef<QglBufferHolder>> made = MakeShared<QglBufferHolder>(allocator, kBytes);
  if (!made || made->Data() == nullptr) return;
  SharedRef<QglBufferHolder> buffer = made.Take();
  std::memcpy(buffer->Data(), vertices, kBytes);
  // Has to follow the memcpy, since it reports the finished write.
  Gpu().NotifyCpuWrite(buffer->Data(), kBytes);
  mesh->vertices = buffer;
}

}  // namespace

void DrawQuad(QuadPair* pair, QuadPositions positions, QuadTexCoords tex_coords) {
  QglContext* context = QglContext::Get();
  if (pair == nullptr || context == nullptr) return;
  float plain[4][4];
  float flipped[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 4; ++c) {
      float value = kUnitQuad[i][c];
      const bool map =
          c < 2 ? positions == QuadPositions::kClip : tex_coords == QuadTexCoords::kSigned;
      if (map) value = (value - 0.5f) * 2.0f;
      plain[i][c] = value;
      flipped[i][c] = value;
    }
    // Only v differs between the two meshes: v = 1 becomes -1 in signed coordinates and 0 in unit
    // ones.
    flipped[i][3] = tex_coords == QuadTexCoords::kSigned ? -plain[i][3] : 1.0f - plain[i][3];
  }
  MakeMesh(context, plain, &pair->a);
  MakeMesh(context, flipped, &pair->b);
}

void DrawQuadMesh(QglContext* context, const QuadMesh& mesh) {
  context->SetRecordedStreamMask(mesh.layout ? mesh.layout->GetIdMask() : 0);
  (void)Gpu().SetVertexStream(context->GetGpuContext(), 0,
                              mesh.vertices ? mesh.vertices->Data() : nullptr);
  (void)context->DrawIndexed(kStrip, 0, 4);
  // The mask holds for this one draw and goes back to 0, not to an earlier value.
  context->SetRecordedStreamMask(0);
}

}  // namespace qel
