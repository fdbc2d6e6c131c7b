// GlassPanelRenderer: the effect world's panel and bubble renderer. A panel
// is a rounded plate of nine meshes (four corners, four edges, a top), a
// bubble a surface of revolution of a profile; both take their size and
// place from each instance's record, so one mesh set serves them all.
//
// Nothing is drawn when asked: DrawPanel and DrawBubble queue calls that
// carry a copy of the record into the renderer's render passes, and the
// effect schedule replays them in key order (panel_keys.h). Instances that
// share programs, material and translucency form a group whose begin call
// sets the GPU state and the shared parameters once; each instance call
// then sets only its own; the end call unbinds. A group's begin call is
// queued once per frame: the pass still holding an entry of that key means
// the group is open (the replay destroys the entries, so a new frame starts
// without groups).
//
// Passes (created by Init, parked; the instance registry switches them):
//   "m_rs_solid_3x3_panel" 232, scene    every panel
//   "m_rs_bubble_opaque"   230, scene    bubbles without a target pass
//   "m_rs_bubble_glass"    225, scene    driven and replayed, never fed
//   "m_rs_panel_debug"     900, kept     one DrawDebug call
// The queued calls point at the renderer without holding it, so the
// destructor marks its passes dead: the schedule frees them (and their
// calls) at the next frame start and never replays them again.
//
// When the program set cannot be had Init creates no pass at all, and every
// draw request is dropped. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/effects/panel/bubble_mesh.h"
#include "framework/effects/params/bindings/panel_program_set.h"
#include "framework/effects/params/objects/panel_draw_records.h"
#include "framework/effects/params/objects/panel_mesh_set.h"
#include "framework/effects/params/psets/groups/material_group.h"
#include "framework/effects/params/psets/groups/point_light_sphere_group.h"
#include "framework/effects/params/psets/groups/shadow_group.h"
#include "framework/effects/params/psets/groups/touch_wave_group.h"
#include "framework/effects/params/psets/psets.h"
#include "framework/effects/world/effect_renderers.h"

namespace qel {

struct PanelInstanceRecord;

class GlassPanelRenderer final : public PanelRenderer {
 public:
  // Material kinds: which live material and light a group is drawn with.
  enum MaterialKind : uint32_t {
    kBubbleGlass = 0,
    kBubbleOpaque = 1,
    kBubbleOpaqueSimple = 2,
    kBubble = 3,
    kPanel = 4,
    kPanelOpaque = 5,
    kColorChip = 6,
  };
  // A pass's command buffer: 16384 bytes on the 32-bit console. A queued
  // call holds the renderer's address, a member pointer and the record's
  // references, all of them twice as wide on a 64-bit host, so the buffer
  // grows with the pointer size to hold the same frame of calls as there
  // (100 bubbles and 50 panels with room to spare).
  static constexpr int32_t kStateBufferBytes = 16384 * static_cast<int32_t>(sizeof(void*) / 4);
  static constexpr uint32_t kPanelOrder = 232;
  static constexpr uint32_t kBubbleOpaqueOrder = 230;
  static constexpr uint32_t kBubbleGlassOrder = 225;
  static constexpr uint32_t kDebugOrder = 900;

  GlassPanelRenderer();
  ~GlassPanelRenderer() override;
  GlassPanelRenderer(const GlassPanelRenderer&) = delete;
  GlassPanelRenderer& operator=(const GlassPanelRenderer&) = delete;

  void Attach(const SharedRef<EffectCamera>& camera, const SharedRef<EffectCamera>& frame_camera,
              const SharedRef<EffectLayer>& env_layer,
              const SharedRef<EffectSceneLists>& lists) override;
  void Init(const String& folder) override;
  void Update() override;

  // The registry's and the bubble objects' requests on an instance record.
  void DrawBubble(PanelInstanceRecord* record, uint32_t variant, RenderState* pass) override;
  void DrawPanel(PanelInstanceRecord* record, bool lit, int32_t pass_flags) override;
  RenderState* GlassState() override { return bubble_glass_state_; }
  RenderState* OpaqueState() override { return bubble_opaque_state_; }
  RenderState* PanelState() override { return solid_panel_state_; }
  RenderState* DebugState() { return panel_debug_state_; }

  // Queues one panel: program kind 0 (glass) or 1 (glowing glass).
  void QueuePanel(const PanelDrawRecord& record, uint32_t program_kind, uint32_t material_kind);
  // Stores `kind` (0 or 1) in the record and queues it into `target`, or
  // into "m_rs_bubble_opaque" when that is null; any other kind is dropped.
  void QueueBubbleKind(BubbleDrawRecord* record, uint32_t kind, RenderState* target);
  void QueueBubble(const BubbleDrawRecord& record, uint32_t program_kind, uint32_t material_kind,
                   RenderState* state);
  void DrawDebug() {}

  // The replayed calls.
  void BeginPanelPass(const uint32_t& program_kind, const uint32_t& material_kind,
                      const uint32_t& mode);
  void DrawSolid3x3Panel(const uint32_t& program_kind, const PanelDrawRecord& record,
                         const uint8_t& pass);
  void EndPanelPass(const uint32_t& program_kind, const uint8_t& pass);
  void BeginBubblePass(const uint32_t& program_kind, const uint32_t& material_kind,
                       const uint8_t& translucent);
  void DrawRevolutionPanel(const uint32_t& program_kind, const BubbleDrawRecord& record);
  void EndBubblePass(const uint32_t& program_kind);

  MaterialValues* MaterialFor(uint32_t material_kind);
  PointLightSphereValues* LightFor(uint32_t material_kind);
  ShadowValues* Shadow() { return &shadow_bubble_.values; }
  TouchWaveValues* TouchWave() { return &touch_wave_panel_.values; }

  PanelProgramSet* Programs() { return programs_; }
  const PanelMeshSet& PanelMeshes() const { return panel_meshes_; }
  const BubbleMesh& BubbleMeshAt(int32_t index) const { return bubble_meshes_[index]; }
  Psets& MainPsets() { return psets_; }
  Psets& ColorChipPsets() { return color_chip_psets_; }

 private:
  void SetPassState(uint32_t program_kind, bool translucent);
  // Opens the group of `begin_key` in `state` unless this frame's entries
  // already hold it; true when it was opened now.
  static bool OpenGroup(RenderState* state, uint32_t begin_key);
  void CreatePrograms();
  void CreateStates();
  // Wider ranges of the records of the renderer's own sets (group defaults
  // and live values; presets have no records).
  void WidenRanges();
  // Every group's presets, the keys registered, the start keys applied.
  void BuildPresets();
  // What a pass begin hands its programs from the environment layer (the
  // default texture where the layer has none) and from the camera.
  struct LayerTextures {
    TextureSource environment, background, color_map;
  };
  LayerTextures GetLayerTextures();
  struct CameraValues {
    Matrix4 mvp;
    Vector4 eye;
    Matrix4 view;
  };
  CameraValues GetCameraValues() const;
  // The group's environment, background and colour textures and its
  // specular factor, on either stage interface.
  template <typename FragmentParams>
  void SetGroupFragmentValues(FragmentParams* f, const MaterialValues& material);
  Vector2 BackgroundRatio();
  TextureSource DefaultTexture() const;

  PanelProgramSet* programs_ = nullptr;
  PanelMeshSet panel_meshes_;
  BubbleMesh bubble_meshes_[3];
  Psets psets_;
  Psets color_chip_psets_;
  PsetsBoundPair<MaterialGroup> material_bubble_glass_;
  PsetsBoundPair<MaterialGroup> material_bubble_opaque_;
  PsetsBoundPair<MaterialGroup> material_bubble_opaque_simple_;
  PsetsBoundPair<PointLightSphereGroup> light_bubble_;
  PsetsBoundPair<MaterialGroup> material_panel_;
  PsetsBoundPair<MaterialGroup> material_panel_opaque_;
  PsetsBoundPair<PointLightSphereGroup> light_panel_;
  PsetsBoundPair<TouchWaveGroup> touch_wave_panel_;
  PsetsBoundPair<ShadowGroup> shadow_bubble_;
  PsetsBoundPair<MaterialGroup> material_color_chip_;
  PsetsBoundPair<PointLightSphereGroup> light_color_chip_;
  SharedRef<EffectLayer> environment_layer_;
  SharedRef<EffectCamera> camera_;
  SharedRef<EffectCamera> frame_camera_;
  SharedRef<EffectSceneLists> scene_lists_;
  RenderState* solid_panel_state_ = nullptr;
  RenderState* bubble_glass_state_ = nullptr;
  RenderState* bubble_opaque_state_ = nullptr;
  RenderState* panel_debug_state_ = nullptr;
};

// Installs the world's factory of this renderer.
void InstallGlassPanelRenderer();

}  // namespace qel
