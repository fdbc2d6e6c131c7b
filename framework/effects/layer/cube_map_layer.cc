/*
 * Draws a probe's cube around the camera and serves the angular maps of the probe pair chosen by
 * the current index. Both depend on EnsureLoaded, which builds the probe list and sets the
 * starting orientation. Touch input and SetTransform change that one orientation matrix, and Draw
 * and GetTransform read it. Draw also needs the camera given through SetContext, and leaves its
 * matrices pushed only for the length of the call.
 */
#include "framework/effects/layer/cube_map_layer.h"

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/layer/rect2env_layer.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/texops/pass_state.h"
#include "framework/runtime/maths/quaternion.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace {

constexpr uint32_t kCullMode = 1;

int32_t Wrap(int32_t index, int32_t count) {
  // The remainder takes the sign of index, so -1 with a count of 10 gives -1 and is brought to 9.
  // A count of 0 would divide by zero, so callers test for an empty list first.
  const int32_t r = index % count;
  return r < 0 ? r + count : r;
}

}  // namespace

CubeMapLayer::~CubeMapLayer() {
  for (int32_t i = probes_.Count() - 1; i >= 0; --i) probes_[i] = nullptr;
}

int32_t CubeMapLayer::DrawIndex(int32_t current, int32_t count) { return Wrap(current, count); }

int32_t CubeMapLayer::EnvironmentIndex(int32_t current, int32_t count) {
  // The test is != 0 and not == 1 because a negative odd index leaves -1: -3 steps to -4 and wraps
  // to 6 of 10.
  return Wrap(current % 2 != 0 ? current - 1 : current, count);
}

int32_t CubeMapLayer::ProjectedIndex(int32_t current, int32_t count) {
  return Wrap(current % 2 == 0 ? current + 1 : current, count);
}

float CubeMapLayer::SkyBoxSize(float near_plane, float far_plane) {
  // A tenth of the way from near to far: 1 and 101 give 11.
  return near_plane + (far_plane - near_plane) * 0.1f;
}

Matrix4 CubeMapLayer::InitialOrientation() {
  Matrix4 m;
  Matrix4::FromQuaternion(m, Quaternion(0.080927f, 0.847035f, 0.503384f, 0.150284f));
  return m;
}

void CubeMapLayer::EnsureLoaded() {
  if (loaded_) return;
  BuildProbes(&probes_, full_probe_set_);
  orientation_ = InitialOrientation();
  loaded_ = true;
}

void CubeMapLayer::SetContext(const SharedRef<EffectCamera>& camera,
                              const SharedRef<RefractionTextureHolder>& holder) {
  KeepReference(&camera_, camera);
  KeepReference(&refraction_holder_, holder);
}

void CubeMapLayer::AngularOf(int32_t index, EffectTextureRef* out) {
  if (probes_.Count() == 0) {
    DefaultEffectTexture(out);
    return;
  }
  // index must already be wrapped into the list. The local reference holds the probe while its
  // angular map is copied.
  const SharedRef<EnvProbe> probe = probes_[index];
  const EffectTextureRef& angular = probe->Angular();
  if (out->surface != nullptr) out->surface->Release();
  out->surface = angular.surface;
  if (out->surface != nullptr) out->surface->AddRef();
  out->texture = angular.texture;
}

void CubeMapLayer::GetEnvironmentTexture(EffectTextureRef* out) {
  EnsureLoaded();
  AngularOf(probes_.Count() > 0 ? EnvironmentIndex(current_, probes_.Count()) : 0, out);
}

void CubeMapLayer::GetProjectedTexture(EffectTextureRef* out) {
  EnsureLoaded();
  AngularOf(probes_.Count() > 0 ? ProjectedIndex(current_, probes_.Count()) : 0, out);
}

void CubeMapLayer::GetRefractionTexture(SharedRef<QglTexture>* out) {
  EnsureLoaded();
  HolderOrDefaultTexture(refraction_holder_, out);
}

Matrix4 CubeMapLayer::GetTransform() {
  EnsureLoaded();
  return orientation_;
}

void CubeMapLayer::SetTransform(const Matrix4& transform) {
  // Must come before the assignment: a first-use step run later would overwrite the new matrix
  // with the starting orientation.
  EnsureLoaded();
  orientation_ = transform;
}

void CubeMapLayer::Update() {
  EnsureLoaded();
  const QglContext* context = QglContext::Get();
  // With an empty viewport stack there is no rectangle to measure the touch against.
  if (context == nullptr || context->GetViewportDepth() == 0) return;
  touch_.Step(*InputSnapshot::GetTouchPointer(), context->TopViewport().viewport, &orientation_);
}

void CubeMapLayer::Draw() {
  EnsureLoaded();
  QglContext* context = QglContext::Get();
  if (context == nullptr || probes_.Count() == 0 || !camera_) return;
  context->SetCullMode(kCullMode);
  context->SetColorMask(1, 1, 1, 1);
  // With depth neither tested nor written, the box's size cannot hide anything drawn after it.
  // These settings are not put back at the end.
  context->SetDepthWrite(0, kPassBothFaces);
  context->Disable(kPassBlending);
  context->Disable(kPassDepthTest);
  EffectCamera& camera = *camera_;
  // Without the camera's matrices on the stacks the sky box is not drawn.
  if (!camera.Push()) return;
  context->BeginScene(0);
  MatrixStack& model = context->Model();
  if (model.Push()) {
    Matrix4 placed = orientation_;
    // Putting the eye position in the translation column of this copy keeps the box centred on the
    // camera, so moving never brings a wall nearer; orientation_ itself is untouched.
    placed.SetColumn(3, camera.EyePosition());
    model.LoadMatrix(Matrix4::Multiply(model.Top().matrix, placed));
    const float size =
        SkyBoxSize(camera.Frustum().near_plane, camera.Frustum().far_plane);
    const SharedRef<EnvProbe> probe = probes_[DrawIndex(current_, probes_.Count())];
    probe->Cube().Render(size);
    (void)model.Pop();
  } else {
    tovKernelPrintf("[WARNING]%s\n", "CubeMapLayer::Draw: model matrix stack full");
  }
  context->EndScene(nullptr, 0);
  // Also reached when the model stack was full, so the camera's push is matched either way.
  camera.Pop();
}

}  // namespace qel
