// The wave renderer's GPU passes: positions, normals, lighting and the
// surface, the offscreen target and the frame's draw around them.
#include <cmath>

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/params/constants/effect_colors.h"
#include "framework/effects/params/objects/matrix_stack_inverse_product.h"
#include "framework/effects/wave/wave_renderer.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/texops/draw_quad.h"
#include "framework/graphics/texops/rect_to_matrix.h"
#include "framework/graphics/texops/texture_ops.h"

namespace qel {
namespace {

constexpr uint32_t kBlending = 0;
constexpr uint32_t kDepthTest = 3;
constexpr uint32_t kBothFaces = 3;
constexpr uint32_t kLessOrEqual = 0xC00000;
constexpr uint32_t kPointFilter = 0;
constexpr uint32_t kLinearFilter = 1;
constexpr uint32_t kWrapRepeat = 0;
constexpr uint32_t kWrapClamp = 5;
constexpr uint32_t kDebugState = 0x28000;
// At or below this weight LightInstance skips the fliptri pass and the swap, so LitTexture keeps
// the picture just drawn.
constexpr float kLitBlendThreshold = 0.001f;
constexpr float kDegrees = 0.017453292f;
// Below this an offscreen target would have no texels worth drawing.
constexpr int32_t kMinTargetSide = 32;

void Filters(const SharedRef<QglTexture>& texture, uint32_t filter) {
  texture->SetMinFilter(filter, 0);
  texture->SetMagFilter(filter);
}

void Wrap(const SharedRef<QglTexture>& texture, uint32_t mode) {
  texture->SetWrapU(mode);
  texture->SetWrapV(mode);
}

// The state every texel pass starts from: no depth, no blending, no cull.
void TexelPassState(QglContext* context) {
  // Draw sets depth, blending and culling anew after both texel passes, because the surface needs
  // the depth test and the depth writes that are turned off here.
  context->Disable(kDepthTest);
  context->Disable(kBlending);
  context->SetDepthFunc(kLessOrEqual, kBothFaces);
  context->SetDepthWrite(0, kBothFaces);
  context->SetCullMode(0);
}

// Half a texel in texture coordinates: a side of 64 texels gives 0.5 / 64 = 0.0078125. Both sides
// must be nonzero.
Vector2 HalfPixel(const SharedRef<QglTexture>& texture) {
  return Vector2(0.5f / static_cast<float>(texture->GetWidth()),
                 0.5f / static_cast<float>(texture->GetHeight()));
}

Vector4 WithW(const Vector4& v, float w) { return Vector4(v.x, v.y, v.z, w); }

}  // namespace

// The texel passes write GPU-rendered textures, which hold their pictures
// turned over; the quad whose v is turned over too makes the fragment at
// sampling place (u, v) see v_uv = (u, v), so that the surface pass reads
// vertex (u, v)'s own point back.
const QuadMesh& WaveRenderer::TexelQuad() const { return texture_ops_->QuadB(); }

// Only the translation is divided by the camera scale, so with a scale of 10 a camera at (20, 0,
// 50) counts as standing at (2, 0, 5). The division comes before the inversion, and the rotation
// part must be free of scaling for a rigid inverse to hold. Without a camera the result is the
// identity.
Matrix4 WaveRenderer::WaveView() const {
  Matrix4 world = camera_ ? camera_->Matrices()[0] : Matrix4::Identity();
  const float scale = CameraScale();
  Vector4 t = world.Column(3);
  t = Vector4(t.x / scale, t.y / scale, t.z / scale, 1.0f);
  world.SetColumn(3, t);
  return Matrix4::InverseRigid(world);
}

// Works in three sweeps over the instances: all positions, then the normals derived from them,
// then the filter change for later readers. Instances that are not ready are passed over in each
// sweep.
void WaveRenderer::draw_pos() {
  QglContext* context = QglContext::Get();
  if (context == nullptr || !texture_ops_) return;
  TexelPassState(context);
  for (WaveInstance* i = FirstInstance(); i != nullptr; i = NextInstance(i)) {
    if (i->Ready()) DrawPosInstance(i);
  }
  for (WaveInstance* i = FirstInstance(); i != nullptr; i = NextInstance(i)) {
    if (!i->Ready()) continue;
    // Point filtering keeps neighbouring texels unmixed while gridNormal8 works from the position
    // texture, which the first sweep must already have filled.
    Filters(i->PositionTexture(), kPointFilter);
    Wrap(i->PositionTexture(), kWrapClamp);
    Filters(i->NormalTexture(), kPointFilter);
    Wrap(i->NormalTexture(), kWrapRepeat);
    texture_ops_->gridNormal8(i->NormalTexture(), i->PositionTexture(), 0, 0);
  }
  for (WaveInstance* i = FirstInstance(); i != nullptr; i = NextInstance(i)) {
    if (!i->Ready()) continue;
    // The lighting pass and the surface's vertex program sample these textures next, and they get
    // them with linear filtering.
    Filters(i->PositionTexture(), kLinearFilter);
    Filters(i->NormalTexture(), kLinearFilter);
  }
}

void WaveRenderer::DrawPosInstance(WaveInstance* instance) {
  QglContext* context = QglContext::Get();
  if (context == nullptr || !texture_ops_ || !instance->Ready()) return;
  // From here to PopTargetLevel there is no early return, so the pushed target always comes off
  // again. Any new check belongs above this line.
  context->PushTargetLevel(position_target_.Get(), instance->PositionTexture(), 0,
                           FramebufferObject::kColor);
  context->BeginScene(0);
  const WaveInstanceValues& v = instance->Values();
  const float global = v.global_scale.Value();
  wave_pos_fp_.SetHeightMap(TextureSource{instance->Simulation().HeightTexture(), nullptr});
  // Distortion and cross-section scale are both multiplied by the global scale, so the wave keeps
  // its proportions when that changes. With the start theme the distortion is 0.120587 x 4.922255,
  // about 0.594.
  wave_pos_fp_.SetDistortionScale(v.distortion_scale.Value() * global);
  wave_pos_fp_.SetDistortionUVScaleRotate(
      Vector2(v.uv_scale.Value(), v.uv_rotate.Value() * kDegrees));
  wave_pos_fp_.SetCrossSection(instance->CrossSectionCoefficientsNow());
  wave_pos_fp_.SetCrossSectionScale(WithW(v.scale.Value() * global, 0.0f));
  const Matrix4 vm = Matrix4::Multiply(WaveView(), instance->ModelMatrix());
  wave_pos_fp_.SetVM(vm);
  // Takes the view-space z of the cross section's point at (0.5, 0) as the instance's reference
  // depth. It travels in the last slot of the vector set next, beside the perspective factor.
  const Vector4 middle = vm.Transform(instance->CrossSectionVertex(0.5f, 0.0f).position);
  wave_pos_fp_.SetPerspHack(Vector4(perspective_factor_, 0.0f, -1.0f, middle.z));
  wave_pos_vp_.SetMVP(RectToMatrix(CornerRect{}));
  wave_pos_vp_instance_.Bind();
  wave_pos_fp_instance_.Bind();
  DrawQuadMesh(context, TexelQuad());
  wave_pos_fp_instance_.Unbind();
  wave_pos_vp_instance_.Unbind();
  context->EndScene(nullptr, 0);
  context->PopTargetLevel();
}

// Lighting reads the position and normal textures, so draw_pos has to run first in the same frame;
// Draw keeps that order.
void WaveRenderer::render_lighting_texture() {
  QglContext* context = QglContext::Get();
  if (context == nullptr || !texture_ops_) return;
  TexelPassState(context);
  for (WaveInstance* i = FirstInstance(); i != nullptr; i = NextInstance(i)) {
    if (i->Ready()) LightInstance(i);
  }
}

// Checks neither the context, texture_ops_ nor the instance itself: render_lighting_texture has
// tested all three before it calls, and any other caller must do the same.
void WaveRenderer::LightInstance(WaveInstance* instance) {
  QglContext* context = QglContext::Get();
  context->PushTargetLevel(lighting_target_.Get(), instance->LitTexture(), 0,
                           FramebufferObject::kColor);
  context->BeginScene(0);
  const WaveInstanceValues& v = instance->Values();
  WaveLitTexFpBinding& f = wave_lit_tex_fp_;
  f.SetModelMatrix(instance->ModelMatrix());
  f.SetPosTex(TextureSource{instance->PositionTexture(), nullptr});
  f.SetNorTex(TextureSource{instance->NormalTexture(), nullptr});
  f.SetHalfPixel(HalfPixel(instance->NormalTexture()));
  // The eye is the translation of the inverted view matrix, divided by the camera scale to match
  // the units WaveView uses for the positions.
  const Matrix4& view_inverse = TopInverse(&context->View());
  f.SetEyePos(WithW(view_inverse.Column(3) * (1.0f / CameraScale()), 0.0f));

  const MaterialValues& m = material_.values;
  // Sixteen slots carry the material in one uniform, a column each for colour, diffuse and
  // specular, Fresnel, and refraction. The unused slots are filled with 0. The order is a contract
  // with the fragment program, so a value cannot move here alone.
  f.SetMaterialPack(Matrix4::FromColumns(
      m.color.Value(),
      Vector4(m.diffuse_coeff.Value(), m.specular_coeff.Value(), m.specular_power.Value(), 0),
      Vector4(m.fresnel_front.Value(), m.fresnel_control.Value(), m.fresnel_coeff.Value(), 0),
      Vector4(m.refraction_coeff.Value(), 0, m.refraction_amount.Value(),
              m.second_reflection.Value())));
  const PointLightSphereValues& l = point_light_.values;
  f.SetPointLightPack1(l.PackLight());
  const float fade = l.fade.Value();
  // The second column is left empty and fade is repeated through the whole fourth one.
  f.SetPointLightPack2(Matrix4::FromColumns(WithW(l.ambient_color.Value(), 1.0f), Vector4(),
                                            WithW(l.diffuse_color.Value(), 1.0f),
                                            Vector4(fade, fade, fade, fade)));
  const WaveFog fog = BlendedFog();
  const Vector4 density = fog.density;
  // Moves from the fog colour towards the light colour by the light colour's w. With the start
  // theme's sunlit fog w is 1, so blue goes from 0.946428 all the way to the light's 0.
  const Vector4 lit_fog = fog.color + (fog.light_color - fog.color) * fog.light_color.w;
  // The w of density is a common multiplier that is folded in here: the start theme's z becomes
  // 0.49618 x 10 = 4.9618. The last column holds scale and offset, then the differences in z and w
  // between light colour and fog colour.
  f.SetFogPack(Matrix4::FromColumns(
      WithW(fog.color, 1.0f),
      Vector4(density.x * density.w, density.y * density.w, density.z * density.w, 1.0f),
      WithW(lit_fog, 1.0f),
      Vector4(fog.d_scale, fog.d_offset, fog.light_color.z - fog.color.z,
              fog.light_color.w - fog.color.w)));
  // The power rides in the w of its colour, so whatever w the colour preset holds is overwritten.
  f.SetEdgeColor(WithW(v.edge_color.Value(), v.edge_power.Value()));
  f.SetCenterColor(WithW(v.center_color.Value(), v.center_power.Value()));
  f.SetEdgeFade(wave_renderer_.values.edge_fog.Value());

  // The vertex side is borrowed from TextureOps, so its matrix and uv transform are written here
  // before its instance is bound.
  QuadVpBinding& quad = texture_ops_->QuadBinding();
  const Matrix4 mvp = RectToMatrix(CornerRect{});
  quad.mvp.Set(mvp.m);
  const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  quad.uv_transform.Set(uv);
  texture_ops_->VertexInstance().Bind();
  wave_lit_tex_fp_instance_.Bind();
  DrawQuadMesh(context, TexelQuad());
  wave_lit_tex_fp_instance_.Unbind();
  texture_ops_->VertexInstance().Unbind();
  context->EndScene(nullptr, 0);
  context->PopTargetLevel();

  // The blend runs after the target has been popped, so the fresh picture is no longer being drawn
  // to when it is read. The swap then makes the former spare the current LitTexture, which is the
  // one render_color samples.
  if (lit_blend_weight_ > kLitBlendThreshold) {
    texture_ops_->fliptri(instance->LitTextureSpare(), instance->LitTexture(), 0,
                          lit_blend_weight_);
    instance->SwapLitTextures();
  }
}

void WaveRenderer::render_color(WaveInstance* instance) {
  QglContext* context = QglContext::Get();
  if (context == nullptr || !instance->Ready()) return;
  // The instance's matrix goes on an entry of its own: without room for one
  // the instance is not drawn, and the outer entry keeps its matrix.
  MatrixStack& model = context->Model();
  if (!model.Push()) return;
  context->Disable(kBlending);
  const Matrix4 m = instance->ModelMatrix();
  model.LoadMatrix(m);
  // The model matrix is left out of this product because the vertex program receives it separately
  // on the next line.
  wave_vp_.SetVP(
      Matrix4::Multiply(context->Projection().Top().matrix, context->View().Top().matrix));
  wave_vp_.SetModelMatrix(m);
  wave_vp_.SetPosTex(TextureSource{instance->PositionTexture(), nullptr});
  wave_vp_.SetHalfPixel(HalfPixel(instance->NormalTexture()));
  wave_vp_.SetWorldScaleHack(CameraScale());
  // Either texture may be the current one, depending on whether LightInstance swapped them, so
  // both get the filter.
  Filters(instance->LitTexture(), kLinearFilter);
  Filters(instance->LitTextureSpare(), kLinearFilter);
  wave_fp_.SetLitTex(TextureSource{instance->LitTexture(), nullptr});
  if (debug_draw_ != 0) context->SetTwoSidedState(kDebugState, kBothFaces);
  wave_vp_instance_.Bind();
  wave_fp_instance_.Bind();
  context->SetCullMode(1);
  if (debug_draw_ != 0) {
    instance->Mesh().DrawWireframe(context);
  } else {
    instance->Mesh().Draw(context);
  }
  // Undoes the debug state set before the mesh, so that later draws do not inherit it.
  if (debug_draw_ != 0) context->SetTwoSidedState(0, kBothFaces);
  wave_fp_instance_.Unbind();
  wave_vp_instance_.Unbind();
  (void)model.Pop();
  context->SetCullMode(1);
}

// Once offscreen_ready_ is set the call returns at once, so the texture keeps the size worked out
// at that time for as long as the flag stands. Every failure leaves the flag at 0, and the next
// call tries again.
void WaveRenderer::EnsureOffscreenTarget() {
  if (offscreen_ready_ != 0) return;
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  const int32_t* viewport = context->TopViewport().viewport;
  // Scales, rounds down, then drops to a multiple of the step: an extent of 1000 at scale 0.75
  // with a step of 64 gives 750, then 750 - 46 = 704. The lower bound of 32 is applied last and
  // need not be a multiple of the step.
  const auto side = [this](int32_t extent, int32_t step) {
    int32_t n = static_cast<int32_t>(std::floor(static_cast<float>(extent) * render_scale_));
    n -= n % step;
    // A target narrower than one step would be empty (or negative).
    return n < kMinTargetSide ? kMinTargetSide : n;
  };
  // The viewport holds edges rather than sizes, hence the differences.
  const int32_t width = side(viewport[2] - viewport[0], TargetSizeStep.width);
  const int32_t height = side(viewport[3] - viewport[1], TargetSizeStep.height);
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  MustTest<SharedRef<QglTextureRef>> made = MakeShared<QglTextureRef>(allocator);
  if (!made) return;
  SharedRef<QglTexture> texture = made.Take();
  (void)texture->InitFromPixels(width, height, context->GetTargetFormat(), 1,
                                context->GetTargetSurfaceType());
  // Success is judged by whether the texture has memory behind it. One without is dropped here and
  // never reaches offscreen_texture_.
  if (!texture->GetStore() || texture->GetStore()->Data() == nullptr) return;
  offscreen_texture_ = texture;
  offscreen_ready_ = 1;
}

// Nothing is drawn until UpdateBody has run once. After camera_->Push succeeds there is no return
// before the matching Pop, and a new early exit would have to keep that balance.
void WaveRenderer::Draw() {
  if (update_count_ == 0) return;
  QglContext* context = QglContext::Get();
  if (context == nullptr || !camera_ || !camera_->Push()) return;
  draw_pos();
  render_lighting_texture();
  const bool offscreen = render_scale_ != 1.0f;
  // Remembers whether a target was really pushed. If the offscreen texture could not be made, the
  // scene goes to the current target and nothing may be popped for it.
  bool pushed_target = false;
  if (offscreen) {
    EnsureOffscreenTarget();
    if (offscreen_texture_) {
      context->PushTargetLevel(surface_target_.Get(), offscreen_texture_, 0,
                               FramebufferObject::kColor);
      pushed_target = true;
    }
  }
  context->BeginScene(2);
  if (clear_before_draw_ != 0) {
    context->Disable(kDepthTest);
    // The texel passes left depth writes off, so they are turned on ahead of the clear.
    context->SetDepthWrite(1, kBothFaces);
    const Vector4 fog = FogColor();
    const float colour[4] = {fog.x, fog.y, fog.z, fog.w};
    context->SetClearColor(colour);
    context->Clear(5);
  }
  context->Enable(kDepthTest);
  context->SetDepthFunc(kLessOrEqual, kBothFaces);
  context->Disable(kBlending);
  context->SetDepthWrite(1, kBothFaces);
  context->SetCullMode(1);
  context->Enable(kDepthTest);
  context->SetDepthFunc(kLessOrEqual, kBothFaces);
  for (WaveInstance* i = FirstInstance(); i != nullptr; i = NextInstance(i)) render_color(i);
  if (sky_dome_enabled_ != 0) {
    SkyDrawParams params;
    params.camera_scale = CameraScale();
    WaveInstance* first = FirstInstance();
    // The first instance alone feeds the sky its normals, matrix and distortion, the latter being
    // the same product DrawPosInstance uses. With an empty list those parameters keep their
    // defaults.
    if (first != nullptr) {
      params.wave_texture.texture = first->NormalTexture();
      params.wave_model_matrix = first->ModelMatrix();
      params.distortion_factor =
          first->Values().distortion_scale.Value() * first->Values().global_scale.Value();
    }
    params.fog_color = FogColor();
    sky_dome_.Draw(params, sky_.values);
  }
  context->EndScene(nullptr, 1);
  camera_->Pop();
  if (offscreen) {
    // The offscreen texture has to stop being the render target before the copy reads from it.
    if (pushed_target) context->PopTargetLevel();
    context->Disable(kBlending);
    EnsureOffscreenTarget();
    if (offscreen_texture_ && texture_ops_) {
      texture_ops_->pureCopy(nullptr, offscreen_texture_, 0, CornerRect{}, CornerRect{});
    }
  }
}

}  // namespace qel
