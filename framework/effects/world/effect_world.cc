/*
 * Owns the objects the effects share, builds the layers and parked passes, creates renderers on
 * request and steps them each frame. Construction runs in dependency order: the cameras, texture
 * operations and layer slot come before the layers that receive them, and the layers before the
 * passes, two of which call into rect2env_. The getters hand out a reference to the member, which
 * may be empty. Update refreshes the frame camera before any renderer reads it.
 */
#include "framework/effects/world/effect_world.h"

#include "framework/effects/layer/background_image_layer.h"
#include "framework/effects/layer/cube_map_layer.h"
#include "framework/effects/params/constants/effect_paths.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/input/input_manager.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

// A member that cannot be made stays empty; every use tests it.
EffectWorld::EffectWorld(const SharedRef<EffectSceneLists>& lists) : scene_lists_(lists) {
  if (auto made = MakeShared<EffectTransformNode>()) transform_node_ = made.Take();
  // The input manager is given the node here, and the destructor takes it out again; the two calls
  // have to stay paired.
  if (transform_node_) (void)InputManager::AddListener(transform_node_);
  if (auto made = MakeShared<EffectCamera>(EffectCamera::kWide)) camera_ = made.Take();
  if (camera_) {
    // A separate camera object, so the tilt can change the frame camera while camera_ keeps the
    // untilted view.
    if (auto made = MakeShared<EffectCamera>(*camera_)) frame_camera_ = made.Take();
  }
  // Texture operations are created only when a graphics context exists; otherwise the member stays
  // empty and is passed on that way.
  if (QglContext::Get() != nullptr) {
    if (auto made = ShareGlobal(TextureOps::Create())) texture_ops_ = made.Take();
  }
  if (auto made = MakeShared<RefractionTextureHolder>()) layer_slot_ = made.Take();
  BuildLayers();
  BuildPasses();
  if (QglContext* context = QglContext::Get()) {
    context->ReserveRenderTargets(64, 64, 0, 4);
    context->ReserveRenderTargets(128, 128, 0, 1);
  }
}

EffectWorld::~EffectWorld() {
  if (transform_node_) (void)InputManager::RemoveListener(transform_node_);
}

void EffectWorld::BuildLayers() {
  if (auto made = MakeShared<EffectLayerList>()) layers_ = made.Take();
  if (layers_) {
    MustTest<SharedRef<CubeMapLayer>> cube = MakeShared<CubeMapLayer>(false);
    if (cube) (void)layers_->AddChild(cube.Take());
    MustTest<SharedRef<BackgroundImageLayer>> image = MakeShared<BackgroundImageLayer>();
    if (image) (void)layers_->AddChild(image.Take());
    layers_->SetContext(frame_camera_, layer_slot_);
    layers_->Load(EffectResourceRoot());
    layers_->SetCurrent(-1);
    // The layer list is the fallback environment. If the Rect2envLayer below can be made, it takes
    // this place, and renderers created later are attached to that one.
    env_layer_ = layers_;
  }
  if (auto made = MakeShared<Rect2envLayer>()) rect2env_ = made.Take();
  if (rect2env_) {
    rect2env_->SetContext(frame_camera_, layer_slot_);
    rect2env_->SetTextureOps(texture_ops_);
    rect2env_->Load(EffectResourceRoot());
    env_layer_ = rect2env_;
  }
}

// Returns null without a message when there is no schedule, and with one when the state cannot be
// created. Callers have to test the result in both cases.
RenderState* EffectWorld::CreatePass(const char* name, uint32_t key) {
  if (!scene_lists_) return nullptr;
  RenderState* state = scene_lists_->CreateState(String(name), key, kPassFlags, kPassBuffer);
  if (state == nullptr) {
    tovKernelPrintf("[ERROR]EffectWorld: no memory for the pass %s\n", name);
  }
  return state;
}

void EffectWorld::BuildPasses() {
  rs_world_grid_ = CreatePass("m_rs_world_grid", 101);
  rs_dummy_background_ = CreatePass("m_rs_dummy_background", 10);
  rs_capture_reflections_ = CreatePass("m_rs_capture_reflections", 200);
  rs_copy_screen_for_refractions_ = CreatePass("m_rs_copy_screen_for_refractions", 202);
  rs_capture_blur_ = CreatePass("m_rs_capture_blur", 500);
  if (rs_world_grid_ != nullptr) {
    (void)rs_world_grid_->QueueCall(0, 0, &EffectWorld::DrawWorldGrid, this);
  }
  if (rs_dummy_background_ != nullptr) {
    (void)rs_dummy_background_->QueueCall(0, 0, &EffectWorld::DrawBackground, this);
  }
  // The pass itself is created even without rect2env_; it then simply has no call queued.
  if (rs_capture_reflections_ != nullptr && rect2env_) {
    (void)rs_capture_reflections_->QueueCall(0, 0, &Rect2envLayer::CaptureReflections,
                                             rect2env_.Get());
  }
  if (rs_copy_screen_for_refractions_ != nullptr && rect2env_) {
    (void)rs_copy_screen_for_refractions_->QueueCall(
        0, 0, &Rect2envLayer::CopyScreenForRefractions, rect2env_.Get());
  }
  // Two calls share this pass under different keys. CaptureBlur draws from the levels that
  // CaptureBlurSource builds, so the source step has to run first.
  if (rs_capture_blur_ != nullptr) {
    (void)rs_capture_blur_->QueueCall(0, 0, &EffectWorld::CaptureBlurSource, this);
    (void)rs_capture_blur_->QueueCall(kBlurDrawKey, 0, &EffectWorld::CaptureBlur, this);
  }
  // The passes start parked, so creating the world does not by itself activate any of them.
  for (RenderState* state : {rs_world_grid_, rs_dummy_background_, rs_capture_reflections_,
                             rs_copy_screen_for_refractions_, rs_capture_blur_}) {
    if (state != nullptr) state->mode = EffectSceneLists::kParked;
  }
}

SharedRef<PanelRenderer>& EffectWorld::GetPanelRenderer(bool create) {
  const EffectRendererFactories& factories = GetEffectRendererFactories();
  if (!panel_renderer_ && create && factories.panel != nullptr) {
    // A factory that returns an empty reference leaves the member empty, so the next request with
    // create set tries again. Attach comes before Init so that the cameras and the schedule are
    // already in place.
    panel_renderer_ = factories.panel();
    if (panel_renderer_) {
      panel_renderer_->Attach(camera_, frame_camera_, env_layer_, scene_lists_);
      panel_renderer_->Init(EffectResourceRoot());
    }
  }
  return panel_renderer_;
}

const String& EffectWorld::ResourceFolder() const {
  return folder_.IsEmpty() ? EffectResourceRoot() : folder_;
}

SharedRef<PageTurnRenderer>& EffectWorld::GetPageTurnRenderer(bool create) {
  if (!page_turn_renderer_ && create) {
    // Passes the folder twice: first resolved, then as stored. With folder_ empty, the renderer
    // gets the resource root and an empty string.
    if (auto made = MakeShared<PageTurnRenderer>(ResourceFolder(), folder_))
      page_turn_renderer_ = made.Take();
  }
  return page_turn_renderer_;
}

SharedRef<EarthRenderer>& EffectWorld::GetEarthRenderer(bool create) {
  if (!earth_renderer_ && create) {
    if (auto made = MakeShared<EarthRenderer>()) earth_renderer_ = made.Take();
    if (earth_renderer_) {
      // The earth gets camera_, not frame_camera_, so the tilt applied in Update does not reach
      // it.
      earth_renderer_->SetSources(camera_, env_layer_, scene_lists_, texture_ops_);
      earth_renderer_->Setup(ResourceFolder());
    }
  }
  return earth_renderer_;
}

SharedRef<WaveRenderer>& EffectWorld::GetWaveRenderer(bool create) {
  if (!wave_renderer_ && create) {
    if (auto made = MakeShared<WaveRenderer>()) wave_renderer_ = made.Take();
    if (wave_renderer_) {
      // The wave draws with the frame camera, the one the tilt changes. Attach has to precede
      // CreateRenderStates, which builds its passes in the attached schedule; one wave instance is
      // requested.
      wave_renderer_->Attach(frame_camera_, env_layer_, scene_lists_, texture_ops_,
                             transform_node_);
      wave_renderer_->CreateRenderStates(EffectResourceRoot(), 1);
    } else {
      tovKernelPrintf("[ERROR]%s\n", "EffectWorld: no memory for the wave renderer");
    }
  }
  return wave_renderer_;
}

SharedRef<ParticlePatterns>& EffectWorld::GetParticles(bool create) {
  if (!particles_ && create) {
    if (auto made = MakeShared<ParticlePatterns>()) particles_ = made.Take();
    if (particles_) {
      particles_->Attach(frame_camera_, scene_lists_);
      particles_->Init(EffectResourceRoot(), ParticlePatterns::kFirstCount, EffectResourceRoot(),
                       ParticlePatterns::kSecondCount);
    } else {
      tovKernelPrintf("[ERROR]%s\n", "EffectWorld: no memory for the particles");
    }
  }
  return particles_;
}

// The order carries data: camera first, then tilt, then the renderers that depend on them. The
// wave renderer's own Update is not called from here.
void EffectWorld::Update() {
  if (camera_) {
    camera_->UpdateFrame();
    // Overwrites last frame's tilted matrix, so each tilt starts from the plain camera and does
    // not build up from frame to frame.
    if (frame_camera_) *frame_camera_ = *camera_;
  }
  if (wave_renderer_ && wave_renderer_->FollowTilt() != 0 && frame_camera_) {
    // TiltCamera also refreshes the look-down factors that the particles read further down, so it
    // has to run before them.
    frame_camera_->SetWorld(wave_renderer_->TiltCamera(*frame_camera_->Matrices()));
  }
  if (panel_renderer_) panel_renderer_->Update();
  if (page_turn_renderer_) page_turn_renderer_->Update();
  if (particles_) {
    const WaveRenderer* wave = wave_renderer_.Get();
    // Without a wave renderer both factors are 0, the same as a view at rest.
    particles_->Pattern1().SetLookDown(wave != nullptr ? wave->LookDown() : 0.0f,
                                       wave != nullptr ? wave->LookDownCubed() : 0.0f);
  }
  if (earth_renderer_) {
    const QglContext* context = QglContext::Get();
    // Without a context the earth is still updated, with a time step of 0.
    earth_renderer_->Update(context != nullptr ? context->GetFrameDelta() : 0.0f);
  }
}

void EffectWorld::DrawBackground() {
  if (layers_) layers_->Draw();
}

// Takes the current render target off and builds the blur levels from its texture. If nothing was
// bound, it returns early and blur_ is left as it was.
void EffectWorld::CaptureBlurSource() {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  SharedRef<QglTexture>* popped = context->UnbindTarget(0);
  if (popped == nullptr || !*popped) return;
  // A counted copy, so the texture stays alive through the build whatever happens to the slot that
  // popped points at.
  const SharedRef<QglTexture> source = *popped;
  int32_t size[2] = {};
  // Asked after the unbind, so the size is that of the target in force at this point.
  context->GetTargetSize(size);
  blur_.BuildLevels(source, size[0], size[1]);
}

void EffectWorld::CaptureBlur() { blur_.Draw(blur_level_); }

}  // namespace qel
