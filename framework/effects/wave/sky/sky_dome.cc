/*
 * Draws a grid as a sky dome centred on the camera. Create builds the mesh and the two programs
 * once; Draw then sets the render state, composes the placement on a pushed Model entry, fills the
 * vertex program's binding and issues the mesh. SetCamera must have supplied a camera before Draw
 * has any effect.
 */
#include "framework/effects/wave/sky/sky_dome.h"

#include <cmath>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/params/objects/grid_vertex_functions.h"
#include "framework/effects/params/objects/matrix_stack_inverse_product.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/maths/refined_reciprocal.h"

namespace qel {
namespace {

constexpr uint32_t kBlending = 0;
constexpr uint32_t kDepthTest = 3;
constexpr uint32_t kBothFaces = 3;

}  // namespace

void SkyDome::Create(int32_t width, int32_t height) {
  QglContext* context = QglContext::Get();
  if (context == nullptr || width < 0 || height < 0) return;
  SharedRef<QglVertexLayout> layout;
  QglVertexLayout::Lookup(&layout, context->LayoutCache(), kLayoutKind, 0);
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  mesh_ = GridMesh::Build(static_cast<uint32_t>(width), static_cast<uint32_t>(height), layout,
                          allocator);
  mesh_.FillVertices(IdentityUvFunction());
  // The vertex program is created against the mesh's layout, so the mesh has to be built first.
  CreateProgramPairDefault(&vp_, context, mesh_.layout);
  fp_.CreateDefault(context);
  created_ = true;
}

void SkyDome::SetCamera(const SharedRef<EffectCamera>& camera) {
  if (camera_.Get() != camera.Get()) camera_ = camera;
}

void SkyDome::Draw(const SkyDrawParams& params, const SkyValues& sky) {
  QglContext* context = QglContext::Get();
  if (context == nullptr || !created_ || !camera_) return;
  if (wireframe != 0) context->SetTwoSidedState(kWireframeState, kBothFaces);
  context->SetBlendFactors(4, 5, 1, 0);
  context->SetBlendEquation(1, 1);
  context->Enable(kBlending);
  // With the depth test off the dome covers whatever was drawn before it, so it belongs ahead of
  // the things meant to stand in front.
  context->Disable(kDepthTest);
  context->SetCullMode(1);

  // The dome's placing goes on an entry of its own: without room for one it
  // is not drawn, and the outer entry keeps its matrix.
  MatrixStack& model = context->Model();
  if (!model.Push()) {
    // The wireframe state was set before the push, so this early exit has to undo it too.
    if (wireframe != 0) context->SetTwoSidedState(0, kBothFaces);
    return;
  }
  // Projection times view only; the model matrix goes in separately through SetM.
  vp_binding_.SetVP(
      Matrix4::Multiply(context->Projection().Top().matrix, context->View().Top().matrix));
  vp_.Bind();
  fp_.Bind();

  const float inverse_scale = RefinedReciprocal(params.camera_scale);
  Vector4 t = camera_->Matrices()[0].Column(3) * inverse_scale;
  // The division scaled w as well, and a translation column needs w = 1.
  t.w = 1.0f;
  Matrix4 translation = Matrix4::Identity();
  translation.SetColumn(3, t);
  MatrixStackEntry& top = model.Top();
  top.matrix = Matrix4::Multiply(top.matrix, translation);
  top.identity = 0;  // the cached inverse no longer holds
  const float radius = sky.radius.Value();
  // Multiplying on the right makes the scale act on the vertices first, then the move to the
  // camera, then the outer Model matrix. Scaling last would also scale the camera offset.
  top.matrix = Matrix4::Multiply(
      top.matrix, Matrix4::FromScale(Vector4(radius * sky.xscale.Value(), radius, radius, 1.0f)));
  top.inverse_identity = 0;  // no longer rigid
  vp_binding_.SetM(top.matrix);
  vp_binding_.SetWorldScaleHack(params.camera_scale);

  vp_binding_.SetHorizonAngle(Vector4(sky.horizon_angle.Value(), sky.side_angle.Value(),
                                      sky.horizon_blend_range.Value(),
                                      sky.horizon_curvature.Value()));
  const Matrix4& view_inverse = TopInverse(&context->View());
  Vector4 eye = view_inverse.Column(3) * inverse_scale;
  // The w slot is free to carry the reciprocal of the camera scale to the program.
  eye.w = inverse_scale;
  vp_binding_.SetEyePos(eye);

  const Vector2 theta_phi = sky.theta_phi.Value();
  const float distance = sky.distance.Value();
  const float sin_theta = std::sin(theta_phi.x);
  // Spherical angles with y up: theta_phi.x is measured from the y axis, theta_phi.y round it from
  // z towards x. Angles (0, 0) put the sun at (0, distance, 0), and (pi/2, 0) at (0, 0, distance).
  vp_binding_.SetSunPos(Vector4(distance * sin_theta * std::sin(theta_phi.y),
                                distance * std::cos(theta_phi.x),
                                distance * sin_theta * std::cos(theta_phi.y), 0.0f));
  const Vector4 fog = params.fog_color;
  vp_binding_.SetWaveFogColor(Vector4(fog.x, fog.y, fog.z, sky.wave_fog_alpha.Value()));
  vp_binding_.SetSunColor(sky.sun_color.Value());
  vp_binding_.SetSunPower(sky.sun_power.Value());
  vp_binding_.SetSunControl(sky.sun_control.Value());
  vp_binding_.SetZenithColor(sky.zenith_color.Value());
  vp_binding_.SetHorizonColor(sky.horizon_color.Value());
  vp_binding_.SetWaveNorTex(params.wave_texture);
  vp_binding_.SetWaveModelMatrix(params.wave_model_matrix);
  // Only the position distortion follows the caller's factor; the other two have a fixed gain of
  // 10.
  vp_binding_.SetDistortionScale(
      Vector4(sky.pos_distortion_scale.Value() * params.distortion_factor,
              sky.grad_distortion_scale.Value() * 10.0f,
              sky.horizon_distortion_scale.Value() * 10.0f, 0.0f));
  const float blend_start = sky.sky_blend_start.Value();
  // The program takes start and end, while the values hold start and width: 0.2 and 0.3 become
  // (0.2, 0.5).
  vp_binding_.SetColorBlendRange(Vector2(blend_start, blend_start + sky.sky_blend_range.Value()));

  if (wireframe != 0) {
    mesh_.DrawLines(context);
  } else {
    mesh_.Draw(context);
  }
  (void)model.Pop();
  // Sets the state to 0 and does not bring back an earlier value.
  if (wireframe != 0) context->SetTwoSidedState(0, kBothFaces);
  fp_.Unbind();
  vp_.Unbind();
}

}  // namespace qel
