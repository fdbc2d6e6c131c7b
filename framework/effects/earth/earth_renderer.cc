/*
 * Draws a globe that a finger can spin and that keeps turning with inertia. Setup makes the mesh,
 * programs, textures, presets and a scheduled pass whose call leads to Draw. Update advances the
 * parameters, rebuilds model_ from them and lets UpdateDrag change orientation_; Draw then reads
 * both. The two rotations stay separate, the preset's in model_ and the finger's in orientation_,
 * and are multiplied only when the shader parameters are set.
 */
#include "framework/effects/earth/earth_renderer.h"

#include <algorithm>
#include <cmath>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/earth/earth_presets.h"
#include "framework/effects/earth/sphere_contact.h"
#include "framework/effects/panel/panel_packs.h"
#include "framework/effects/params/constants/effect_paths.h"
#include "framework/effects/params/objects/earth_globe.h"
#include "framework/effects/params/objects/effect_layer.h"
#include "framework/effects/params/objects/effect_vectors.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/texops/pass_state.h"
#include "framework/runtime/input/input_snapshot.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace {

constexpr uint32_t kCullBack = 1;
constexpr uint32_t kLessOrEqual = 0xC00000;
constexpr float kDegree = 0.017453292f;
// Used twice: as the least angle in radians (about 0.057 degrees) and as the least vertical axis
// component that still counts as a turn.
constexpr float kMinTurn = 0.001f;

Vector4 AsVector(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }
Quaternion AsQuaternion(const Vector4& v) { return Quaternion(v.x, v.y, v.z, v.w); }
Quaternion Normalized(const Quaternion& q) { return AsQuaternion(Normalize4(AsVector(q))); }

// The direction from the centre to `p` in the frame `t` takes it to, w 0
// and of unit length.
Vector4 DirectionIn(const Matrix4& t, const Vector4& p) {
  Vector4 v = t.Transform(p);
  // The translation has already acted through the point's w; clearing it now keeps it out of the
  // length.
  v.w = 0.0f;
  return Normalize4(v);
}

// A renderer without a program set draws nothing.
EarthProgramSet* NewProgramSet() {
  GlobalPtr<EarthProgramSet> made = MakeGlobal<EarthProgramSet>();
  return made ? made.Detach() : nullptr;
}

}  // namespace

EarthRenderer::EarthRenderer() : EarthRenderer(NewProgramSet()) {}

// Takes ownership of program_set, which may be null. Each group is bound to its members before it
// is added to psets_.
EarthRenderer::EarthRenderer(EarthProgramSet* program_set)
    : program_set_(program_set),
      psets_(String("EarthRenderer")),
      material_group_(String()),
      material_(true),
      light_group_(String()),
      light_(true),
      earth_group_(String()),
      earth_(true) {
  material_group_.Bind(&material_);
  psets_.AddGroup(&material_group_);
  light_group_.Bind(&light_);
  psets_.AddGroup(&light_group_);
  earth_group_.Bind(&earth_);
  psets_.AddGroup(&earth_group_);
}

EarthRenderer::~EarthRenderer() {
  delete program_set_;
  program_set_ = nullptr;
  // The pass stays with the schedule, which frees it (and the call on this
  // renderer it holds) at its next frame start without replaying it.
  if (rs_earth_ != nullptr) rs_earth_->mode = EffectSceneLists::kDead;
}

// The pointer tests spare the reference counting when a source is unchanged. Setup makes the pass
// from scene_lists_, so the lists have to be given before it.
void EarthRenderer::SetSources(const SharedRef<EffectCamera>& camera,
                               const SharedRef<EffectLayer>& env_layer,
                               const SharedRef<EffectSceneLists>& lists,
                               const SharedRef<TextureOps>& texture_ops) {
  if (camera_.Get() != camera.Get()) camera_ = camera;
  if (env_layer_.Get() != env_layer.Get()) env_layer_ = env_layer;
  if (scene_lists_.Get() != lists.Get()) scene_lists_ = lists;
  if (texture_ops_.Get() != texture_ops.Get()) texture_ops_ = texture_ops;
}

// Find answers a position, so 0 or more means that root contains "vs0"; the textures then come
// from below root, otherwise from the development folder.
void EarthRenderer::TexturePaths(const String& root, String* spec, String* rainbow) {
  if (root.Find("vs0") >= 0) {
    (void)ConcatPath(spec, root, "/earth/textures/earth_spec_01.dds");
    (void)ConcatPath(rainbow, root, "/earth/textures/rainbow.dds");
  } else {
    (void)ConcatPath(spec, EffectDevFolderEarth(), "/earth_spec_01.dds");
    (void)ConcatPath(rainbow, EffectDevFolderEarth(), "/rainbow.dds");
  }
}

void EarthRenderer::Setup(const String& root) {
  if (program_set_ == nullptr) {
    tovKernelPrintf("[ERROR]%s\n", "EarthRenderer: no memory for the program set");
    return;
  }
  QglContext* context = QglContext::Get();
  // Stays empty without a context. The texture loads below then do nothing, while the pass and the
  // presets are still made.
  SharedRef<QglBufferAllocator> allocator;
  if (context != nullptr) {
    BuildEarthMesh(&mesh_, context);
    SharedRef<QglVertexLayout> layout;
    QglVertexLayout::Lookup(&layout, context->LayoutCache(), kEarthLayoutKind, 0);
    CreateProgramPairDefault(&program_set_->vp_instance, context, layout);
    program_set_->fp_instance.CreateDefault(context);
    context->GetDefaultAllocator(&allocator);
  }

  if (scene_lists_) {
    // The call queued below carries a bare pointer to this renderer, which is why the destructor
    // marks the pass dead.
    rs_earth_ = scene_lists_->CreateState(String("m_rs_earth"), kOrder, kRenderStateKeepCalls,
                                          kStateBufferBytes);
    if (rs_earth_ == nullptr) {
      tovKernelPrintf("[ERROR]%s\n", "EarthRenderer: no memory for the pass m_rs_earth");
    } else {
      (void)rs_earth_->QueueCall(0, 0, &EarthRenderer::Draw, this);
      rs_earth_->mode = EffectSceneLists::kParked;
    }
  }

  String spec;
  String rainbow;
  TexturePaths(root, &spec, &rainbow);
  // A texture object that cannot be made leaves the field empty; a file that fails to load is
  // ignored and the object stays.
  const auto load = [&allocator](SharedRef<QglTexture>* field, const String& path) {
    if (!allocator) return;
    MustTest<SharedRef<QglTextureRef>> made_field = MakeShared<QglTextureRef>(allocator);
    *field = made_field ? made_field.Take() : nullptr;
    if (*field) (void)LoadTextureFile(*field, path, 0);
  };
  load(&spec_texture_, spec);
  load(&rainbow_texture_, rainbow);

  psets_.SetFolder(root, String("earth/psets"));
  BuildEarthPresets(&earth_group_, &material_group_, &light_group_);
  for (const char* key : kEarthPresetKeys) psets_.AddPreset(String(key));
  // Building the presets leaves the start-up values in the working sets, so the default look, with
  // alpha 0, has to be applied afterwards.
  psets_.ApplyPreset(String(kEarthPresetKeys[0]));
}

// The parameters are advanced first because the model matrix is built from them, and UpdateDrag in
// turn needs this frame's model_. The rotation is normalised since its four values are independent
// numbers and need not form a unit quaternion. Inertia lives in UpdateDrag too, so a hidden or
// non-interactive globe stands still.
void EarthRenderer::Update(float dt) {
  psets_.Update(dt);
  const Quaternion q = Normalized(earth_.rotation.Value());
  Matrix4::FromQuaternion(model_, q);
  const Vector4 t = earth_.translation.Value();
  model_.SetColumn(3, Vector4(t.x, t.y, t.z, 1.0f));
  if (static_cast<double>(earth_.alpha.Value()) >= kVisibleAlpha && interactive_) UpdateDrag();
}

void EarthRenderer::UpdateDrag() {
  prev_orientation_ = orientation_;
  // Returning here skips the inertia step as well: the globe freezes while the key is down, and
  // the stored inertia acts again once it is released.
  if (InputSnapshot::GetKeyTable()->keys[kStopKey].down != 0) {
    dragging_ = false;
    return;
  }
  const PointerRecord& touch = *InputSnapshot::GetTouchPointer();
  // A touch block without a size places no finger anywhere.
  if (touch.viewportWidth == 0 || touch.viewportHeight == 0 || !camera_) return;
  const KeyRecord& finger = touch.buttons[0];

  const float w = static_cast<float>(touch.viewportWidth);
  const float h = static_cast<float>(touch.viewportHeight);
  const float x = static_cast<float>(touch.pointer0.currentX);
  const float y = static_cast<float>(touch.pointer0.currentY);
  PickRay ray;
  // Pixels become normalised device coordinates with y flipped: on a 960 by 544 block, (720, 136)
  // becomes (0.5, 0.5).
  camera_->ScreenRay(&ray, 2.0f * x / w - 1.0f, 1.0f - 2.0f * y / h);

  const float s = camera_->Scale();
  // The parameters are in effect units and the ray in world units. At scale 500 a radius of
  // 0.398738 becomes 199.369. The product also scales w, hence the reset to 1.
  Vector4 centre = model_.Column(3) * s;
  centre.w = 1.0f;
  const float radius = earth_.radius.Value() * s;
  const SphereContact contact = IntersectRaySphere(centre, radius, ray.origin, ray.direction);
  // A drag starts only when the press itself lands on the globe. Grabbing stops any spin, and the
  // orientation at that moment becomes the base for the whole drag.
  if (finger.pressed != 0) {
    if (contact.hit != 0) {
      drag_anchor_ = contact.point;
      dragging_ = true;
      inertia_ = Quaternion::Identity();
      drag_start_ = orientation_;
    } else {
      dragging_ = false;
    }
  }
  // Stored on a miss too, so a finger that slides off the globe goes on dragging with the point
  // the contact reports.
  drag_point_ = contact.point;

  if (finger.down == 0) {
    dragging_ = false;
  } else if (dragging_) {
    const float k = 1.0f / s;
    // Takes world points to the globe's frame: first divided by the scale, then through the
    // inverse of model_. orientation_ is not part of it, so the frame does not turn along with the
    // drag.
    const Matrix4 t = Matrix4::Multiply(Matrix4::InverseRigid(model_),
                                        Matrix4::FromScale(Vector4(k, k, k, 1.0f)));
    const Vector4 a = DirectionIn(t, drag_anchor_);
    const Vector4 b = DirectionIn(t, drag_point_);
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give
    // NaN.
    float theta = std::acos(std::clamp(Dot(b, a), -1.0f, 1.0f));
    if (std::fabs(theta) > kMinTurn) {
      // Only the turn about the globe's own vertical axis is kept.
      const float axis_y = Cross3(a, b).y;
      // The turn shrinks with the vertical part of the axis, so a finger moving along a meridian
      // does not turn the globe.
      theta *= std::fabs(axis_y);
      if (std::fabs(axis_y) > kMinTurn) {
        // theta is positive at this point, so the direction of the turn comes from the sign of the
        // axis.
        const float u = axis_y > 0.0f ? 1.0f : -1.0f;
        const Quaternion r(0.0f, u * std::sin(theta / 2.0f), 0.0f, std::cos(theta / 2.0f));
        // Applied to the orientation at the grab, not to the last one, so errors do not build up
        // over a drag.
        orientation_ = Normalized(Quaternion::Multiply(r, drag_start_));
      }
    }
  }

  // Measured before inertia is added below, so it holds only what the finger did in this call.
  // Without a drag it is no turn at all and the old inertia is kept.
  frame_delta_ = Quaternion::Multiply(Quaternion::Inverse(prev_orientation_), orientation_);
  Vector4 axis;
  float angle = 0.0f;
  Quaternion::ToAxisAngle(frame_delta_, axis, angle);
  if (std::fabs(angle) > earth_.inertia_thresh.Value() * kDegree) inertia_ = frame_delta_;
  // One integration step: the orientation plus half the scaled inertia times the orientation, then
  // normalised. Right after a grab the inertia is the identity, so with a multiplier of 0.8 the
  // sum is 1.4 times the orientation, and normalising gives back the same orientation.
  const Vector4 push = AsVector(inertia_) * (0.5f * earth_.inertial_w_mul.Value());
  const Quaternion turned = Quaternion::Multiply(AsQuaternion(push), orientation_);
  orientation_ = AsQuaternion(Normalize4(AsVector(orientation_) + AsVector(turned)));
  // The decay is per call and does not depend on dt. At 0.97 the inertia halves in about 23 calls.
  inertia_ = AsQuaternion(AsVector(inertia_) * earth_.inertia_damp.Value());
}

// Slope of the line that takes 0.39 to the ground value and 0.58 to the sea value, one lane per
// pair. Ground 0.58 and sea 0.39 give -1.
Vector4 EarthRenderer::StretchRangeScale(const EarthMembers& e) {
  const auto lane = [](float ground, float sea) { return (sea - ground) / 0.19f; };
  return Vector4(lane(e.diffuse_ground.Value(), e.diffuse_sea.Value()),
                 lane(e.specular_ground.Value(), e.specular_sea.Value()),
                 lane(e.alpha_ground.Value(), e.alpha_sea.Value()),
                 lane(e.ambiant_ground.Value(), e.ambiant_sea.Value()));
}

// Offset of the same line, ground minus 0.39 times the slope: for ground 0.58 and sea 0.39 it is
// 0.58 + 0.39 = 0.97. Both functions must use the same two constants.
Vector4 EarthRenderer::StretchRangeOffset(const EarthMembers& e) {
  const auto lane = [](float ground, float sea) {
    const float difference = sea - ground;
    const float scaled = difference * 0.39f;
    return ground - scaled / 0.19f;
  };
  return Vector4(lane(e.diffuse_ground.Value(), e.diffuse_sea.Value()),
                 lane(e.specular_ground.Value(), e.specular_sea.Value()),
                 lane(e.alpha_ground.Value(), e.alpha_sea.Value()),
                 lane(e.ambiant_ground.Value(), e.ambiant_sea.Value()));
}

// Uses the context unchecked; Draw has already tested it.
void EarthRenderer::SetDrawState() {
  QglContext* context = QglContext::Get();
  context->SetCullMode(kCullBack);
  context->Enable(kPassDepthTest);
  context->SetDepthFunc(kLessOrEqual, kPassBothFaces);
  context->SetDepthWrite(1, kPassBothFaces);
  context->Enable(kPassBlending);
  context->SetBlendFactors(4, 5, 1, 0);
  context->SetBlendEquation(1, 1);
}

void EarthRenderer::SetParameters() {
  EarthVpBinding& vp = program_set_->vp;
  EarthFpBinding& fp = program_set_->fp;
  EffectTextureRef environment;
  if (env_layer_) env_layer_->GetEnvironmentTexture(&environment);
  // Without a camera these defaults stand: no transformation, the eye at the origin and scale 1.
  Matrix4 mvp = Matrix4::Identity();
  Vector4 eye(0, 0, 0, 1);
  float scale = 1.0f;
  if (camera_) {
    mvp = camera_->ViewProjection();
    eye = camera_->EyePosition();
    scale = camera_->Scale();
  }
  // The finger's rotation acts first, about the globe's centre, then the preset's rotation and
  // translation. The matrix stays in effect units; the scale is handed over separately.
  const Matrix4 model =
      Matrix4::Multiply(model_, Quaternion::ToMatrix(orientation_, 0.0001f));
  const Vector4 iris(earth_.edge_iris_fresnel_front.Value(),
                     earth_.edge_iris_fresnel_control.Value(),
                     earth_.edge_iris_fresnel_coeff.Value(), earth_.edge_iris_start.Value());

  fp.SetEnvMapDetail(environment);
  ReleaseEffectTexture(&environment);  // the parameter holds its own references
  vp.SetMVP(mvp);
  vp.SetModel(model);
  vp.SetWorldScaleHack(scale);
  vp.SetRadius(earth_.radius.Value());
  vp.SetEye(eye);
  vp.SetMaterialPack(PackMaterial(material_));
  vp.SetPointLightPack2(PackLightColors(light_));
  vp.SetPointLightPack1(light_.PackLight());
  vp.SetEdgeIrisControl(iris);
  fp.SetStretchRangeScale(StretchRangeScale(earth_));
  fp.SetStretchRangeOffset(StretchRangeOffset(earth_));
  fp.SetSpecularMap(TextureSource{spec_texture_, nullptr});
  fp.SetEdgeIris(TextureSource{rainbow_texture_, nullptr});
  fp.SetTransparency(earth_.alpha.Value());
}

void EarthRenderer::Draw() {
  // The same threshold as in Update, so the globe can be dragged only while it is drawn.
  if (static_cast<double>(earth_.alpha.Value()) < kVisibleAlpha) return;
  QglContext* context = QglContext::Get();
  // Tested before BeginScene, so an early return never leaves a scene open. The program set is
  // null when its allocation failed.
  if (context == nullptr || program_set_ == nullptr) return;
  SetDrawState();
  context->BeginScene(0);
  SetParameters();
  program_set_->vp_instance.Bind();
  program_set_->fp_instance.Bind();
  mesh_.Draw(context);
  program_set_->fp_instance.Unbind();
  program_set_->vp_instance.Unbind();
  context->EndScene(nullptr, 0);
}

}  // namespace qel
