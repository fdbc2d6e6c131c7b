// EffectWorld: the one object behind the animated background. It owns the
// effect camera and the frame camera, the background layers, the screen
// capture layer, the texture operations and the blur, five render passes of
// its own, and one reference to each renderer once it has been asked for.
//
// Construction, in order: the transform node (registered as an input
// listener), the camera (wide set-up) and the frame camera copied from it,
// the texture operations, the refraction-texture holder, the layer list
// (a cube-map layer and a background-image layer, left with no current
// layer so that the dummy background draws nothing), the screen capture
// layer (which becomes the environment layer the renderers sample), the
// five passes, each kept and parked with its calls queued once:
//
//   "m_rs_world_grid"                  101  DrawWorldGrid (draws nothing)
//   "m_rs_dummy_background"             10  DrawBackground
//   "m_rs_capture_reflections"         200  Rect2envLayer::CaptureReflections
//   "m_rs_copy_screen_for_refractions" 202  Rect2envLayer::CopyScreenForRefractions
//   "m_rs_capture_blur"                500  CaptureBlurSource, then CaptureBlur
//
// and last the pooled render targets (four of 64 x 64, one of 128 x 128).
// Every allocation is checked: a member that cannot be made stays empty,
// the steps that need it are skipped, and nothing is queued on it.
//
// The members are declared so that the destructor releases them in the
// order the effects expect: the depth-of-field set and the blur, then the
// texture operations, the holder, the transform node, the frame camera,
// the camera, the environment layer, the capture layer, the schedule, the
// layer list, and last the renderers (earth, page turn, particles, wave,
// panel). The passes stay in the schedule and go with it. The transform
// node leaves the input manager first.
//
// Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/earth/earth_renderer.h"
#include "framework/effects/layer/rect2env_layer.h"
#include "framework/effects/params/objects/effect_layer_list.h"
#include "framework/effects/page_turn/page_turn_renderer.h"
#include "framework/effects/params/objects/effect_transform_node.h"
#include "framework/effects/particles/particle_patterns.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/effects/world/effect_renderers.h"
#include "framework/graphics/texops/blur.h"
#include "framework/graphics/texops/depth_of_field.h"
#include "framework/graphics/texops/texture_ops.h"

namespace qel {

class EffectWorld : public GlobalHeapObject {
 public:
  static constexpr uint32_t kPassFlags = kRenderStateKeepCalls;
  static constexpr int32_t kPassBuffer = 16384;
  static constexpr uint32_t kBlurDrawKey = 0x10000000;

  explicit EffectWorld(const SharedRef<EffectSceneLists>& lists);
  // Also takes the transform node out of the input manager, whose reference
  // would otherwise keep it (and its dispatch) alive after the world.
  ~EffectWorld();
  EffectWorld(const EffectWorld&) = delete;
  EffectWorld& operator=(const EffectWorld&) = delete;

  // The renderers, created (and set up) on the first call with `create`;
  // empty without creation, and the panel renderer also while no factory
  // is installed. The earth renderer gets the camera, environment layer,
  // schedule and texture operations, then its set-up with the resource
  // folder; the page-turn renderer is made with the resource folder and
  // the world's own folder.
  SharedRef<PanelRenderer>& GetPanelRenderer(bool create);
  SharedRef<PageTurnRenderer>& GetPageTurnRenderer(bool create);
  SharedRef<EarthRenderer>& GetEarthRenderer(bool create);
  // With `create`, made once and set up: attached to the frame camera, the
  // environment layer, the schedule, the texture operations and the
  // transform node, then its render states made from the effect root
  // folder with one wave instance. Without `create` it only answers the
  // reference (which tests may set).
  SharedRef<WaveRenderer>& GetWaveRenderer(bool create = false);
  // With `create`, made once and set up: attached to the frame camera and
  // the schedule, then initialised from the effect root folder with 1024
  // and 256 particles.
  SharedRef<ParticlePatterns>& GetParticles(bool create);

  // The per-frame step: the camera takes the viewport's aspect, the frame
  // camera becomes a copy of it (and takes the wave renderer's tilted
  // camera while the renderer follows the tilt), and the renderers that
  // exist are stepped; the first particle pattern takes the wave
  // renderer's look-down factor and its cube (0 and 0 without a wave
  // renderer).
  void Update();

  // The calls the world's passes run.
  void DrawBackground();
  void CaptureBlurSource();
  void CaptureBlur();
  void DrawWorldGrid() {}

  // The world's own folder: empty in this system, so the resources come
  // from the effect resource root.
  const String& Folder() const { return folder_; }
  const String& ResourceFolder() const;
  const SharedRef<EffectSceneLists>& SceneLists() const { return scene_lists_; }
  const SharedRef<EffectCamera>& Camera() const { return camera_; }
  const SharedRef<EffectCamera>& FrameCamera() const { return frame_camera_; }
  const SharedRef<EffectLayerList>& Layers() const { return layers_; }
  const SharedRef<Rect2envLayer>& Rect2env() const { return rect2env_; }
  const SharedRef<EffectLayer>& EnvLayer() const { return env_layer_; }
  const SharedRef<EffectTransformNode>& TransformNode() const { return transform_node_; }
  const SharedRef<RefractionTextureHolder>& LayerSlot() const { return layer_slot_; }
  const SharedRef<TextureOps>& GetTextureOps() const { return texture_ops_; }
  Blur& GetBlur() { return blur_; }
  float BlurLevel() const { return blur_level_; }
  void SetBlurLevel(float level) { blur_level_ = level; }

  RenderState* WorldGridState() const { return rs_world_grid_; }
  RenderState* DummyBackgroundState() const { return rs_dummy_background_; }
  RenderState* CaptureReflectionsState() const { return rs_capture_reflections_; }
  RenderState* CopyScreenForRefractionsState() const { return rs_copy_screen_for_refractions_; }
  RenderState* CaptureBlurState() const { return rs_capture_blur_; }

 private:
  void BuildLayers();
  void BuildPasses();
  RenderState* CreatePass(const char* name, uint32_t key);

  // Released last to first by the destructor: see the file comment.
  SharedRef<PanelRenderer> panel_renderer_;
  SharedRef<WaveRenderer> wave_renderer_;
  SharedRef<ParticlePatterns> particles_;
  SharedRef<PageTurnRenderer> page_turn_renderer_;
  SharedRef<EarthRenderer> earth_renderer_;
  String folder_;
  SharedRef<EffectLayerList> layers_;
  SharedRef<EffectSceneLists> scene_lists_;
  SharedRef<Rect2envLayer> rect2env_;
  SharedRef<EffectLayer> env_layer_;
  SharedRef<EffectCamera> camera_;
  SharedRef<EffectCamera> frame_camera_;
  SharedRef<EffectTransformNode> transform_node_;
  SharedRef<RefractionTextureHolder> layer_slot_;
  SharedRef<TextureOps> texture_ops_;
  Blur blur_;
  float blur_level_ = 0.0f;
  DepthOfField dof_;

  RenderState* rs_world_grid_ = nullptr;
  RenderState* rs_dummy_background_ = nullptr;
  RenderState* rs_capture_reflections_ = nullptr;
  RenderState* rs_copy_screen_for_refractions_ = nullptr;
  RenderState* rs_capture_blur_ = nullptr;
};

}  // namespace qel
