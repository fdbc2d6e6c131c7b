/*
 * Sets up the parameter values of the page-turn effect first and its GPU resources after them. The
 * constructor binds the four groups, widens the light ranges, stores and applies the preset, and
 * stops there when program_set_ is null. Otherwise the programs, the corner image and the
 * corner-distance texture follow. program_set_ is owned from construction on, and Frame tests it
 * before touching any program. Update and Frame work on separate state, so neither depends on the
 * other having run.
 */
#include "framework/effects/page_turn/page_turn_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/effects/params/objects/effect_textures.h"
#include "framework/effects/params/psets/psets_preset_rows.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace {

constexpr const char* kPresetKey = "default";
constexpr uint32_t kPageLayoutKind = 0;
constexpr uint32_t kPageLayoutVariant = 1;

// A row holds the name of a value, the number of its components and the components themselves:
// "color" has 4, "diffuse_coeff" has 1. The name must match a value of the group the table is
// written to.
constexpr PsetsPresetRow kMaterialPreset[] = {
    {"color", 4, {1, 1, 1, 1}},
    {"diffuse_coeff", 1, {0.892857f}},
    {"specular_coeff", 1, {1.066221f}},
    {"specular_power", 1, {16.742855f}},
    {"fresnel_front", 1, {0.080356f}},
    {"fresnel_control", 1, {0.801524f}},
    {"fresnel_coeff", 1, {0.287673f}},
    {"refraction_coeff", 1, {3.048937f}},
    {"refraction_amount", 1, {0.383927f}},
    {"second_reflection", 1, {0.11439f}},
};

// The distance here lies far above 40, the upper limit the light groups come with, so this table
// needs the wider range set in the constructor.
constexpr PsetsPresetRow kPageLightPreset[] = {
    {"theta_phi", 2, {1.318346f, 0.560998f}},
    {"distance", 1, {2234.0393f}},
    {"attn", 3, {1, 0, 0}},
    {"ambient_color", 3, {0.2f, 0.2f, 0.2f}},
    {"diffuse_color", 3, {1, 1, 1}},
    {"fade", 1, {1}},
};

// The names are the same as in the page light's table, because both lights use the same kind of
// group; the angles and the distance differ.
constexpr PsetsPresetRow kShadowLightPreset[] = {
    {"theta_phi", 2, {1.570796f, 0.168299f}},
    {"distance", 1, {770.0803f}},
    {"attn", 3, {1, 0, 0}},
    {"ambient_color", 3, {0.2f, 0.2f, 0.2f}},
    {"diffuse_color", 3, {1, 1, 1}},
    {"fade", 1, {1}},
};

constexpr PsetsPresetRow kTurnPagePreset[] = {
    {"top_scale", 1, {0.232332f}},
    {"top_curl", 1, {0.607142f}},
    {"back_opacity", 1, {0.080356f}},
    {"bottom_scale", 1, {0.008928f}},
    {"shadow", 1, {250}},
    {"shadow_level", 1, {0.303571f}},
    {"normal_scale_z", 1, {3.303571f}},
    {"squeeze_z", 1, {1}},
    {"empty_shadow", 1, {16.211538f}},
    {"empty_shadow_level", 1, {0.482142f}},
    {"empty_corner_shadow", 1, {0.15f}},
    {"empty_color", 3, {1, 1, 1}},
    {"empty_shadow_color", 3, {0.375f, 0.401785f, 0.419642f}},
    {"occluder_shadow_sharpness", 1, {0.033735f}},
    {"occluder_shadow_level", 1, {0.723214f}},
    {"occluder_shadow_color", 4, {1, 1, 1, 1}},
};

// A renderer without a program set says so and draws nothing.
PageTurnProgramSet* NewProgramSet() {
  // Detach hands the object over as a plain pointer, which the renderer adopts and its destructor
  // deletes. Null carries a failed allocation on to the constructor.
  GlobalPtr<PageTurnProgramSet> made = MakeGlobal<PageTurnProgramSet>();
  return made ? made.Detach() : nullptr;
}

}  // namespace

PageTurnRenderer::PageTurnRenderer(const String& folder, const String& world_folder)
    : PageTurnRenderer(folder, world_folder, NewProgramSet()) {}

PageTurnRenderer::PageTurnRenderer(const String& folder, const String& world_folder,
                                   PageTurnProgramSet* program_set)
    : program_set_(program_set),
      psets_(String("PageTurnRenderer")),
      material_group_(String()),
      material_(true),
      light_group_(String()),
      light_(true),
      shadow_light_group_(String("for_shadow")),
      shadow_light_(true),
      turn_page_group_(String()),
      turn_page_(true) {
  // The group works on the bound values by address, so both are members and live as long as the
  // renderer. All four groups are bound and added before BuildPresets, which needs them in place.
  material_group_.Bind(&material_);
  psets_.AddGroup(&material_group_);
  light_group_.Bind(&light_);
  psets_.AddGroup(&light_group_);
  shadow_light_group_.Bind(&shadow_light_);
  psets_.AddGroup(&shadow_light_group_);
  turn_page_group_.Bind(&turn_page_);
  psets_.AddGroup(&turn_page_group_);

  if (program_set_ == nullptr) {
    tovKernelPrintf("[ERROR]%s\n", "PageTurnRenderer: no memory for the program set");
  } else {
    exp_minus_.Build(kExpMinusWidth, kExpMinusRange);
  }
  // Each light keeps two sets of values, the group's own and the bound one, and both need the
  // wider range. It is set before BuildPresets so that the preset distances 2234.0393 and 770.0803
  // fall inside it.
  for (PointLightSphereGroup* group : {&light_group_, &shadow_light_group_}) {
    group->GetDefaultValues()->distance.SetRange(0.0f, kLightDistanceMax);
  }
  light_.distance.SetRange(0.0f, kLightDistanceMax);
  shadow_light_.distance.SetRange(0.0f, kLightDistanceMax);
  psets_.SetFolder(folder, String("page_turn/psets"));
  BuildPresets();
  // From here on everything needs the program set; CreatePrograms dereferences it without a test.
  if (program_set_ == nullptr) return;

  CreatePrograms();
  corner_path_ = CornerImagePath(world_folder);
  // Without a folder of its own the path names no device, so no file of the
  // unit: nothing is opened (a host file of that name is not the unit's),
  // and the texture stays empty as for a missing file.
  const bool on_a_device = corner_path_.Find(":") >= 0;
  LoadEffectTextureFile(&corner_texture_, on_a_device ? corner_path_ : String(), false);
  BuildCornerDistanceTexture(&corner_distance_texture_);
  // The texture is null when there is no context or its creation failed.
  if (corner_distance_texture_.texture) {
    corner_distance_texture_.texture->SetWrapU(kEffectWrapClamp);
    corner_distance_texture_.texture->SetWrapV(kEffectWrapClamp);
  }
}

PageTurnRenderer::~PageTurnRenderer() {
  delete program_set_;
  program_set_ = nullptr;
  ReleaseEffectTexture(&corner_distance_texture_);
  ReleaseEffectTexture(&corner_texture_);
}

void PageTurnRenderer::BuildPresets() {
  const struct {
    PsetsGroup* group;
    std::span<const PsetsPresetRow> rows;
  } groups[] = {{&material_group_, kMaterialPreset},
                {&light_group_, kPageLightPreset},
                {&shadow_light_group_, kShadowLightPreset},
                {&turn_page_group_, kTurnPagePreset}};
  for (const auto& g : groups) {
    // The rows go into the group's working set first, and the next line stores that set under the
    // preset's name, so the order of the two matters.
    WritePresetRows(g.group->GetDefaultValues(), g.rows);
    StoreWorkingSetAsPreset(g.group, kPresetKey);
  }
  // The preset is added and applied to the whole set only after the loop, when each of the four
  // groups has stored its share.
  psets_.AddPreset(String(kPresetKey));
  psets_.ApplyPreset(String(kPresetKey));
}

void PageTurnRenderer::CreatePrograms() {
  QglContext* context = QglContext::Get();
  // Without a context the program set stays allocated but holds no created programs, quads or
  // stream.
  if (context == nullptr) return;
  PageTurnProgramSet& s = *program_set_;
  SharedRef<QglVertexLayout> page;
  QglVertexLayout::Lookup(&page, context->LayoutCache(), kPageLayoutKind, kPageLayoutVariant);
  // Five pairs make ten programs; the quad vertex program and the two fragment programs at the end
  // bring the total to thirteen. The five vertex programs share the one page layout looked up
  // above.
  const struct {
    VertexProgramInstance* vertex;
    FragmentProgramInstance* fragment;
  } pairs[] = {{&s.bottom_vp_instance, &s.bottom_fp_instance},
               {&s.top_vp_instance, &s.top_fp_instance},
               {&s.bottom_round_vp_instance, &s.bottom_round_fp_instance},
               {&s.bottom_round_empty_vp_instance, &s.bottom_round_empty_fp_instance},
               {&s.top_round_vp_instance, &s.top_round_fp_instance}};
  for (const auto& pair : pairs) {
    CreateProgramPairDefault(pair.vertex, context, page);
    pair.fragment->CreateDefault(context);
  }
  // The quads come before the stream and the quad vertex program, since both of those take their
  // layout from a quad built here.
  BuildQuadVertexBuffers(&s.texture_quad, QuadMapping::kUnit, QuadMapping::kUnit);
  BuildQuadVertexBuffers(&s.clip_quad, QuadMapping::kClip, QuadMapping::kClip);
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  s.stream.Init(allocator, kStripSegments, s.clip_quad.quad.layout, "");
  CreateProgramPairDefault(&s.quad_vp_instance, context, s.texture_quad.quad.layout);
  s.pure_copy_fp_instance.CreateDefault(context);
  s.shadow_fp_instance.CreateDefault(context);
}

// An empty world folder gives a path without a colon, which the constructor replaces by an empty
// path before loading.
String PageTurnRenderer::CornerImagePath(const String& world_folder) {
  String path;
  (void)ConcatPath(&path, world_folder, "/page_turn/textures/page_corner.dds");
  return path;
}

uint8_t PageTurnRenderer::CornerDistanceTexel(int32_t x, int32_t y) {
  // Dividing by 63, the last index, makes the coordinates run from 0 to exactly 1 across the 64
  // texels.
  const float u = static_cast<float>(x) / 63.0f;
  const float v = static_cast<float>(y) / 63.0f;
  const float squared = u * u + v * v;
  const float d = squared > 0.0f ? std::sqrt(squared) : 0.0f;
  // At (21, 28) the length is 35 / 63 = 0.556, and 255 times that is 141.67, stored as 141. At
  // (63, 63) the length is 1.414; without the limit the product would be about 360, too large for
  // a byte.
  return static_cast<uint8_t>(255.0f * std::min(1.0f, d));
}

void PageTurnRenderer::BuildCornerDistanceTexture(EffectTextureRef* target) {
  // One byte per texel, 4096 in all, stored row after row.
  std::vector<uint8_t> texels(static_cast<size_t>(kCornerSize) * kCornerSize);
  for (int32_t y = 0; y < kCornerSize; ++y) {
    for (int32_t x = 0; x < kCornerSize; ++x) {
      texels[static_cast<size_t>(y) * kCornerSize + x] = CornerDistanceTexel(x, y);
    }
  }
  // The old texture is dropped before anything can fail, so after a failure the target holds null
  // and not an outdated texture.
  target->texture = nullptr;
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  CreateEffectTexture(&target->texture, allocator, kCornerSize, kCornerSize, texels.data(), 0, 0);
  if (!target->texture) return;
  target->texture->SetWrapU(kEffectWrapClamp);
  target->texture->SetWrapV(kEffectWrapClamp);
}

void PageTurnRenderer::Update() {
  const QglContext* context = QglContext::Get();
  // Without a context the parameter set is still updated, with a time step of 0.
  psets_.Update(context != nullptr ? context->GetFrameDelta() : 0.0f);
  // The stamp is -1 until the first Update, which tells a renderer that was never updated from one
  // stamped at frame 0.
  last_update_frame_ = static_cast<int32_t>(FrameCounter::Get());
}

void PageTurnRenderer::Frame() {
  if (program_set_ == nullptr) return;
  PageTurnProgramSet& s = *program_set_;
  // A source without a texture; setting it makes the parameters let go of the texture they held
  // before.
  const TextureSource none;
  for (PageTurnFragmentParams* f : std::initializer_list<PageTurnFragmentParams*>{
           &s.top_fp, &s.bottom_fp, &s.top_round_fp, &s.bottom_round_fp}) {
    f->SetTex(&none);
  }
  // The two lists overlap: the round top and bottom programs have both textures, the flat ones
  // only "Tex" and the empty round one only "EmptyBackground" cleared here.
  for (PageTurnFragmentParams* f : std::initializer_list<PageTurnFragmentParams*>{
           &s.top_round_fp, &s.bottom_round_fp, &s.bottom_round_empty_fp}) {
    f->SetEmptyBackground(&none);
  }
}

}  // namespace qel
