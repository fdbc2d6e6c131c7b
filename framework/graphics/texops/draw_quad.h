// The unit quad of the full-screen passes, as a plain and a flipped mesh,
// and the one way those passes draw a quad.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglContext;

// A quad's vertex layout and vertex data.
struct QuadMesh {
  SharedRef<QglVertexLayout> layout;
  SharedRef<QglBufferHolder> vertices;
};

// Quad A and quad B (the same quad with v turned over).
struct QuadPair {
  QuadMesh a;
  QuadMesh b;
};

enum class QuadPositions : uint8_t { kUnit = 0, kClip = 1 };    // 0..1, or -1..1
enum class QuadTexCoords : uint8_t { kUnit = 0, kSigned = 1 };  // 0..1, or -1..1

// Builds the strip (x, y, u, v) = (0, 1, 0, 1), (0, 0, 0, 0), (1, 1, 1, 1),
// (1, 0, 1, 0) into new vertex data of the context's "default" allocator
// with the layout of kind 2 (four floats a vertex); positions and texture
// coordinates mapped to (p - 0.5) x 2 when asked. Quad B has v replaced by
// 1 - v (by -v for signed texture coordinates). Both replace what `pair`
// held; a mesh whose memory cannot be had is left empty.
void DrawQuad(QuadPair* pair, QuadPositions positions, QuadTexCoords tex_coords);

// Records the mesh's stream mask in the context, binds its data to stream
// 0, draws its four vertices as a strip, and clears the recorded mask.
void DrawQuadMesh(QglContext* context, const QuadMesh& mesh);

}  // namespace qel
