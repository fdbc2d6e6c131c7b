/*
 * Builds and draws a textured cube from six quads. SetName and then LoadTextures give the faces
 * their images; CreatePrograms fills the vertex buffers and makes the programs, and Render does
 * nothing until it has run. The face corners lie at -1 and 1, so the size passed to Render becomes
 * half the cube's edge. Render works on the context's matrix stacks and leaves the model stack as
 * it found it.
 */
#include "framework/effects/layer/env_cube_map.h"

#include <cstring>

#include "framework/effects/params/constants/effect_colors.h"
#include "framework/effects/params/objects/effect_vectors.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/texops/draw_quad.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace {

// The rotation for column vectors: the axis-angle helper lays its matrix
// out for row vectors.
Matrix4 Rotation(float angle, const Vector4& axis) {
  return Matrix4::Transpose(RotationFromAxisAngle(angle, axis));
}

// Face 0 is the +x side and the others are quarter turns of it: about z for 2 (+y), 1 (-x) and 3
// (-y), about y for 4 (+z) and 5 (-z). The order of the assignments matters, since face 1 is built
// from face 2 and face 3 from face 1.
struct FaceMatrixTable {
  Matrix4 faces[EnvCubeMap::kFaces];
  FaceMatrixTable() {
    const Matrix4 identity = Matrix4::Identity();
    const Matrix4 rz = Rotation(1.5707964f, Vector4(0, 0, 1, 0));
    const Matrix4 ry_minus = Rotation(-1.5707964f, Vector4(0, 1, 0, 0));
    const Matrix4 ry_plus = Rotation(1.5707964f, Vector4(0, 1, 0, 0));
    faces[0] = identity;
    faces[2] = Matrix4::Multiply(identity, rz);
    faces[1] = Matrix4::Multiply(faces[2], rz);
    faces[3] = Matrix4::Multiply(faces[1], rz);
    faces[4] = Matrix4::Multiply(identity, ry_minus);
    faces[5] = Matrix4::Multiply(identity, ry_plus);
  }
};

}  // namespace

Matrix4 CubeFaceMatrix(int32_t face) {
  if (face < 0 || face >= EnvCubeMap::kFaces) return Matrix4::Identity();
  static const FaceMatrixTable table;
  return table.faces[face];
}

EnvCubeMap::EnvCubeMap() : vp_(&vp_binding_), fp_(&fp_binding_) {
  // Each face is told its index here, before any loading.
  for (int32_t f = 0; f < kFaces; ++f) faces_[f].face = f;
}

void EnvCubeMap::SetName(const String& name) {
  // Changing the name loads nothing by itself; LoadTextures has to follow.
  if (&name != &name_) name_ = name;
}

void EnvCubeMap::LoadTextures() {
  for (EnvCubeFace& face : faces_) face.LoadFace(name_);
}

void EnvCubeMap::FaceVertices(int32_t face, float out[4][8]) const {
  const float lo = faces_[face].inset_low;
  const float hi = faces_[face].inset_high;
  // Corners of the x = 1 side as position and texture coordinates. Only the position is turned, so
  // the six faces share one mapping: corner (1, 1, 1) of face 2 moves to (-1, 1, 1) and keeps (lo,
  // hi).
  const float base[4][6] = {
      {1, 1, 1, 1, lo, hi}, {1, 1, -1, 1, lo, lo}, {1, -1, 1, 1, hi, hi}, {1, -1, -1, 1, hi, lo}};
  const Matrix4 m = CubeFaceMatrix(face);
  for (int v = 0; v < 4; ++v) {
    const Vector4 p = m.Transform(Vector4(base[v][0], base[v][1], base[v][2], base[v][3]));
    const float row[8] = {p.x, p.y, p.z, p.w, base[v][4], base[v][5], 0.0f, 0.0f};
    std::memcpy(out[v], row, sizeof(row));
  }
}

void EnvCubeMap::CreatePrograms() {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  for (int32_t f = 0; f < kFaces; ++f) {
    float vertices[4][8];
    FaceVertices(f, vertices);
    QuadMesh& mesh = faces_[f].quad;
    mesh = {};
    // Done before the allocation, so face 0 has its layout for the program creation below even if
    // its buffer fails.
    QglVertexLayout::Lookup(&mesh.layout, context->LayoutCache(), kFaceLayoutKind, 0);
    MustTest<SharedRef<QglBufferHolder>> made =
        MakeShared<QglBufferHolder>(allocator, sizeof(vertices));
    // A failed allocation leaves just this face without vertices; the loop goes on with the rest.
    if (!made || made->Data() == nullptr) continue;
    SharedRef<QglBufferHolder> buffer = made.Take();
    std::memcpy(buffer->Data(), vertices, sizeof(vertices));
    // Has to follow the copy, as it reports bytes the CPU has already written.
    Gpu().NotifyCpuWrite(buffer->Data(), sizeof(vertices));
    mesh.vertices = buffer;
  }
  CreateProgramPairDefault(&vp_, context, faces_[0].quad.layout);
  fp_.CreateDefault(context);
  programs_ = true;
}

void EnvCubeMap::Render(float size) {
  if (size == 0.0f || !programs_) return;
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  MatrixStack& model = context->Model();
  if (!model.Push()) {
    tovKernelPrintf("[WARNING]%s\n", "EnvCubeMap::Render: model matrix stack full");
    return;
  }
  // A caller such as CubeMapLayer::Draw already has a scene open; it is then used and left open
  // for that caller to end.
  const bool began = !context->SceneOpen();
  if (began) context->BeginScene(0);
  // The scale stands on the right, so it acts on the corners first and does not stretch the
  // caller's translation.
  model.LoadMatrix(Matrix4::Multiply(model.Top().matrix,
                                     Matrix4::FromScale(Vector4(size, size, size, 1.0f))));
  const Matrix4 mvp =
      Matrix4::Multiply(Matrix4::Multiply(context->Projection().Top().matrix,
                                          context->View().Top().matrix),
                        model.Top().matrix);
  vp_binding_.SetMVP(mvp);
  vp_binding_.SetColor(ColorWhite);
  fp_binding_.SetTex(faces_[0].texture);
  vp_.Bind();
  fp_.Bind();
  // The programs stay bound through the loop; only the texture changes, and it must be set before
  // its face is drawn.
  for (const EnvCubeFace& face : faces_) {
    fp_binding_.SetTex(face.texture);
    face.DrawFace(context, nullptr);
  }
  fp_.Unbind();
  vp_.Unbind();
  (void)model.Pop();
  if (began) context->EndScene(nullptr, 0);
}

}  // namespace qel
