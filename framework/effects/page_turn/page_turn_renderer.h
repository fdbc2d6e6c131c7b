// PageTurnRenderer: what the page-turn effect is drawn with, built once at
// construction and stepped every frame. It owns a parameter set
// "PageTurnRenderer" of four groups (a material, the page light, the shadow
// light "for_shadow" and the "TurnPage" shape and shadow values) with one
// preset, "default"; the thirteen page-turn programs with their two quads
// and strip stream; the page-corner image; a generated 64 x 64
// corner-distance texture and a 128 x 8 exponential fall-off lookup.
//
// Nothing draws a page: Update advances the parameter set and stamps the
// frame counter, and Frame (the environment's page-turn step) lets the page
// fragment programs drop the textures they held. The two light distances
// range over 0 to 10000 here, far beyond their groups' 40.
//
// A program set that cannot be allocated fails the set-up of everything
// on the GPU: no program, quad, stream or texture is made (with one log
// line), and Frame does nothing; the parameter set is still built. Main-loop
// thread only; nothing is locked.
#pragma once

#include <cstdint>

#include "framework/effects/params/bindings/page_turn_program_set.h"
#include "framework/effects/params/objects/page_turn_resources.h"
#include "framework/effects/params/psets/groups/material_group.h"
#include "framework/effects/params/psets/groups/point_light_sphere_group.h"
#include "framework/effects/params/psets/groups/turn_page_group.h"
#include "framework/effects/params/psets/psets.h"
#include "framework/effects/texture/effect_texture_ref.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string.h"

namespace qel {

class PageTurnRenderer : public GlobalHeapObject {
 public:
  static constexpr int32_t kCornerSize = 64;
  static constexpr uint32_t kExpMinusWidth = 128;
  static constexpr float kExpMinusRange = 5.0f;
  static constexpr uint32_t kStripSegments = 40;
  static constexpr float kLightDistanceMax = 10000.0f;

  // `folder` names the parameter set's folder; `world_folder` is the effect
  // world's own folder (empty in this system), under which the page-corner
  // image is looked for: a path without a device opens nothing.
  PageTurnRenderer(const String& folder, const String& world_folder);
  // The same with `program_set` adopted; null stands for one that could not
  // be allocated.
  PageTurnRenderer(const String& folder, const String& world_folder,
                   PageTurnProgramSet* program_set);
  ~PageTurnRenderer();
  PageTurnRenderer(const PageTurnRenderer&) = delete;
  PageTurnRenderer& operator=(const PageTurnRenderer&) = delete;

  // The parameter set by the frame's time; then the frame counter stamped.
  void Update();
  // The page fragment programs' "Tex" and "EmptyBackground" emptied.
  void Frame();
  // Replaces the target's texture by a new corner-distance texture: texel
  // (x, y) is 255 x min(1, |(x, y)| / 63), truncated; address modes clamp.
  static void BuildCornerDistanceTexture(EffectTextureRef* target);
  // The corner-distance texel the texture holds at (x, y).
  static uint8_t CornerDistanceTexel(int32_t x, int32_t y);
  // The page-corner image path under a world folder.
  static String CornerImagePath(const String& world_folder);

  PageTurnProgramSet* ProgramSet() const { return program_set_; }
  const ExpMinusLookup& ExpMinus() const { return exp_minus_; }
  Psets& GetPsets() { return psets_; }
  int32_t LastUpdateFrame() const { return last_update_frame_; }
  MaterialGroup& GetMaterialGroup() { return material_group_; }
  MaterialValues& Material() { return material_; }
  PointLightSphereGroup& GetLightGroup() { return light_group_; }
  PointLightSphereValues& Light() { return light_; }
  PointLightSphereGroup& GetShadowLightGroup() { return shadow_light_group_; }
  PointLightSphereValues& ShadowLight() { return shadow_light_; }
  TurnPageGroup& GetTurnPageGroup() { return turn_page_group_; }
  TurnPageValues& TurnPage() { return turn_page_; }
  const EffectTextureRef& CornerTexture() const { return corner_texture_; }
  const EffectTextureRef& CornerDistanceTexture() const { return corner_distance_texture_; }
  const String& CornerPath() const { return corner_path_; }

 private:
  void BuildPresets();
  void CreatePrograms();

  PageTurnProgramSet* program_set_ = nullptr;
  ExpMinusLookup exp_minus_;
  Psets psets_;
  int32_t last_update_frame_ = -1;
  MaterialGroup material_group_;
  MaterialValues material_;
  PointLightSphereGroup light_group_;
  PointLightSphereValues light_;
  PointLightSphereGroup shadow_light_group_;
  PointLightSphereValues shadow_light_;
  TurnPageGroup turn_page_group_;
  TurnPageValues turn_page_;
  EffectTextureRef corner_texture_;
  EffectTextureRef corner_distance_texture_;
  String corner_path_;
};

}  // namespace qel
