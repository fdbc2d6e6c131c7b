/*
 * Sweeps a 2D profile round an axis into a grid of vertices, and makes the profile that the panel
 * renderer sweeps. A profile passes through BuildBubbleProfile and NormalizeProfile as
 * ProfilePoint entries, is copied to Vector2 points by the caller and ends in BuildBubbleMesh.
 * That call writes the vertices on the CPU and then reports the written bytes to the GPU device.
 */
#include "framework/effects/panel/bubble_mesh.h"

#include <algorithm>
#include <cmath>

#include "framework/effects/params/objects/panel_support.h"
#include "framework/effects/params/objects/panel_vertex_functions.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"

namespace qel {

namespace {
constexpr int32_t kBubbleLayoutKind = 23;
constexpr int32_t kBubbleLayoutSlot = 0;
constexpr int32_t kProfilePoints = 19;
constexpr float kProfileHeight = 0.3f;
constexpr float kDegree = 0.017453292f;
}  // namespace

void BuildBubbleMesh(BubbleMesh* mesh, const Vector2* points, int32_t count, uint32_t columns,
                     uint32_t flags) {
  // Clearing first means that each early return below leaves nothing of the former mesh. The
  // points must not lie in mesh->profile, whose storage goes before they are read.
  FreeArrayStorage(&mesh->profile);
  mesh->mesh = GridMesh();
  mesh->lowest = mesh->highest = 0.0f;
  if (points == nullptr || count <= 0) return;
  for (int32_t j = 0; j < count; ++j) (void)mesh->profile.PushBack(points[j]);
  mesh->lowest = mesh->highest = points[0].y;
  for (int32_t j = 1; j < count; ++j) {
    mesh->lowest = std::min(mesh->lowest, points[j].y);
    mesh->highest = std::max(mesh->highest, points[j].y);
  }
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  SharedRef<QglVertexLayout> layout;
  QglVertexLayout::Lookup(&layout, context->LayoutCache(), kBubbleLayoutKind, kBubbleLayoutSlot);
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  const uint32_t rows = static_cast<uint32_t>(count);
  mesh->mesh = GridMesh::Build(columns, rows, layout, allocator);
  // The loop below writes BubbleVertex structs straight into the storage, so a layout with another
  // stride would misplace them.
  if (mesh->mesh.IsEmpty() || mesh->mesh.VertexData() == nullptr || !mesh->mesh.layout ||
      mesh->mesh.layout->GetStride() != ProfileVertexFunction::kVertexBytes) {
    return;
  }
  // Rows of the copy the mesh holds, so the function reads no caller memory
  // after this call.
  const BubbleProfileVertexFunction function(mesh->profile.Data(), count, flags);
  auto* out = static_cast<BubbleVertex*>(mesh->mesh.VertexData());
  const auto c = static_cast<int32_t>(columns);
  for (int32_t j = 0; j < count; ++j) {
    for (int32_t i = 0; i < c; ++i) *out++ = function.Compute(i, j, c, count);
  }
  Gpu().NotifyCpuWrite(mesh->mesh.VertexData(), size_t{columns} * rows * sizeof(BubbleVertex));
}

void BuildBubbleProfile(Array<ProfilePoint>* points) {
  FreeArrayStorage(points);
  for (int32_t k = 0; k < kProfilePoints; ++k) {
    // k = 0 gives (0, 0.3), k = 9 gives (1, 0) and k = 18 gives (0, -0.3), up to float rounding.
    const float t = static_cast<float>(90 - 10 * k) * kDegree;
    (void)points->PushBack(ProfilePoint{std::cos(t), kProfileHeight * std::sin(t), 0});
  }
}

void NormalizeProfile(Array<ProfilePoint>* points, bool keep_marked, bool center) {
  if (!keep_marked) {
    int32_t kept = 0;
    for (int32_t i = 0; i < points->Count(); ++i) {
      // kept never passes i, so compacting in place overwrites no point still to be read.
      if ((*points)[i].marked == 0) (*points)[kept++] = (*points)[i];
    }
    (void)points->Resize(kept);
  }
  if (points->IsEmpty()) return;
  float min_x = (*points)[0].x, max_x = min_x, min_y = (*points)[0].y, max_y = min_y;
  for (const ProfilePoint& p : *points) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  const float width = max_x - min_x;
  // Both axes share the width's scale, which keeps the proportions. The half ellipse has width 1
  // and height 0.6, so shift is -0.3 and its heights end up from -0.3 to 0.3.
  const float scale = width > 0.0f ? 1.0f / width : 1.0f;
  const float shift = center ? -0.5f * (max_y - min_y) : 0.0f;
  for (ProfilePoint& p : *points) {
    p.x = (p.x - min_x) * scale;
    p.y = (p.y - min_y) * scale + shift;
  }
}

}  // namespace qel
