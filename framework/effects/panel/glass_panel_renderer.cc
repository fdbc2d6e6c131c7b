/*
 * Turns panel and bubble instance records into keyed calls on render states, and draws them with
 * shared meshes and programs when those calls are replayed. Attach has to come before Init, which
 * builds the meshes, the programs over their layouts, the states and the presets in that order.
 * DrawPanel and DrawBubble copy a record into a draw record and queue it between a begin and an
 * end call that its whole group shares. The begin call sets the pass state and the values common
 * to the group, and the draw calls set what differs per instance. Program parameters outlive a
 * single draw, so each draw sets its instance values in full.
 */
#include "framework/effects/panel/glass_panel_renderer.h"

#include <algorithm>
#include <cmath>

#include "framework/drawobj/bubble/panel_instance_record.h"
#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/panel/panel_keys.h"
#include "framework/effects/panel/panel_packs.h"
#include "framework/effects/panel/panel_presets.h"
#include "framework/effects/params/objects/effect_layer.h"
#include "framework/effects/params/psets/psets_preset_rows.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/texops/pass_state.h"

namespace qel {

namespace {

constexpr uint32_t kArcColumns = 9;
constexpr uint32_t kBevelRows = 6;
constexpr uint32_t kEdgeColumns = 8;
constexpr uint32_t kBubbleColumns = 32;
constexpr uint32_t kSphereColumns = 48;
// Has to stay at 2 or more, because Init divides by kSpherePoints - 1 to reach both poles.
constexpr int32_t kSpherePoints = 48;
constexpr uint32_t kProfileFlags = 6;
constexpr float kPi = 3.14159265f;
// The ranges the renderer's lights and opaque bubble materials allow beyond
// their groups' declarations.
constexpr float kLightDistanceMin = 0.0f;
constexpr float kLightDistanceMax = 10000.0f;
constexpr float kSpecularPowerMin = 0.8f;
constexpr float kSpecularPowerMax = 200.0f;

constexpr uint32_t kCullBack = 1;
constexpr uint32_t kCapBlend = 0;
constexpr uint32_t kCapDepthTest = 3;
constexpr uint32_t kLessOrEqual = 0xC00000;
// SetPassState singles out two program kinds: the first is drawn with the depth test off, the
// second is never blended, even in a translucent group.
constexpr uint32_t kDepthlessKind = PanelProgramSet::kOpaqueSimpleBubble;
constexpr uint32_t kUnblendedKind = PanelProgramSet::kGlassBubble;

// 70 % of the way from cyan to white.
constexpr Vector4 kGlowColor(0.7f, 1.0f, 1.0f, 1.0f);

// The placement of a record: its rotation with the position in column 3.
Matrix4 Placement(const Vector4& position, const Vector4& rotation) {
  Matrix4 m;
  Matrix4::FromQuaternion(m, Quaternion(rotation.x, rotation.y, rotation.z, rotation.w));
  // Column 3 takes all four components, so position.w lands in the corner of the matrix and has to
  // be 1 for the result to be a plain rotation and translation. DrawRevolutionPanel counts on that
  // when it inverts the placement as a rigid transform.
  m.SetColumn(3, position);
  return m;
}

Matrix4 ScaleMatrix(float x, float y, float z) {
  return Matrix4::FromColumns(Vector4(x, 0, 0, 0), Vector4(0, y, 0, 0), Vector4(0, 0, z, 0),
                              Vector4(0, 0, 0, 1));
}

// 1 / (b - a), or 0 for an empty range (which the programs read as flat).
float InverseSpan(float a, float b) { return b != a ? 1.0f / (b - a) : 0.0f; }

// The preset values, the same under every key (but the opaque bubble's
// fresnel pair, panel_presets.h).
struct MaterialPreset {
  float color[4];
  // The preset tables below fill these fields by position, so a field added or moved here shifts
  // the values in each table without a compile error.
  float diffuse_coeff, specular_coeff, specular_power, fresnel_front, fresnel_control,
      fresnel_coeff, refraction_coeff, refraction_amount, second_reflection;
};
constexpr MaterialPreset kBubbleGlassPreset = {
    {0.901785f, 0.901785f, 1, 1}, 0.472221f, 0.051476f, 97.32143f, 0, 0.749091f, 0.645983f,
    2.277776f, 0, 0};
constexpr MaterialPreset kBubbleOpaquePreset = {
    {1, 1, 1, 1}, 0.964285f, 0.029041f, 153.75714f, 0, 0, 0, 1.02451f, -0.053567f, 0};
constexpr MaterialPreset kBubbleOpaqueSimplePreset = {
    {1, 1, 1, 1}, 1, 0.033774f, 200, 0, 0.801524f, 0.329452f, 1.02451f, -0.053567f, 0};
constexpr MaterialPreset kPanelPreset = {
    {1, 1, 1, 1}, 0.455357f, 0.106742f, 10.542857f, 0, 0.749091f, 0.721903f, 2.188555f,
    0.04464f, 0};
constexpr MaterialPreset kPanelOpaquePreset = {
    {1, 1, 1, 1}, 1, 2.735693f, 10.542857f, 0, 0.749091f, 0.893615f, 2.188555f, 0.04464f, 0};

struct LightPreset {
  float theta_phi[2];
  float distance;
};
constexpr LightPreset kBubbleLightPreset = {{1.150047f, -0.056096f}, 939.0627f};
constexpr LightPreset kPanelLightPreset = {{1.430546f, 0.336599f}, 1582.03125f};

void SetMaterial(PsetsValues* set, const MaterialPreset& p, bool with_second_reflection) {
  set->SetVec4("color", p.color[0], p.color[1], p.color[2], p.color[3]);
  set->SetFloat("diffuse_coeff", p.diffuse_coeff);
  set->SetFloat("specular_coeff", p.specular_coeff);
  set->SetFloat("specular_power", p.specular_power);
  set->SetFloat("fresnel_front", p.fresnel_front);
  set->SetFloat("fresnel_control", p.fresnel_control);
  set->SetFloat("fresnel_coeff", p.fresnel_coeff);
  set->SetFloat("refraction_coeff", p.refraction_coeff);
  set->SetFloat("refraction_amount", p.refraction_amount);
  // Without the flag the set keeps the value it already has, and p.second_reflection is not read.
  if (with_second_reflection) set->SetFloat("second_reflection", p.second_reflection);
}

// Bubble, panel and colour chip lights differ only in direction and distance. The attenuation,
// colours and fade are the same for all of them, so a change here reaches each light preset.
void SetLight(PsetsValues* set, const LightPreset& p) {
  set->SetVec2("theta_phi", p.theta_phi[0], p.theta_phi[1]);
  set->SetFloat("distance", p.distance);
  set->SetVec3("attn", 1, 0, 0);
  set->SetVec3("ambient_color", 0.2f, 0.2f, 0.2f);
  set->SetVec3("diffuse_color", 1, 1, 1);
  set->SetFloat("fade", 1);
}

void SetShadow(PsetsValues* set) {
  set->SetFloat("scale_tweak", 0.792855f);
  set->SetFloat("transparency", 0);
  set->SetFloat("transparency_fade_start", 517.8571f);
  set->SetFloat("transparency_fade_len", 196.42857f);
  set->SetVec3("color", 0.625f, 1, 0.830357f);
  set->SetFloat("plane_z", 0.039999f);
  set->SetFloat("back_color_begin", 0.287331f);
  set->SetFloat("back_color_end", 0.802326f);
  set->SetFloat("wave_shadow_blend", 1);
  set->SetFloat("wave_shadow_filter", 0.1f);
}

void SetTouchWave(PsetsValues* set) {
  set->SetFloat("half_width", 0.35f);
  set->SetFloat("speed", 3);
  set->SetFloat("fade", 2.5f);
  set->SetFloat("scale", 151);
}

// Fills the group's default set for `key` and copies it into the key's
// preset, made when missing.
template <typename Group, typename Fill>
void BuildPreset(Group* group, const char* key, const Fill& fill) {
  // The default set serves as the working copy for one key after another. Each fill has to write
  // the same fields for every key, or a value from the previous key would be stored under the next
  // one. After the last key the defaults hold that key's values.
  fill(group->GetDefaultValues(), key);
  StoreWorkingSetAsPreset(group, key);
}

// What a panel and a bubble take alike from an instance record (the rest
// of the record's fields: panel_instance_record.h).
template <typename DrawRecord>
void CopyPlacement(const PanelInstanceRecord& record, DrawRecord* draw) {
  // A template, because the panel and bubble draw records are separate types that merely share
  // these field names.
  draw->position = record.position;
  draw->rotation =
      Vector4(record.rotation.x, record.rotation.y, record.rotation.z, record.rotation.w);
  draw->size = record.scale;
  draw->color = record.colour;
  draw->texture.Set(nullptr, record.texture.Get());
}

SharedRef<PanelRenderer> MakeGlassPanelRenderer() {
  // A failed allocation gives a null renderer, so whoever calls the factory has to test the
  // result.
  MustTest<SharedRef<GlassPanelRenderer>> made = MakeShared<GlassPanelRenderer>();
  return made ? made.Take() : nullptr;
}

// A renderer without a program set draws nothing.
PanelProgramSet* NewProgramSet() {
  // Detach gives up ownership of the raw pointer, which programs_ then holds and the destructor
  // deletes.
  GlobalPtr<PanelProgramSet> made = MakeGlobal<PanelProgramSet>();
  return made ? made.Detach() : nullptr;
}

}  // namespace

GlassPanelRenderer::GlassPanelRenderer()
    : programs_(NewProgramSet()),
      psets_(String("PanelRenderer")),
      color_chip_psets_(String("PanelRendererColorChip")),
      material_bubble_glass_(String("bubble_glass")),
      material_bubble_opaque_(String("bubble_opaque")),
      material_bubble_opaque_simple_(String("bubble_opaque_simple")),
      light_bubble_(String("bubble")),
      material_panel_(String("panel")),
      material_panel_opaque_(String("panel_opaque")),
      light_panel_(String("panel")),
      touch_wave_panel_(String("panel")),
      shadow_bubble_(String("bubble")),
      material_color_chip_(String("color_chip")),
      light_color_chip_(String("color_chip")) {
  // The panel and bubble groups sit in one collection and the colour chip groups in another, so
  // that each collection has its own presets and applies them apart. A group left out of both
  // would get no preset applied by BuildPresets.
  for (PsetsGroup* group : std::initializer_list<PsetsGroup*>{
           &material_bubble_glass_.group, &material_bubble_opaque_.group,
           &material_bubble_opaque_simple_.group, &light_bubble_.group, &material_panel_.group,
           &material_panel_opaque_.group, &light_panel_.group, &touch_wave_panel_.group,
           &shadow_bubble_.group}) {
    psets_.AddGroup(group);
  }
  color_chip_psets_.AddGroup(&material_color_chip_.group);
  color_chip_psets_.AddGroup(&light_color_chip_.group);
}

GlassPanelRenderer::~GlassPanelRenderer() {
  // The queued calls hold a bare pointer to this renderer, so deleting the programs alone is not
  // enough: the states have to be marked dead as well. They are null when CreateStates had no
  // programs or no scene lists.
  delete programs_;
  programs_ = nullptr;
  // The passes stay with the schedule, which frees them and the calls they
  // hold at its next frame start; until then none of them is replayed.
  for (RenderState* state :
       {solid_panel_state_, bubble_opaque_state_, bubble_glass_state_, panel_debug_state_}) {
    if (state != nullptr) state->mode = EffectSceneLists::kDead;
  }
}

void GlassPanelRenderer::Attach(const SharedRef<EffectCamera>& camera,
                                const SharedRef<EffectCamera>& frame_camera,
                                const SharedRef<EffectLayer>& env_layer,
                                const SharedRef<EffectSceneLists>& lists) {
  // Each reference is replaced only when it differs. CreateStates makes its passes from the scene
  // lists held at that moment, so lists attached after Init get no passes, and the states already
  // made stay with the former ones.
  if (camera_.Get() != camera.Get()) camera_ = camera;
  if (frame_camera_.Get() != frame_camera.Get()) frame_camera_ = frame_camera;
  if (environment_layer_.Get() != env_layer.Get()) environment_layer_ = env_layer;
  if (scene_lists_.Get() != lists.Get()) scene_lists_ = lists;
}

void GlassPanelRenderer::Init(const String& folder) {
  QglContext* context = QglContext::Get();
  SharedRef<QglBufferAllocator> allocator;
  if (context != nullptr) context->GetDefaultAllocator(&allocator);
  // The meshes come first because CreatePrograms takes its vertex layouts from them.
  panel_meshes_.Build(allocator, kArcColumns, kBevelRows, kEdgeColumns);

  Array<ProfilePoint> profile;
  BuildBubbleProfile(&profile);
  // No point of this profile is marked, so all 19 stay. The result reaches from 0 to 1 in distance
  // from the axis and from -0.3 to 0.3 in height.
  NormalizeProfile(&profile, false, true);
  Array<Vector2> points;
  for (const ProfilePoint& p : profile) (void)points.PushBack(Vector2(p.x, p.y));
  // Entries 0 and 1 get the same shape, one for each bubble kind, since QueueBubbleKind uses the
  // kind as the mesh index. Entry 2 is the sphere built below.
  for (int32_t i = 0; i < 2; ++i) {
    BuildBubbleMesh(&bubble_meshes_[i], points.Data(), points.Count(), kBubbleColumns,
                    kProfileFlags);
  }
  Vector2 sphere[kSpherePoints];
  for (int32_t i = 0; i < kSpherePoints; ++i) {
    // Runs from pole to pole with both ends included: i = 0 gives the angle pi/2 and the point (0,
    // 1), i = 47 gives -pi/2 and (0, -1). Dividing by kSpherePoints instead would leave the lower
    // pole open.
    const float a = kPi / 2 - kPi * static_cast<float>(i) / (kSpherePoints - 1);
    sphere[i] = Vector2(std::cos(a), std::sin(a));
  }
  BuildBubbleMesh(&bubble_meshes_[2], sphere, kSpherePoints, kSphereColumns, kProfileFlags);

  CreatePrograms();
  CreateStates();
  // Ranges are widened before any preset is written, so that the values fit the ranges when they
  // are set. The simple opaque bubble's specular power of 200, for one, is exactly the widened
  // maximum.
  WidenRanges();
  psets_.SetFolder(folder, String("panel/psets"));
  color_chip_psets_.SetFolder(folder, String("panel/psets"));
  BuildPresets();
}

void GlassPanelRenderer::BuildPresets() {
  // The groups' presets are made in this build order, while the collection lists its keys in the
  // order of kPanelPresetKeys further down. The two orders are separate, but a key has to be in
  // both to be filled and selectable.
  const char* const* order = PanelPresetBuildOrder();
  const auto each_key = [order](auto* group, const auto& fill) {
    for (int32_t k = 0; k < kPanelPresetKeyCount; ++k) BuildPreset(group, order[k], fill);
  };
  const auto material = [](const MaterialPreset& p) {
    // The returned lambda refers to p after the outer one has finished. That holds because the
    // arguments are constants at namespace scope; a temporary preset passed here would dangle.
    return [&p](PsetsValues* set, const char*) { SetMaterial(set, p, true); };
  };
  const auto light = [](const LightPreset& p) {
    return [&p](PsetsValues* set, const char*) { SetLight(set, p); };
  };
  each_key(&material_bubble_glass_.group, material(kBubbleGlassPreset));
  each_key(&material_bubble_opaque_.group, [](PsetsValues* set, const char* key) {
    // Works on a copy, because the fresnel pair depends on the key while the other fields stay as
    // in the shared table.
    MaterialPreset p = kBubbleOpaquePreset;
    OpaqueBubbleFresnel(key, &p.fresnel_control, &p.fresnel_coeff);
    SetMaterial(set, p, true);
  });
  each_key(&material_bubble_opaque_simple_.group, material(kBubbleOpaqueSimplePreset));
  each_key(&material_panel_.group, material(kPanelPreset));
  each_key(&material_panel_opaque_.group, material(kPanelOpaquePreset));
  each_key(&light_bubble_.group, light(kBubbleLightPreset));
  each_key(&light_panel_.group, light(kPanelLightPreset));
  each_key(&shadow_bubble_.group, [](PsetsValues* set, const char*) { SetShadow(set); });
  each_key(&touch_wave_panel_.group, [](PsetsValues* set, const char*) { SetTouchWave(set); });

  // The colour chips keep their declared second reflection.
  BuildPreset(&material_color_chip_.group, kColorChipPreset,
              [](PsetsValues* set, const char*) { SetMaterial(set, kPanelOpaquePreset, false); });
  BuildPreset(&light_color_chip_.group, kColorChipPreset,
              [](PsetsValues* set, const char*) { SetLight(set, kPanelLightPreset); });

  // Presets are added and applied only now that each group holds its values for each key, so the
  // start preset finds something to apply.
  for (const char* key : kPanelPresetKeys) psets_.AddPreset(String(key));
  psets_.ApplyPreset(String(kPanelStartPreset));
  color_chip_psets_.AddPreset(String(kColorChipPreset));
  color_chip_psets_.ApplyPreset(String(kColorChipPreset));
}

void GlassPanelRenderer::WidenRanges() {
  for (PsetsBoundPair<PointLightSphereGroup>* light :
       {&light_bubble_, &light_panel_, &light_color_chip_}) {
    // The default set and the live values each carry their own range, so both need widening. With
    // only one changed, a distance such as the panel light's 1582.03125 would meet different
    // limits in the stored preset and in the values used for drawing.
    light->group.GetDefaultValues()->distance.SetRange(kLightDistanceMin, kLightDistanceMax);
    light->values.distance.SetRange(kLightDistanceMin, kLightDistanceMax);
  }
  for (PsetsBoundPair<MaterialGroup>* material :
       {&material_bubble_opaque_, &material_bubble_opaque_simple_}) {
    material->group.GetDefaultValues()->specular_power.SetRange(kSpecularPowerMin,
                                                                kSpecularPowerMax);
    material->values.specular_power.SetRange(kSpecularPowerMin, kSpecularPowerMax);
  }
}

void GlassPanelRenderer::CreatePrograms() {
  QglContext* context = QglContext::Get();
  if (programs_ == nullptr || context == nullptr) return;
  PanelProgramSet& s = *programs_;
  // One layout stands for several meshes. The border programs also draw the edge meshes, so
  // corners and edges have to share a layout, and the bubble programs draw all three bubble
  // meshes, which BuildBubbleMesh builds over the same layout kind and slot.
  const SharedRef<QglVertexLayout>& panel = panel_meshes_.corners[0].layout;
  const SharedRef<QglVertexLayout>& top = panel_meshes_.top.layout;
  const SharedRef<QglVertexLayout>& bubble = bubble_meshes_[0].mesh.layout;
  SharedRef<QglVertexLayout> quad;
  // The shadow has no mesh in this renderer to borrow a layout from, so its layout comes from the
  // context's cache.
  QglVertexLayout::Lookup(&quad, context->LayoutCache(), 2, 0);
  CreateProgramPairDefault(&s.panel_glass_border.instance, context, panel);
  CreateProgramPairDefault(&s.panel_glass_top.instance, context, top);
  s.panel_glass.instance.CreateDefault(context);
  CreateProgramPairDefault(&s.panel_opaque_border.instance, context, panel);
  CreateProgramPairDefault(&s.panel_opaque_top.instance, context, top);
  s.panel_opaque.instance.CreateDefault(context);
  CreateProgramPairDefault(&s.panel_glass_border_glowing.instance, context, panel);
  s.panel_glass_glowing.instance.CreateDefault(context);
  CreateProgramPairDefault(&s.panel_opaque_wave_border.instance, context, panel);
  CreateProgramPairDefault(&s.panel_opaque_wave_top.instance, context, top);
  s.panel_opaque_wave.instance.CreateDefault(context);
  CreateProgramPairDefault(&s.bubble_glass_vp.instance, context, bubble);
  s.bubble_glass_fp.instance.CreateDefault(context);
  CreateProgramPairDefault(&s.bubble_image_vp.instance, context, bubble);
  s.bubble_image_fp.instance.CreateDefault(context);
  CreateProgramPairDefault(&s.bubble_opaque_vp.instance, context, bubble);
  s.bubble_opaque_fp.instance.CreateDefault(context);
  CreateProgramPairDefault(&s.bubble_opaque_simple_vp.instance, context, bubble);
  s.bubble_opaque_simple_fp.instance.CreateDefault(context);
  CreateProgramPairDefault(&s.bubble_shadow_vp.instance, context, quad);
  s.bubble_shadow_fp.instance.CreateDefault(context);
}

void GlassPanelRenderer::CreateStates() {
  // Without programs or scene lists the four states stay null, and the queueing methods then drop
  // panels, and bubbles that name no pass of their own.
  if (programs_ == nullptr || !scene_lists_) return;
  EffectSceneLists& lists = *scene_lists_;
  solid_panel_state_ = lists.CreateState(String("m_rs_solid_3x3_panel"), kPanelOrder,
                                         kRenderStateBracketScene, kStateBufferBytes);
  bubble_opaque_state_ = lists.CreateState(String("m_rs_bubble_opaque"), kBubbleOpaqueOrder,
                                           kRenderStateBracketScene, kStateBufferBytes);
  bubble_glass_state_ = lists.CreateState(String("m_rs_bubble_glass"), kBubbleGlassOrder,
                                          kRenderStateBracketScene, kStateBufferBytes);
  panel_debug_state_ =
      lists.CreateState(String("m_rs_panel_debug"), kDebugOrder, kRenderStateKeepCalls, kStateBufferBytes);
  for (RenderState* state :
       {solid_panel_state_, bubble_opaque_state_, bubble_glass_state_, panel_debug_state_}) {
    if (state != nullptr) state->mode = EffectSceneLists::kParked;
  }
  // The debug state is created to keep its calls, so its one call is queued here once. The panel
  // and bubble states are filled through QueuePanel and QueueBubble instead.
  if (panel_debug_state_ != nullptr) {
    (void)panel_debug_state_->QueueCall(0, 0, &GlassPanelRenderer::DrawDebug, this);
  }
}

void GlassPanelRenderer::Update() {
  const QglContext* context = QglContext::Get();
  // Without a context the step is 0, so both collections are still updated but no time passes for
  // them.
  const float dt = context != nullptr ? context->GetFrameDelta() : 0.0f;
  psets_.Update(dt);
  color_chip_psets_.Update(dt);
}

// ---- Queueing

bool GlassPanelRenderer::OpenGroup(RenderState* state, uint32_t begin_key) {
  // True means that the group has no begin call in this state yet and the caller has to queue one
  // under this key, since nothing is recorded here. The scan covers the state's whole list for
  // each queued instance, so its cost grows with the number of calls.
  for (const RenderStateEntry& entry : state->entries) {
    if (entry.key1 == begin_key) return false;
  }
  return true;
}

void GlassPanelRenderer::DrawPanel(PanelInstanceRecord* record, bool lit, int32_t pass_flags) {
  if (record == nullptr) return;
  PanelDrawRecord draw;
  CopyPlacement(*record, &draw);
  draw.border[0] = record->pair[0];
  draw.border[1] = record->pair[1];
  draw.roundness[0] = record->vector3.x;
  draw.roundness[1] = record->vector3.y;
  // The record's fields have different meanings for the two shapes. Here bubble_params holds the
  // glow angle in x and the glow powers in z and w, whereas DrawBubble passes the same field on
  // whole as a light position.
  draw.glow_angle = record->bubble_params.x;
  draw.glow_amount = record->PanelGlowAmount();
  draw.glow_powers[0] = record->bubble_params.z;
  draw.glow_powers[1] = record->bubble_params.w;
  draw.no_x_side_rims = (record->flags & PanelInstanceRecord::kFlagNoXSideRims) != 0 ? 1 : 0;
  draw.no_y_side_rims = (record->flags & PanelInstanceRecord::kFlagNoYSideRims) != 0 ? 1 : 0;
  // lit picks program kind 1 over 0, and pass_flags goes on as the material kind. MaterialFor and
  // LightFor answer a number they don't list with the panel's own values.
  QueuePanel(draw, lit ? 1u : 0u, static_cast<uint32_t>(pass_flags));
}

void GlassPanelRenderer::QueuePanel(const PanelDrawRecord& record, uint32_t program_kind,
                                    uint32_t material_kind) {
  RenderState* state = solid_panel_state_;
  if (state == nullptr || !state->AcceptsCalls()) return;
  // Translucency is part of the key, so opaque and translucent panels form separate groups and
  // blending can be set once per group.
  const bool translucent = IsTranslucent(record.color.w);
  const uint32_t rim_begin =
      PanelCallKey(translucent, 0, program_kind, kPanelOrderBegin, material_kind);
  // The four bracket calls are queued together, so the border's begin key stands for all of them.
  // The end calls enter the list before the first instance, which means that their keys, not the
  // order of queueing, have to place them last. Three panels of one group make 4 + 3 * 2 = 10
  // calls.
  if (OpenGroup(state, rim_begin)) {
    // Bit 1 of the mode says translucent and bit 0 says top pass: an opaque border gets 0 and a
    // translucent top gets 3. BeginPanelPass takes the two bits apart again.
    const uint32_t mode = translucent ? 2u : 0u;
    (void)state->QueueInstanceCall(rim_begin, 0, &GlassPanelRenderer::BeginPanelPass, this,
                                   program_kind, material_kind, mode);
    (void)state->QueueInstanceCall(
        PanelCallKey(translucent, 0, program_kind, kPanelOrderEnd, material_kind), 0,
        &GlassPanelRenderer::EndPanelPass, this, program_kind, uint8_t{0});
    (void)state->QueueInstanceCall(
        PanelCallKey(translucent, 1, program_kind, kPanelOrderBegin, material_kind), 0,
        &GlassPanelRenderer::BeginPanelPass, this, program_kind, material_kind, mode | 1u);
    (void)state->QueueInstanceCall(
        PanelCallKey(translucent, 1, program_kind, kPanelOrderEnd, material_kind), 0,
        &GlassPanelRenderer::EndPanelPass, this, program_kind, uint8_t{1});
  }
  // Each panel is queued twice, as pass 0 for its corners and edges and pass 1 for its centre, so
  // that the border program stays bound for all borders of the group before the top program takes
  // over.
  for (uint8_t pass = 0; pass < 2; ++pass) {
    (void)state->QueueInstanceCall(
        PanelCallKey(translucent, pass, program_kind, kPanelOrderInstance, material_kind), 0,
        &GlassPanelRenderer::DrawSolid3x3Panel, this, program_kind, record, pass);
  }
}

void GlassPanelRenderer::DrawBubble(PanelInstanceRecord* record, uint32_t variant,
                                    RenderState* pass) {
  // A variant above 1 is turned away before anything is written, so the record's kind changes only
  // when its bubble goes on to queueing.
  if (record == nullptr || variant > 1) return;
  record->kind = static_cast<uint8_t>(variant);
  BubbleDrawRecord draw;
  CopyPlacement(*record, &draw);
  // The record's flags are masked with the draw record's constants, so both types have to use the
  // same bits for these two overrides, and the bits have to fit into eight.
  draw.overrides = static_cast<uint8_t>(
      record->flags & (BubbleDrawRecord::kOverrideRefraction | BubbleDrawRecord::kOverrideLightPos));
  draw.refraction_coeff = record->vector1.x;
  draw.refraction_amount = record->vector1.y;
  draw.fill = record->vector1.z;
  draw.light_pos = record->bubble_params;
  draw.back_color[0] = record->vector3.x;
  draw.back_color[1] = record->vector3.y;
  draw.back_color[2] = record->vector3.z;
  QueueBubbleKind(&draw, variant, pass);
}

void GlassPanelRenderer::QueueBubbleKind(BubbleDrawRecord* record, uint32_t kind,
                                         RenderState* target) {
  if (kind > 1) return;
  // The kind settles mesh, program and material together, which keeps the three in step. It is 0
  // or 1 here, so the mesh index is in range.
  record->mesh_index = static_cast<uint8_t>(kind);
  // A caller may name its own pass; null means the opaque bubble pass of this renderer.
  RenderState* state = target != nullptr ? target : bubble_opaque_state_;
  if (kind == 0) {
    QueueBubble(*record, PanelProgramSet::kOpaqueBubble, kBubbleOpaque, state);
  } else {
    QueueBubble(*record, PanelProgramSet::kOpaqueSimpleBubble, kBubbleOpaqueSimple, state);
  }
}

void GlassPanelRenderer::QueueBubble(const BubbleDrawRecord& record, uint32_t program_kind,
                                     uint32_t material_kind, RenderState* state) {
  // A renderer without programs has no passes of its own and draws into
  // no one else's either.
  if (programs_ == nullptr || state == nullptr || !state->AcceptsCalls()) return;
  const bool translucent = IsTranslucent(record.color.w);
  // A bubble needs one program pass where a panel needs two, so a group has a single begin and end
  // pair and one call per instance.
  const uint32_t begin = BubbleCallKey(translucent, program_kind, kPanelOrderBegin, material_kind);
  // The check looks only at the state being filled. The same kind of bubble queued into two passes
  // therefore gets its own brackets in each, as it must, since one pass can't rely on programs
  // bound in another.
  if (OpenGroup(state, begin)) {
    (void)state->QueueInstanceCall(begin, 0, &GlassPanelRenderer::BeginBubblePass, this,
                                   program_kind, material_kind,
                                   static_cast<uint8_t>(translucent ? 1 : 0));
    (void)state->QueueInstanceCall(
        BubbleCallKey(translucent, program_kind, kPanelOrderEnd, material_kind), 0,
        &GlassPanelRenderer::EndBubblePass, this, program_kind);
  }
  (void)state->QueueInstanceCall(
      BubbleCallKey(translucent, program_kind, kPanelOrderInstance, material_kind), 0,
      &GlassPanelRenderer::DrawRevolutionPanel, this, program_kind, record);
}

// ---- Values

MaterialValues* GlassPanelRenderer::MaterialFor(uint32_t material_kind) {
  // Never null, because unlisted kinds fall to the panel material; the begin calls dereference the
  // result untested. The pointer is to the live values, so a pass uses what they hold when it is
  // replayed, not when the instance was queued.
  switch (material_kind) {
    case kBubbleGlass: return &material_bubble_glass_.values;
    case kBubbleOpaque: return &material_bubble_opaque_.values;
    case kBubbleOpaqueSimple: return &material_bubble_opaque_simple_.values;
    case kPanelOpaque: return &material_panel_opaque_.values;
    case kColorChip: return &material_color_chip_.values;
    default: return &material_panel_.values;
  }
}

PointLightSphereValues* GlassPanelRenderer::LightFor(uint32_t material_kind) {
  // The three bubble materials share one light, and both panel materials share the panel light
  // through the default case. DrawRevolutionPanel relies on the former when it puts the light
  // position back.
  switch (material_kind) {
    case kBubbleGlass:
    case kBubbleOpaque:
    case kBubbleOpaqueSimple:
    case kBubble: return &light_bubble_.values;
    case kColorChip: return &light_color_chip_.values;
    default: return &light_panel_.values;
  }
}

TextureSource GlassPanelRenderer::DefaultTexture() const {
  TextureSource source;
  // Without a context the source is returned with its texture unset.
  if (const QglContext* context = QglContext::Get(); context != nullptr) {
    source.texture = context->WhiteTexture();
  }
  return source;
}

GlassPanelRenderer::LayerTextures GlassPanelRenderer::GetLayerTextures() {
  LayerTextures t;
  // All three slots start with the default texture, so a missing layer leaves none of them out.
  // The refraction texture is fetched into a reference of its own, because a null result must not
  // replace the default background.
  t.environment = t.background = t.color_map = DefaultTexture();
  if (environment_layer_) {
    environment_layer_->GetEnvironmentTexture(&t.environment);
    SharedRef<QglTexture> refraction;
    environment_layer_->GetRefractionTexture(&refraction);
    if (refraction) t.background.texture = refraction;
  }
  return t;
}

GlassPanelRenderer::CameraValues GlassPanelRenderer::GetCameraValues() const {
  // Without a camera the matrices are identity and the eye sits at the origin, so the begin calls
  // need no camera test.
  CameraValues c{Matrix4::Identity(), Vector4(0, 0, 0, 1), Matrix4::Identity()};
  if (camera_) {
    c.mvp = camera_->ViewProjection();
    c.eye = camera_->EyePosition();
    c.view = camera_->View();
  }
  return c;
}

template <typename FragmentParams>
void GlassPanelRenderer::SetGroupFragmentValues(FragmentParams* f,
                                                const MaterialValues& material) {
  // The colour map set here is the default one. Both draw methods replace it for each instance,
  // while the environment, background and specular factor hold for the whole group.
  const LayerTextures textures = GetLayerTextures();
  const float s = material.specular_coeff.Value();
  const Vector4 specular(s, s, s, s);
  f->SetEnvMapDetail(textures.environment);
  f->SetColorMap(textures.color_map);
  f->SetBackground(textures.background);
  f->SetSpecularFactor(specular);
}

Vector2 GlassPanelRenderer::BackgroundRatio() {
  if (!environment_layer_) return Vector2(1, 1);
  SharedRef<QglTexture> background;
  environment_layer_->GetRefractionTexture(&background);
  // Measures the texture that GetLayerTextures uses as background. The ratio is height over width:
  // 1920 by 1080 gives (0.5625, 1). The width test keeps a texture without size from dividing by
  // zero, and the fallback (1, 1) is the ratio of a square.
  if (!background || background->GetWidth() <= 0) return Vector2(1, 1);
  return Vector2(static_cast<float>(background->GetHeight()) /
                     static_cast<float>(background->GetWidth()),
                 1);
}

// ---- Passes

void GlassPanelRenderer::SetPassState(uint32_t program_kind, bool translucent) {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  context->SetCullMode(kCullBack);
  context->SetColorMask(1, 1, 1, 1);
  // Both branches set the capability outright, because the previous pass may have left it either
  // way.
  if (program_kind == kDepthlessKind) {
    context->Disable(kCapDepthTest);
  } else {
    context->Enable(kCapDepthTest);
  }
  context->SetDepthFunc(kLessOrEqual, kPassBothFaces);
  context->SetDepthWrite(1, kPassBothFaces);
  // A group blends only when its key says translucent and it isn't the glass bubble kind. The
  // other branch has to turn blending off, or an opaque group would inherit it from a translucent
  // one drawn before.
  if (program_kind != kUnblendedKind && translucent) {
    context->SetBlendFactors(4, 5, 1, 0);
    context->SetBlendEquation(1, 1);
    context->Enable(kCapBlend);
  } else {
    context->Disable(kCapBlend);
  }
}

void GlassPanelRenderer::BeginPanelPass(const uint32_t& program_kind,
                                        const uint32_t& material_kind, const uint32_t& mode) {
  SetPassState(program_kind, (mode & 2u) != 0);
  if (programs_ == nullptr) return;
  const PanelLook look = programs_->PanelLookAt(static_cast<int32_t>(program_kind));
  // Border and top have separate vertex programs but one fragment program, so the fragment values
  // are set and the program bound in both passes. EndPanelPass has to pick the same pair by the
  // same kind and pass.
  const auto& vertex = (mode & 1u) != 0 ? look.top : look.border;
  if (vertex.params == nullptr || look.fragment.params == nullptr) return;
  const MaterialValues& material = *MaterialFor(material_kind);
  const PointLightSphereValues& light = *LightFor(material_kind);
  PanelVertexParams& v = *vertex.params;
  const CameraValues cam = GetCameraValues();
  const Matrix4 material_pack = PackMaterial(material);
  const Matrix4 light_colors = PackLightColors(light);
  const Matrix4 light_pack = light.PackLight();
  const float world_scale = 1.0f;
  const Vector2 ratio = BackgroundRatio();
  v.SetMVP(cam.mvp);
  v.SetWorldScaleHack(world_scale);
  v.SetEyePos(cam.eye);
  v.SetMaterialPack(material_pack);
  v.SetPointLightPack2(light_colors);
  v.SetPointLightPack1(light_pack);
  v.SetBackgroundRatio(ratio);
  v.SetView(cam.view);
  vertex.instance->Bind();
  PanelFragmentParams& f = *look.fragment.params;
  SetGroupFragmentValues(&f, material);
  f.SetGlowColor(kGlowColor);
  look.fragment.instance->Bind();
}

void GlassPanelRenderer::DrawSolid3x3Panel(const uint32_t& program_kind,
                                           const PanelDrawRecord& record, const uint8_t& pass) {
  if (programs_ == nullptr) return;
  // Runs after BeginPanelPass has bound the programs, and sets only this panel's values. The size
  // test below is a negated comparison so that it turns a NaN away along with zero and negative
  // sizes.
  const float w = record.size.x;
  const float h = record.size.y;
  // A panel without extent covers nothing, and its reciprocal size would
  // be infinite.
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  const PanelLook look = programs_->PanelLookAt(static_cast<int32_t>(program_kind));
  const auto& vertex = pass != 0 ? look.top : look.border;
  if (vertex.params == nullptr || look.fragment.params == nullptr) return;
  PanelVertexParams& v = *vertex.params;
  // Carries the size and its reciprocals: 200 by 100 gives (200, 100, 0.005, 0.01).
  const Vector4 size(w, h, 1.0f / w, 1.0f / h);
  const Vector2 roundness(record.roundness[0], record.roundness[1]);
  // Each border is held to half the panel so that opposite borders can't overlap: a panel 30 wide
  // with a border of 20 gets 15 on either side, and they meet in the middle. The third component
  // is the panel's size in z.
  const Vector4 border(std::min(w / 2, record.border[0]), std::min(h / 2, record.border[1]),
                       record.size.z, 0);
  const Matrix4 transform = Placement(record.position, record.rotation);
  v.SetSize(size);
  v.SetRoundness(roundness);
  v.SetBorderSize(border);
  v.SetTransform(transform);
  // Set for panels without glow as well, because the programs would otherwise keep the glow of the
  // panel drawn before.
  Vector4 glow(0, 0, 1, 0);
  Vector2 glow_pow(1, 1);
  if (record.glow_amount > 0.0f) {
    glow = Vector4(std::cos(record.glow_angle), std::sin(record.glow_angle), record.glow_amount, 0);
    glow_pow = Vector2(record.glow_powers[0], record.glow_powers[1]);
  }
  v.SetBorderGlow(glow);
  v.SetBorderPow(glow_pow);
  PanelFragmentParams& f = *look.fragment.params;
  const TextureSource color_map =
      record.texture.IsEmpty() ? DefaultTexture() : record.texture.Source();
  const Vector4 color = record.color;
  f.SetColorMap(color_map);
  f.SetColor(color);
  QglContext* context = QglContext::Get();
  // The top pass draws the centre and nothing else; the rest of the method belongs to the border
  // pass.
  if (pass != 0) {
    panel_meshes_.top.Draw(context);
    return;
  }
  // A corner joins an x side to a y side, so corners are drawn only when both pairs of rims are.
  // Dropping the y rims leaves out edges 0 and 2, dropping the x rims leaves out edges 1 and 3,
  // and with both dropped only the centre remains.
  if (record.no_x_side_rims == 0 && record.no_y_side_rims == 0) {
    for (const GridMesh& corner : panel_meshes_.corners) corner.Draw(context);
  }
  if (record.no_y_side_rims == 0) {
    panel_meshes_.edges[0].Draw(context);
    panel_meshes_.edges[2].Draw(context);
  }
  if (record.no_x_side_rims == 0) {
    panel_meshes_.edges[1].Draw(context);
    panel_meshes_.edges[3].Draw(context);
  }
}

void GlassPanelRenderer::EndPanelPass(const uint32_t& program_kind, const uint8_t& pass) {
  if (programs_ == nullptr) return;
  const PanelLook look = programs_->PanelLookAt(static_cast<int32_t>(program_kind));
  const auto& vertex = pass != 0 ? look.top : look.border;
  if (vertex.instance == nullptr || look.fragment.instance == nullptr) return;
  // Unbinds in the reverse order of BeginPanelPass, fragment program first.
  look.fragment.instance->Unbind();
  vertex.instance->Unbind();
}

void GlassPanelRenderer::BeginBubblePass(const uint32_t& program_kind,
                                         const uint32_t& material_kind,
                                         const uint8_t& translucent) {
  SetPassState(program_kind, translucent != 0);
  if (programs_ == nullptr) return;
  const BubbleLook look = programs_->BubbleLookAt(static_cast<int32_t>(program_kind));
  if (look.vertex.params == nullptr || look.fragment.params == nullptr) return;
  const MaterialValues& material = *MaterialFor(material_kind);
  const PointLightSphereValues& light = *LightFor(material_kind);
  const ShadowValues& shadow = shadow_bubble_.values;
  BubbleVertexParams& v = *look.vertex.params;
  const CameraValues cam = GetCameraValues();
  const Matrix4 material_pack = PackMaterial(material);
  const Vector4 a = light.ambient_color.Value();
  const Vector4 d = light.diffuse_color.Value();
  // Only the three colour components come from the light's values; the fourth is fixed at 1.
  const Vector4 ambient(a.x, a.y, a.z, 1);
  const Vector4 diffuse(d.x, d.y, d.z, 1);
  const Vector4 light_pos = LightPosition(light);
  const Vector2 ratio = BackgroundRatio();
  // Passed as a start and a reciprocal length, so that a height can be turned into a share of the
  // range by one subtraction and one product. The preset's 0.287331 and 0.802326 give about
  // (0.287, 1.94).
  const float begin = shadow.back_color_begin.Value();
  const Vector2 back_range(begin, InverseSpan(begin, shadow.back_color_end.Value()));
  v.SetMVP(cam.mvp);
  v.SetEyePos(cam.eye);
  v.SetMaterialPack(material_pack);
  v.SetAmbientColor(ambient);
  v.SetDiffuseColor(diffuse);
  v.SetLightPos(light_pos);
  v.SetBackgroundRatio(ratio);
  v.SetView(cam.view);
  v.SetBackColorZRange(back_range);
  look.vertex.instance->Bind();
  BubbleFragmentParams& f = *look.fragment.params;
  SetGroupFragmentValues(&f, material);
  look.fragment.instance->Bind();
}

void GlassPanelRenderer::DrawRevolutionPanel(const uint32_t& program_kind,
                                             const BubbleDrawRecord& record) {
  if (programs_ == nullptr) return;
  const Vector4 size = record.size;
  // No extent on any axis leaves nothing to draw and no inverse transform.
  if (size.x == 0.0f || size.y == 0.0f || size.z == 0.0f) return;
  const BubbleLook look = programs_->BubbleLookAt(static_cast<int32_t>(program_kind));
  if (look.vertex.params == nullptr || look.fragment.params == nullptr) return;
  // An index beyond the three meshes falls back to the first, so a bad record can't read past the
  // array.
  const BubbleMesh& mesh = bubble_meshes_[record.mesh_index < 3 ? record.mesh_index : 0];
  BubbleVertexParams& v = *look.vertex.params;
  const Matrix4 t = Placement(record.position, record.rotation);
  // The meshes reach 1 from their axis and so measure 2 across, which is why the size is halved: a
  // size of 100 scales by 50 and spans 100. The scale is applied first, in the bubble's own axes,
  // then the placement.
  const Matrix4 transform = Matrix4::Multiply(t, ScaleMatrix(size.x / 2, size.y / 2, size.z / 2));
  // The inverse of placement times scale is the inverse scale times the inverse placement, which
  // needs no general matrix inversion as long as the placement is rigid. The transpose keeps
  // normals perpendicular to the surface when the three sizes differ. A size of 4 scales by 2, and
  // its inverse here is 0.5.
  const Matrix4 inverse_transpose = Matrix4::Transpose(Matrix4::Multiply(
      ScaleMatrix(2 / size.x, 2 / size.y, 2 / size.z), Matrix4::InverseRigid(t)));
  // The mesh's lowest height and the reciprocal of its height range: (-0.3, 1.667) for the bubble
  // profile and (-1, 0.5) for the sphere.
  const Vector2 height(mesh.lowest, InverseSpan(mesh.lowest, mesh.highest));
  v.SetTransform(transform);
  v.SetTransformInverseTranspose(inverse_transpose);
  v.SetHeight(height);
  const MaterialValues& opaque = material_bubble_opaque_.values;
  const bool refraction = (record.overrides & BubbleDrawRecord::kOverrideRefraction) != 0;
  const bool light_pos = (record.overrides & BubbleDrawRecord::kOverrideLightPos) != 0;
  if (refraction) {
    const Matrix4 pack = PackMaterial(opaque, record.refraction_coeff, record.refraction_amount);
    v.SetMaterialPack(pack);
  }
  if (light_pos) v.SetLightPos(record.light_pos);
  BubbleFragmentParams& f = *look.fragment.params;
  // An instance without its own texture takes the default one rather than
  // whatever the previous instance left bound.
  const TextureSource color_map =
      record.texture.IsEmpty() ? DefaultTexture() : record.texture.Source();
  const float alpha = record.color.w;
  const Vector4 back(record.back_color[0], record.back_color[1], record.back_color[2], 1);
  f.SetColorMap(color_map);
  f.SetAlpha(alpha);
  f.SetBackColor(back);
  // Clamps to the range 0 to 1. A NaN fails both comparisons and comes out as 1, a full bubble.
  const float fill = record.fill < 0.0f ? 0.0f : (record.fill < 1.0f ? record.fill : 1.0f);
  // A grid of 19 rows has 18 strips between them. The cast rounds down, so a fill of 0.5 draws 9
  // strips and 0.99 draws 17; only a fill of 1 draws them all.
  const auto strips = static_cast<int32_t>(fill * static_cast<float>(mesh.mesh.rows - 1));
  // A fill too small for one strip skips the draw but doesn't return, because the light position
  // may already have been replaced and has to be put back below.
  if (!mesh.mesh.IsEmpty() && strips > 0) mesh.mesh.DrawRows(QglContext::Get(), strips);
  if (refraction) {
    const Matrix4 pack = PackMaterial(opaque);
    v.SetMaterialPack(pack);
  }
  // The light position belongs to the group and was set once by BeginBubblePass, so the next
  // bubble without an override would otherwise be lit from this one's position.
  if (light_pos) {
    const Vector4 stored = LightPosition(light_bubble_.values);
    v.SetLightPos(stored);
  }
}

void GlassPanelRenderer::EndBubblePass(const uint32_t& program_kind) {
  if (programs_ == nullptr) return;
  const BubbleLook look = programs_->BubbleLookAt(static_cast<int32_t>(program_kind));
  // Tests the instances rather than the parameters, since unbinding is all that happens here, in
  // the reverse order of BeginBubblePass.
  if (look.vertex.instance == nullptr || look.fragment.instance == nullptr) return;
  look.fragment.instance->Unbind();
  look.vertex.instance->Unbind();
}

void InstallGlassPanelRenderer() {
  // Reads the current factories, replaces just the panel entry and writes them back, so the other
  // renderers' factories stay as they were. It affects only panel renderers made through the
  // factories afterwards.
  EffectRendererFactories factories = GetEffectRendererFactories();
  factories.panel = &MakeGlassPanelRenderer;
  SetEffectRendererFactories(factories);
}

}  // namespace qel
