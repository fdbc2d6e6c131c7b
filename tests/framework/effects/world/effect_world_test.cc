/*
 * Drives the one global effect world through its life on a fake GPU: creation, frame steps,
 * renderers made on request, the start-up seam and destruction. A fake panel renderer writes what
 * happens to it into a log that the fixture owns and publishes through a file-level pointer, so
 * tests read order and counts as strings. Switches, hooks, factories, the seam and the world are
 * global state: the fixture resets the switches and registers the world before a test makes one,
 * and afterwards destroys the world before it clears the rest.
 */
#include "framework/effects/world/effect_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/effects/layer/background_image_layer.h"
#include "framework/effects/layer/cube_map_layer.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/world/effect_switches.h"
#include "framework/effects/world/effect_world_entry.h"
#include "framework/effects/world/register_effect_world.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Points at the running fixture's log_ and is null between tests. Note drops its text on null, so
// a panel that dies outside a test does not write into a vector that is gone.
std::vector<std::string>* g_log = nullptr;

void Note(const std::string& what) {
  if (g_log != nullptr) g_log->push_back(what);
}

class NotingPanel final : public PanelRenderer {
 public:
  ~NotingPanel() override { Note("panel gone"); }
  void Attach(const SharedRef<EffectCamera>& camera, const SharedRef<EffectCamera>& frame,
              const SharedRef<EffectLayer>& env, const SharedRef<EffectSceneLists>& lists) override {
    // One empty reference among the four turns the line into "panel attach missing", so a test
    // that expects "all" also proves that the world handed over both cameras, the environment
    // layer and the schedule.
    Note(std::string("panel attach") + (camera && frame && env && lists ? " all" : " missing"));
  }
  void Init(const String& folder) override { Note(std::string("panel init ") + folder.CStr()); }
  void Update() override { Note("panel update"); }
  void DrawBubble(PanelInstanceRecord*, uint32_t, RenderState*) override {}
  void DrawPanel(PanelInstanceRecord*, bool, int32_t) override {}
  RenderState* GlassState() override { return nullptr; }
  RenderState* OpaqueState() override { return nullptr; }
  RenderState* PanelState() override { return nullptr; }
};

// Each call makes a new panel, so a second creation would show up in the log as a second attach
// line.
const EffectRendererFactories kNotingFactories{
    [] { return SharedRef<PanelRenderer>(SharedForTest<NotingPanel>()); }};

class EffectWorldTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    g_log = &log_;
    // Tests change switches such as earth_users and page_turn_skip in place, so without this reset
    // a test would start from what the one before it left.
    GetEffectSwitches() = EffectSwitches();
    // Puts in place the hooks that CreateEffectWorld needs to make a world, and the seam the
    // start-up test calls through. TearDown clears both, so they have to be registered again for
    // each test.
    RegisterEffectWorld();
  }
  void TearDown() override {
    // The world goes before anything else: its panel notes its own end through g_log, and the base
    // fixture must still stand. A test that has already destroyed the world is no problem, as a
    // further call finds nothing.
    DestroyEffectWorld();
    SetEffectRendererFactories(EffectRendererFactories());
    SetEffectWorldHooks(EffectWorldHooks());
    SetEffectWorldSeam(EffectWorldSeam());
    g_log = nullptr;
    BindingFakeFixture::TearDown();
  }
  // Makes the world on the first call and returns the same one after that. The result is null when
  // creation fails, so callers assert on it before use.
  EffectWorld* World() {
    if (GetEffectWorld() == nullptr) CreateEffectWorld();
    return GetEffectWorld();
  }

  std::vector<std::string> log_;
};

// Follows the scene links from the head, so the names come out in list order and a comparison
// checks the order as well as the members.
std::vector<std::string> Names(const RenderStateList& list) {
  std::vector<std::string> names;
  for (RenderState* s = list.first; s != nullptr; s = s->scene_link.next) {
    names.push_back(s->name.CStr());
  }
  return names;
}

TEST_F(EffectWorldTest, FivePassesAreMadeKeptAndParked) {
  EffectWorld* world = World();
  ASSERT_NE(world, nullptr);
  struct Row {
    RenderState* state;
    const char* name;
    uint32_t key;
    int32_t calls;
  };
  const Row rows[] = {{world->WorldGridState(), "m_rs_world_grid", 101, 1},
                      {world->DummyBackgroundState(), "m_rs_dummy_background", 10, 1},
                      {world->CaptureReflectionsState(), "m_rs_capture_reflections", 200, 1},
                      {world->CopyScreenForRefractionsState(), "m_rs_copy_screen_for_refractions",
                       202, 1},
                      {world->CaptureBlurState(), "m_rs_capture_blur", 500, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.state, nullptr);
    EXPECT_STREQ(row.state->name.CStr(), row.name);
    EXPECT_EQ(row.state->order, row.key);
    EXPECT_EQ(row.state->flags, EffectSceneLists::kParked);  // keep the calls, nothing else
    EXPECT_EQ(row.state->buffer_size, 16384u);
    EXPECT_EQ(row.state->entries.Count(), row.calls);
    EXPECT_EQ(row.state->mode, EffectSceneLists::kParked);
  }
  // The lists are read after BeginFrame, because that is the step that brings a state in line with
  // its mode.
  world->SceneLists()->BeginFrame();
  EXPECT_TRUE(Names(world->SceneLists()->Active()).empty());
  // The parked list is not sorted by key: the world grid with key 101 stands ahead of the dummy
  // background with key 10.
  EXPECT_EQ(Names(world->SceneLists()->Parked()),
            (std::vector<std::string>{"m_rs_world_grid", "m_rs_dummy_background",
                                      "m_rs_capture_reflections",
                                      "m_rs_copy_screen_for_refractions", "m_rs_capture_blur"}));
  // The blur's source is built before the blur is drawn.
  const RenderState& blur = *world->CaptureBlurState();
  EXPECT_EQ(blur.entries[0].key1, 0u);
  EXPECT_EQ(blur.entries[1].key1, EffectWorld::kBlurDrawKey);
}

TEST_F(EffectWorldTest, MembersAsConstructionLeavesThem) {
  EffectWorld* world = World();
  ASSERT_NE(world, nullptr);
  ASSERT_TRUE(world->Camera());
  EXPECT_EQ(world->Camera()->Flags(), EffectCamera::kWide);
  ASSERT_TRUE(world->FrameCamera());
  // Two camera objects with equal world matrices, so a frame step can tilt the frame camera and
  // leave the other as it was.
  EXPECT_NE(world->FrameCamera().Get(), world->Camera().Get());
  EXPECT_TRUE(world->FrameCamera()->World() == world->Camera()->World());
  // The frame camera shares the camera's rig transform, counted.
  EXPECT_EQ(world->FrameCamera()->Rig().view.transform.Get(),
            world->Camera()->Rig().view.transform.Get());
  // Both references name one object. The cast goes to the base class so that the two pointers
  // compare as the same type.
  EXPECT_EQ(world->EnvLayer().Get(), static_cast<EffectLayer*>(world->Rect2env().Get()));
  ASSERT_TRUE(world->Layers());
  EXPECT_EQ(world->Layers()->Count(), 2);
  // -1 stands for no current layer, the state in which DrawBackground issues no draw.
  EXPECT_EQ(world->Layers()->GetCurrent(), -1);
  // The order of the children matters as well as their types: other checks cast child 0 to
  // CubeMapLayer with a static_cast, which would not notice a different layer there.
  EXPECT_NE(dynamic_cast<CubeMapLayer*>(world->Layers()->Children()[0].Get()), nullptr);
  EXPECT_NE(dynamic_cast<BackgroundImageLayer*>(world->Layers()->Children()[1].Get()), nullptr);
  // Setting the context does not load the probes.
  EXPECT_FALSE(static_cast<CubeMapLayer*>(world->Layers()->Children()[0].Get())->Loaded());
  EXPECT_TRUE(world->TransformNode());
  EXPECT_TRUE(world->LayerSlot());
  EXPECT_FALSE(world->LayerSlot()->texture);
  EXPECT_TRUE(world->GetTextureOps());
  EXPECT_EQ(world->BlurLevel(), 0.0f);
  // The layer holds the very slot object the world holds, not a second one, so a texture put into
  // it is seen from both sides.
  EXPECT_EQ(world->Rect2env()->Holder().Get(), world->LayerSlot().Get());
}

TEST_F(EffectWorldTest, DummyBackgroundDrawsNothingWithoutCurrentLayer) {
  EffectWorld* world = World();
  ASSERT_NE(world, nullptr);
  // Compared as a difference, so draws issued while the world was being made do not count.
  const size_t draws = Count("tovRvxDraw");
  world->DrawBackground();
  EXPECT_EQ(Count("tovRvxDraw"), draws);
  EXPECT_FALSE(static_cast<CubeMapLayer*>(world->Layers()->Children()[0].Get())->Loaded());
}

TEST_F(EffectWorldTest, RenderersAreMadeOnceWhenAskedWithCreation) {
  EffectWorld* world = World();
  ASSERT_NE(world, nullptr);
  // No factory: asking with creation leaves the renderer absent.
  EXPECT_FALSE(world->GetPanelRenderer(true));
  // The factory arrives after a request that came back empty, which shows that the world does not
  // remember the failure: the next request with creation tries again.
  SetEffectRendererFactories(kNotingFactories);
  EXPECT_FALSE(world->GetPanelRenderer(false));
  EXPECT_FALSE(world->GetEarthRenderer(false));
  EXPECT_FALSE(world->GetPageTurnRenderer(false));
  // An empty log proves that asking without creation did not run the factory.
  EXPECT_TRUE(log_.empty());
  PanelRenderer* panel = world->GetPanelRenderer(true).Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(world->GetPanelRenderer(true).Get(), panel);
  EXPECT_EQ(world->GetPanelRenderer(false).Get(), panel);
  // Three requests have been made by now, yet there is one attach and one init, with the attach
  // first.
  EXPECT_EQ(log_, (std::vector<std::string>{"panel attach all",
                                            "panel init vs0:data/internal/effects"}));
  // The earth and page-turn renderers are the world's own: made once, the
  // earth one given the world's camera and schedule and set up.
  PageTurnRenderer* turn = world->GetPageTurnRenderer(true).Get();
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(world->GetPageTurnRenderer(true).Get(), turn);
  EXPECT_EQ(turn->CornerPath(), String("/page_turn/textures/page_corner.dds"));
  EarthRenderer* earth = world->GetEarthRenderer(true).Get();
  ASSERT_NE(earth, nullptr);
  EXPECT_EQ(world->GetEarthRenderer(true).Get(), earth);
  EXPECT_EQ(earth->Camera().Get(), world->Camera().Get());
  ASSERT_NE(earth->EarthState(), nullptr);
  EXPECT_STREQ(earth->EarthState()->name.CStr(), "m_rs_earth");
  // The entry points see the same panel renderer.
  EXPECT_EQ(GetEffectEntryWorld()->GetPanelRenderer(false), panel);
  // The entry points look these two up without making them, so both are null until the world is
  // asked with creation.
  EXPECT_EQ(GetEffectEntryWorld()->GetWaveRenderer(), nullptr);
  EXPECT_EQ(GetEffectEntryWorld()->GetParticles(), nullptr);
  EXPECT_EQ(GetEffectEntryWorld()->CaptureReflectionsState(), world->CaptureReflectionsState());
}

TEST_F(EffectWorldTest, UpdateRefreshesTheFrameCameraAndStepsWhatExists) {
  EffectWorld* world = World();
  ASSERT_NE(world, nullptr);
  SetEffectRendererFactories(kNotingFactories);
  (void)world->GetPanelRenderer(true);
  log_.clear();
  const int32_t viewport[4] = {0, 0, 960, 544};
  // Set before Update, which takes the aspect from the context's viewport: 960 / 544 is about
  // 1.765, and both cameras must end up with it.
  context_->SetViewport(viewport);
  world->Update();
  EXPECT_EQ(log_, (std::vector<std::string>{"panel update"}));
  EXPECT_FLOAT_EQ(world->Camera()->Frustum().aspect, 960.0f / 544.0f);
  EXPECT_FLOAT_EQ(world->FrameCamera()->Frustum().aspect, 960.0f / 544.0f);
  EXPECT_TRUE(world->FrameCamera()->Projection() == world->Camera()->Projection());
  PageTurnRenderer* turn = world->GetPageTurnRenderer(true).Get();
  EarthRenderer* earth = world->GetEarthRenderer(true).Get();
  ASSERT_NE(turn, nullptr);
  ASSERT_NE(earth, nullptr);
  // The translation reaches the model matrix in the next Update, as column 3 with a w of 1: (1, 2,
  // 3, 1).
  earth->Earth().SetVec3("translation", 1, 2, 3);
  log_.clear();
  world->Update();
  EXPECT_EQ(log_, (std::vector<std::string>{"panel update"}));
  EXPECT_NE(turn->LastUpdateFrame(), -1);
  EXPECT_EQ(earth->Model().Column(3), Vector4(1, 2, 3, 1));
}

TEST_F(EffectWorldTest, TeardownReleasesRenderersLastEarthFirst) {
  EffectWorld* world = World();
  ASSERT_NE(world, nullptr);
  SetEffectRendererFactories(kNotingFactories);
  (void)world->GetPanelRenderer(true);
  (void)world->GetPageTurnRenderer(true);
  // A counted copy, so destroying the world gives up the world's own reference while the renderer
  // lives on through this one.
  const SharedRef<EarthRenderer> kept = world->GetEarthRenderer(true);
  log_.clear();
  DestroyEffectWorld();
  EXPECT_EQ(GetEffectWorld(), nullptr);
  EXPECT_FALSE(GetEffectSceneLists());
  // The earth renderer held here survives the world, and keeps the
  // schedule that holds its pass.
  EXPECT_EQ(log_, (std::vector<std::string>{"panel gone"}));
  ASSERT_TRUE(kept);
  EXPECT_STREQ(kept->EarthState()->name.CStr(), "m_rs_earth");
  // A second call finds nothing.
  DestroyEffectWorld();
  // Still the one "panel gone" line, so the second call released nothing again.
  EXPECT_EQ(log_.size(), 1u);
}

// Without hooks CreateEffectWorld still makes the schedule but no world, so destruction must cope
// with a schedule that stands alone.
TEST_F(EffectWorldTest, DestroyWithoutWorldDropsOnlyTheSchedule) {
  SetEffectWorldHooks(EffectWorldHooks());
  CreateEffectWorld();
  EXPECT_EQ(GetEffectWorld(), nullptr);
  EXPECT_TRUE(GetEffectSceneLists());
  DestroyEffectWorld();
  EXPECT_FALSE(GetEffectSceneLists());
}

TEST_F(EffectWorldTest, StartUpSeamGivesBothCamerasTheDisplayAspect) {
  const EffectWorldSeam& seam = GetEffectWorldSeam();
  ASSERT_NE(seam.create_world, nullptr);
  seam.create_world();
  ASSERT_NE(GetEffectWorld(), nullptr);
  // Index 0 is the world's camera and index 1 its frame camera. They pass through the seam as
  // untyped pointers, which must go back to the same seam's functions.
  for (int32_t i = 0; i < 2; ++i) {
    void* camera = seam.get_camera(i);
    ASSERT_NE(camera, nullptr);
    seam.update_projection(camera, 1.0f);
    const EffectCameraLens lens = seam.get_lens(camera);
    EXPECT_EQ(lens.near_distance, 100.0f);
    EXPECT_EQ(lens.mode, 0);
    const float planes[4] = {};
    seam.set_frustum(camera, Matrix4::Identity(), planes, 2.0f);
  }
  // The angle fixes the half width at the near distance and the aspect divides it down to the
  // height: 100 * tan(0.401426) is about 42.45, and an aspect of 2 gives a top of about 21.22.
  EXPECT_NEAR(GetEffectWorld()->Camera()->Frustum().top, 100.0f * std::tan(0.401426f) / 2.0f,
              1e-3f);
  EXPECT_FLOAT_EQ(GetEffectWorld()->FrameCamera()->Frustum().aspect, 2.0f);
  seam.destroy_world();
  EXPECT_EQ(GetEffectWorld(), nullptr);
}

TEST_F(EffectWorldTest, EarthModeFollowsUsersAndWish) {
  EffectWorld* world = World();
  ASSERT_NE(world, nullptr);
  SetEffectRendererFactories(kNotingFactories);
  RenderState* earth = world->GetEarthRenderer(true)->EarthState();
  ASSERT_NE(earth, nullptr);
  EffectSwitches& s = GetEffectSwitches();
  // All switches at zero: the pass stays parked as the set-up left it.
  EarthEffect::SetMode();
  EXPECT_EQ(earth->mode, EffectSceneLists::kParked);
  // Enabled and with a user, but without a wish the pass stays parked.
  s.earth_enabled = 1;
  s.earth_users = 1;
  EarthEffect::SetMode();
  EXPECT_EQ(earth->mode, EffectSceneLists::kParked);
  EXPECT_EQ(s.earth_wanted, 0u);
  // The wish is used up by the call that acts on it: SetMode makes the pass active and puts
  // earth_wanted back to 0.
  s.earth_wanted = 1;
  EarthEffect::SetMode();
  EXPECT_EQ(earth->mode, EffectSceneLists::kActive);
  EXPECT_EQ(s.earth_wanted, 0u);
  // Active from the next frame maintenance on, and then requested.
  EXPECT_NE(earth->state, EffectSceneLists::kActive);
  world->SceneLists()->BeginFrame();
  EXPECT_EQ(earth->state, EffectSceneLists::kActive);
  // RenderPasses marks the pass with the schedule's current stamp, so equal stamps mean that it
  // was requested in this very frame.
  EarthEffect::RenderPasses();
  EXPECT_EQ(EffectSceneLists::RequestStamp(*earth), world->SceneLists()->FrameStamp());
}

TEST_F(EffectWorldTest, PageTurnSkipsExactlyOneFrame) {
  EffectWorld* world = World();
  ASSERT_NE(world, nullptr);
  // The page programs answer "Tex", so the renderer's frame step has a
  // texture to drop.
  gpu_.AddParameter("Tex", 4);
  PageTurnRenderer* turn = world->GetPageTurnRenderer(true).Get();
  ASSERT_NE(turn, nullptr);
  PageTurnTopFpBinding& top = turn->ProgramSet()->top_fp;
  const TextureSource held{Texture(), nullptr};
  top.SetTex(&held);
  // A reference into the binding, not a copy, so the checks below see the moment the frame step
  // drops the texture. That drop is the visible sign that the renderer was stepped.
  const auto& tex = top.Param<PageTurnTopFpBinding::Row("Tex")>().source;
  ASSERT_TRUE(tex.texture);
  EffectSwitches& s = GetEffectSwitches();
  // Page turning is still disabled here, so this frame does not reach the renderer and the texture
  // stays.
  PageTurnFrame();
  EXPECT_TRUE(tex.texture);
  s.page_turn_enabled = 1;
  // The first enabled frame uses up the skip, taking it from 1 to 0 without a step; the second
  // finds 0, steps the renderer and drops the texture.
  s.page_turn_skip = 1;
  PageTurnFrame();
  EXPECT_TRUE(tex.texture);
  EXPECT_EQ(s.page_turn_skip, 0u);
  PageTurnFrame();
  EXPECT_FALSE(tex.texture);
}

TEST_F(EffectWorldTest, WaveAndParticlesAreMadeOnlyWithCreationAndOnce) {
  EffectWorld* world = World();
  ASSERT_NE(world, nullptr);
  // Asked twice, so that a first request without creation is shown to leave nothing behind for the
  // second to find.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(world->GetWaveRenderer(false));
    EXPECT_FALSE(world->GetParticles(false));
  }
  ParticlePatterns* particles = world->GetParticles(true).Get();
  ASSERT_NE(particles, nullptr);
  EXPECT_EQ(world->GetParticles(true).Get(), particles) << "no second set-up";
  EXPECT_EQ(GetEffectEntryWorld()->GetParticles(), particles);
  // Attached to the frame camera and the schedule, initialised with 1024
  // and 256 particles from the effect root.
  EXPECT_EQ(particles->Pattern1().Camera().Get(), world->FrameCamera().Get());
  ASSERT_NE(particles->Pattern1().System(), nullptr);
  EXPECT_EQ(particles->Pattern1().System()->Capacity(), 1024u);
  EXPECT_EQ(particles->Pattern2().System()->Capacity(), 256u);
  EXPECT_EQ(particles->FirstState()->mode, EffectSceneLists::kParked);
  EXPECT_STREQ(particles->Pattern1().GetPsets().Name().CStr(), "ParticlesPattern1");

  WaveRenderer* wave = world->GetWaveRenderer(true).Get();
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(world->GetWaveRenderer(true).Get(), wave);
  EXPECT_EQ(GetEffectEntryWorld()->GetWaveRenderer(), wave);
  EXPECT_NE(wave->WaveState(), nullptr) << "its render states were made";
}

TEST_F(EffectWorldTest, TheFirstPatternTakesTheWavesLookDownEveryFrame) {
  EffectWorld* world = World();
  ASSERT_NE(world, nullptr);
  ParticlesPattern1& first = world->GetParticles(true)->Pattern1();
  // Values other than zero, so the zeros expected after Update must have been written by it. 0.343
  // is 0.7 cubed, the same relation as between the wave's LookDown and LookDownCubed.
  first.SetLookDown(0.7f, 0.343f);
  world->Update();
  EXPECT_EQ(first.LookDown(), 0.0f) << "no wave renderer: 0 and 0";
  EXPECT_EQ(first.UpBlend(), 0.0f);

  WaveRenderer* wave = world->GetWaveRenderer(true).Get();
  ASSERT_NE(wave, nullptr);
  // Not following the tilt: the frame camera stays the camera's copy.
  wave->SetFollowTilt(0);
  world->Update();
  EXPECT_TRUE(world->FrameCamera()->World() == world->Camera()->World());
  EXPECT_EQ(first.LookDown(), wave->LookDown());
  EXPECT_EQ(first.UpBlend(), wave->LookDownCubed());
  // Following it: the frame camera takes the tilted matrix.
  WaveRenderer::ResetTiltState();
  wave->SetFollowTilt(1);
  world->Update();
  const Matrix4 tilted = world->FrameCamera()->World();
  // The view has to follow the tilted world matrix as its rigid inverse; replacing the world
  // matrix alone would leave the frame camera looking along its old direction.
  EXPECT_TRUE(world->FrameCamera()->View() == Matrix4::InverseRigid(tilted));
  EXPECT_EQ(first.LookDown(), wave->LookDown());
  EXPECT_EQ(first.UpBlend(), wave->LookDownCubed());
  wave->SetFollowTilt(0);
  WaveRenderer::ResetTiltState();
}

}  // namespace
}  // namespace qel
