// The particle system's drawing: one scene, additive blending, the sprite
// pass and then the glare pass over the same instances, each particle of
// the drawn stream one instance of the six-vertex quad.
#include <cmath>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/params/bindings/particle_program_set.h"
#include "framework/effects/params/objects/matrix_stack_inverse_product.h"
#include "framework/effects/particles/particle_system.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/maths/vector2.h"

namespace qel {
namespace {

constexpr uint32_t kCapBlend = 0;
constexpr uint32_t kCapDepthTest = 3;
constexpr uint32_t kBothFaces = 3;
constexpr uint32_t kFactorOne = 1;
constexpr uint32_t kEquationAdd = 1;
constexpr uint32_t kTriangles = 0;
constexpr uint32_t kQuadIndices = 6;
// Both passes of one frame: the sprites, then the glare.
constexpr int32_t kSpriteAndGlare = 2;
constexpr Vector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);

Vector4 FromQuaternion(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }

// The camera's vertical field of view.
float VerticalFieldOfView(const CameraFrustum& frustum) {
  if (frustum.fov_axis == 1) return frustum.field_of_view;
  // The conversion goes through the tangent of the half angle, because the angle itself does not
  // scale with the aspect. For example, 90 degrees at an aspect of 16/9 gives tan 45 = 1, then
  // atan(0.5625), about 29.4 degrees, and so about 58.7 degrees in all.
  return 2.0f * std::atan(std::tan(frustum.field_of_view / 2.0f) / frustum.aspect);
}

// Column i of the matrix is the row i of the program's four-row pack.
Matrix4 LightPack(const EffectCamera& camera, const LitParams& lit, float scale) {
  // The eye and light positions are divided by the scale, while the attenuation and the
  // coefficients pass through unchanged. With a scale of 2, an eye at x = 10 goes in as 5. The
  // scale must not be zero.
  const Vector4 eye = camera.EyePosition();
  return Matrix4::FromColumns(
      Vector4(eye.x / scale, eye.y / scale, eye.z / scale, 1.0f),
      Vector4(lit.light_pos.x / scale, lit.light_pos.y / scale, lit.light_pos.z / scale,
              lit.specular_power),
      Vector4(lit.light_attn.x, lit.light_attn.y, lit.light_attn.z, 0.0f),
      Vector4(lit.lambert_coeff, lit.specular_coeff, lit.exposure, lit.color_control));
}

}  // namespace

// Gathers the values of one pass from the matrix stacks, the parameters and the camera without
// changing the system. The matrices are whatever lies on top of the stacks at the time of the
// call, so DrawPass calls this between its camera Push and Pop.
ParticlePassValues ParticleSystem::PassValues(QglContext* context, float scale) const {
  const Matrix4& p = context->Projection().Top().matrix;
  const Matrix4& v = context->View().Top().matrix;
  const Matrix4& m = context->Model().Top().matrix;
  const FocusParams& focus = params_.focus;
  const GlareParams& glare = params_.glare;
  // The parameters hold each range as a start and a width, while the programs receive start and
  // end: a near_focus of 10 with a near_focus_dist of 5 ends at 15.
  const float near_end = focus.near_focus + focus.near_focus_dist;
  const float far_end = focus.far_focus + focus.far_focus_dist;
  ParticlePassValues k;
  k.worldScaleHack = scale;
  // The order is projection, view, model; modelview below is the same product without the
  // projection.
  k.modelviewProjection = Matrix4::Multiply(Matrix4::Multiply(p, v), m);
  k.modelview = Matrix4::Multiply(v, m);
  // The middle size is the base, and the near and far sizes are sent as offsets from it: middle 2,
  // near 5 and far 1 become (2, 3, -1).
  k.particleSize = Vector4(focus.size_middle, focus.size_near - focus.size_middle,
                           focus.size_far - focus.size_middle, 0.0f);
  k.darkness = Vector2(focus.near_darkness, focus.far_darkness);
  if (camera_) k.lightPack = LightPack(*camera_, params_.lit, scale);
  k.transparency = Vector2(params_.lit.fresnel, params_.lit.global_alpha);
  // The reciprocals made from these four bounds differ in sign when both widths are positive: a
  // near range from 10 to 15 gives 1 / (10 - 15) = -0.2, and a far range of the same width gives
  // 0.2.
  k.focus = Vector4(focus.near_focus, near_end, focus.far_focus, far_end);
  // A zero focus distance gives an infinite reciprocal; the programs take
  // it as a hard edge.
  k.focusRangesRcp =
      Vector2(1.0f / (focus.near_focus - near_end), 1.0f / (far_end - focus.far_focus));
  // The same inverse product is sent in two forms, as a quaternion here and as a matrix below, so
  // both must come from the same state of the stacks.
  k.frontFacingQuaternion =
      FromQuaternion(Quaternion::FromMatrix(MatrixStackInverseProduct(context)));
  k.frontFacingMatrix = MatrixStackInverseProduct(context);
  k.nearControl = Vector4(focus.size_align, focus.near_fuzziness, focus.near_align, 0.0f);
  k.lifeBoundsMin = box_min_;
  k.lifeBoundsMax = box_max_;
  // The fallback of 1 keeps 2 / fov finite when there is no camera.
  const float fov = camera_ ? VerticalFieldOfView(camera_->Frustum()) : 1.0f;
  k.focusCurves = Vector4(focus.near_focus_pow, focus.far_focus_pow, 2.0f / fov, 0.0f);
  k.glare = Vector4(glare.glare, glare.glare_scale, glare.glare_p1, glare.glare_p2);
  k.globalAlign = focus.global_align;
  return k;
}

// Does nothing while last_update_frame_ is still -1 or when there is no camera. The camera stays
// pushed around all the passes, and DrawPass adds a nested Push and Pop of its own.
void ParticleSystem::Draw() {
  if (last_update_frame_ == -1 || !camera_) return;
  // A Push that fails is not matched by a Pop.
  if (!camera_->Push()) return;
  DrawPasses(camera_->Scale(), kWhite);
  camera_->Pop();
}

// Sets the blend state once for all passes. Every early return comes before BeginScene, so a scene
// that was begun also reaches EndScene.
void ParticleSystem::DrawPasses(float scale, const Vector4& colour) {
  if (streams_.streams[DrawnStream()].count == 0) return;
  // Black would add nothing under additive blending, so the whole scene is skipped. The fourth
  // lane is not looked at.
  if (colour.x == 0.0f && colour.y == 0.0f && colour.z == 0.0f) return;
  if (!resources_ || !resources_->programs) return;
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  context->BeginScene(0);
  context->Enable(kCapBlend);
  // With both factors one and an adding equation the result is source plus destination: 0.25 drawn
  // over 0.5 gives 0.75. A sum does not depend on the order of its terms, so the particles are
  // drawn without sorting them by depth.
  context->SetBlendFactors(kFactorOne, kFactorOne, kFactorOne, kFactorOne);
  context->SetBlendEquation(kEquationAdd, kEquationAdd);
  // The loop below indexes this array by the returned count, which therefore must not exceed two.
  ParticleProgramPair pairs[2];
  const int32_t count =
      resources_->programs->ChoosePasses(kSpriteAndGlare, params_.focus.global_align, pairs);
  for (int32_t i = 0; i < count; ++i) {
    DrawPass(pairs[i].vertex_params, pairs[i].vertex, pairs[i].fragment_params, pairs[i].fragment,
             scale, colour);
  }
  context->SetBlendEquation(kEquationAdd, kEquationAdd);
  context->EndScene(nullptr, 0);
}

// Draws the whole stream with one program pair. The parameters are set before the programs are
// bound, the vertex streams are attached after that, and unbinding runs in the reverse order of
// binding.
void ParticleSystem::DrawPass(ParticlesVertexParams* vertex_params, VertexProgramInstance* vertex,
                              ParticlesFragmentParams* fragment_params,
                              FragmentProgramInstance* fragment, float scale,
                              const Vector4& colour) {
  const ParticleVertexStreams::Stream& drawn = streams_.streams[DrawnStream()];
  // The count is read once, so the empty check and the instanced draw use the same number.
  const uint32_t n = drawn.count;
  if (n == 0 || !drawn.buffer || !camera_ || !resources_) return;
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  // No return follows a successful Push, so the Pop at the end is always reached.
  if (!camera_->Push()) return;

  context->SetCullMode(0);
  // Depth is neither tested nor written, so particles are not hidden by what was drawn before them
  // and do not hide one another.
  context->Disable(kCapDepthTest);
  context->SetDepthWrite(0, kBothFaces);

  const ParticlePassValues k = PassValues(context, scale);
  ParticlesVertexParams& vp = *vertex_params;
  vp.SetWorldScaleHack(k.worldScaleHack);
  vp.SetModelviewProjection(k.modelviewProjection);
  vp.SetModelview(k.modelview);
  vp.SetParticleSize(k.particleSize);
  vp.SetDarkness(k.darkness);
  vp.SetLightPack(k.lightPack);
  vp.SetTransparency(k.transparency);
  vp.SetFocus(k.focus);
  vp.SetFocusRangesRcp(k.focusRangesRcp);
  vp.SetFrontFacingQuaternion(k.frontFacingQuaternion);
  vp.SetFrontFacingMatrix(k.frontFacingMatrix);
  vp.SetNearControl(k.nearControl);
  vp.SetLifeBoundsMin(k.lifeBoundsMin);
  vp.SetLifeBoundsMax(k.lifeBoundsMax);
  vp.SetFocusCurves(k.focusCurves);
  vp.SetGlare(k.glare);
  vp.SetGlobalAlign(k.globalAlign);

  const GlareParams& glare = params_.glare;
  TextureSource glare_texture;
  // The glare texture is chosen by the same two parameters that reach the vertex program in
  // k.glare, so both programs work from matching settings.
  streams_.glare.Get(&glare_texture.texture, glare.glare_p1, glare.glare_p2);
  fragment_params->SetGlareTex(glare_texture);
  fragment_params->SetRadiusTex(TextureSource{resources_->radius, nullptr});
  // An iridescent file that did not load leaves a texture without texels;
  // the particles are drawn untinted (white) then.
  const bool tinted = resources_->iridescence && resources_->iridescence->GetWidth() > 0;
  vp.SetIridescentTex(
      TextureSource{tinted ? resources_->iridescence : context->WhiteTexture(), nullptr});
  vp.SetColor(colour);
  vp.SetRotationsTex(resources_->rotations);

  vertex->Bind();
  fragment->Bind();
  // A missing layout or format contributes an empty mask instead of stopping the draw.
  const uint32_t quad_mask = resources_->quadLayout ? resources_->quadLayout->GetIdMask() : 0;
  const uint32_t particle_mask = drawn.format ? drawn.format->GetIdMask() : 0;
  // The recorded mask grows with the streams: the quad's ids before stream 1 is set, then the
  // particle ids as well before stream 0.
  context->SetRecordedStreamMask(quad_mask);
  (void)Gpu().SetVertexStream(context->GetGpuContext(), 1,
                              resources_->quadVertices ? resources_->quadVertices->Data() : nullptr);
  context->SetRecordedStreamMask(quad_mask | particle_mask);
  (void)Gpu().SetVertexStream(context->GetGpuContext(), 0, drawn.buffer->Data());
  // The platform call takes the indices of one instance and the instance
  // count: 6 x n indices drawn six at a time.
  if (resources_->quadIndices.Data() != nullptr) {
    (void)resources_->quadIndices.DrawInstanced(context, kTriangles, kQuadIndices, n);
  }
  // Clearing the mask keeps the two streams from staying on record after this draw.
  context->SetRecordedStreamMask(0);
  fragment->Unbind();
  vertex->Unbind();
  camera_->Pop();
}

}  // namespace qel
