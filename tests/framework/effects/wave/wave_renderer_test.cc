// The wave renderer on the recording GPU device, started as the effect
// world starts it: its passes, its once-per-frame step, its presets, the
// distortion damping, the offscreen target, the lit blend, the debug
// drawing, the rest orientation and the tilt camera's roll knee.
#include "framework/effects/wave/wave_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/entry/wave_effect.h"
#include "framework/effects/params/objects/effect_transform_node.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/input/motion_state.h"
#include "framework/runtime/time/frame_counter.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"
#include "tests/framework/effects/wave/wave_renderer_start.h"

namespace qel {
namespace {

// Runs the wave renderer inside a real effect world and judges it by its state and by the draw
// calls the recording device logged. Each test starts the renderer itself through start_, because
// some need it attached only and one starts it several times. CreateRenderStates already performs
// one update at frame counter 0, so update counts begin at 1, and a further simulation step needs
// FrameCounter::Increment first. TearDown stops the renderer and its world before the base fixture
// goes; stopping twice must work, since a test may have stopped them already. The last tests check
// RollLimit as a plain function without any fixture.
class WaveRendererTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    FrameCounter::Reset();
  }
  void TearDown() override {
    start_.Stop();
    BindingFakeFixture::TearDown();
  }
  WaveRenderer& R() { return *start_.renderer; }
  size_t Draws(uint64_t primitive) const {
    size_t n = 0;
    for (const auto& call : gpu_.CallsNamed("tovRvxDraw")) n += call.args[0] == primitive ? 1 : 0;
    return n;
  }

  test::WaveRendererStart start_;
};

TEST_F(WaveRendererTest, CreateRenderStatesMakesTwoParkedPassesAndRunsOneUpdate) {
  start_.Start();
  struct Row {
    RenderState* state;
    const char* name;
    uint32_t key;
  };
  const Row rows[] = {{R().WaveState(), "m_rs_wave", 100},
                      {R().WaveDebugState(), "m_rs_wave_debug", 900}};
  // Both passes start parked, so they stay idle until something such as WaveEffect::SetMode
  // activates them. Each already holds its one recorded call.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(nullptr, row.state);
    EXPECT_STREQ(row.name, row.state->name.CStr());
    EXPECT_EQ(row.key, row.state->order);
    EXPECT_EQ(uint32_t{kRenderStateKeepCalls}, row.state->flags);
    EXPECT_EQ(16384u, row.state->buffer_size);
    EXPECT_EQ(1, row.state->entries.Count());
    EXPECT_EQ(EffectSceneLists::kParked, row.state->mode);
  }
  EXPECT_EQ(1u, R().UpdateCount());
  EXPECT_EQ(0, R().LastFrame());
  ASSERT_EQ(1u, R().InstanceCount());
  EXPECT_EQ(0u, R().FirstInstance()->Index());
  EXPECT_TRUE(R().FirstInstance()->Ready());
  EXPECT_TRUE(R().Sky().IsCreated());
  EXPECT_EQ(start_.world->FrameCamera().Get(), R().Sky().Camera().Get());
  EXPECT_EQ(start_.renderer.Get(), start_.world->GetWaveRenderer().Get());
}

TEST_F(WaveRendererTest, InstancesAreNumberedInCreationOrder) {
  start_.Start(3);
  uint32_t expected = 0;
  // The loop variable expected doubles as a counter: it ends at 3 only if the list holds exactly
  // the three instances asked for.
  for (WaveInstance* i = R().FirstInstance(); i != nullptr; i = R().NextInstance(i)) {
    EXPECT_EQ(expected++, i->Index());
  }
  EXPECT_EQ(3u, expected);
}

TEST_F(WaveRendererTest, UpdateStepsOncePerFrameCounterValue) {
  start_.Start();
  // The pointer looks into the live simulation, so later reads through p see each step, while
  // after_one is a copy. After one step the rotor equals its step, which means that it began at 1.
  const WavePhasor* p = R().FirstInstance()->Simulation().Phasors();
  const WaveComplex after_one = p[37].rotor;
  EXPECT_TRUE(after_one == p[37].step) << "the set-up's own update stepped once";
  R().Update();
  R().Update();
  EXPECT_EQ(3u, R().UpdateCount()) << "every call counts";
  EXPECT_TRUE(p[37].rotor == after_one) << "no second step in the same frame";
  // Only a new counter value lets Update step the simulation again; the two calls before this one
  // raised the count and nothing else.
  FrameCounter::Increment();
  R().Update();
  EXPECT_TRUE(p[37].rotor == Multiply(after_one, p[37].step));
  EXPECT_EQ(1, R().LastFrame());
}

TEST_F(WaveRendererTest, TheStartThemeIsLiveAfterTheBuild) {
  start_.Start();
  EXPECT_FLOAT_EQ(9.710714f, R().FFTWave().gravity.Value()) << "not the declared 9.81";
  EXPECT_FLOAT_EQ(98.21429f, R().FFTWave().patch_size.Value());
  EXPECT_FLOAT_EQ(69.64286f, R().Transition().uv_rotate_distort_curve.Value());
  EXPECT_FLOAT_EQ(0.005815f, R().FFTWave().time_step.Value());
  EXPECT_FLOAT_EQ(21.564348f, R().SkyLive().sun_power.Value());
  EXPECT_FLOAT_EQ(-0.698131f, R().RendererLive().pitch_rest.Value());
  // The start theme gives both fogs the same colour and density, so a blend between them cannot be
  // told from either one here. The FLAT theme in the next test is one where they differ.
  EXPECT_EQ(R().SunlitFog().color.Value(), R().LookdownFog().color.Value());
  EXPECT_EQ(R().SunlitFog().density.Value(), R().LookdownFog().density.Value());
  EXPECT_EQ(27, R().MainPsets().Keys().Count());
  const FFTWaveParams& sim = R().FirstInstance()->Simulation().Params();
  EXPECT_FLOAT_EQ(9.710714f, sim.gravity) << "instance 0 took the live values";
  EXPECT_FLOAT_EQ(625.0f, sim.height_scale);
}

TEST_F(WaveRendererTest, ThemesAndTheKeysNoGroupHolds) {
  start_.Start();
  R().MainPsets().ApplyPreset(String("effects_0518_gray_FLAT"));
  EXPECT_EQ(0.0f, R().SunlitFog().color.Value().z) << "black in the first fog";
  EXPECT_FLOAT_EQ(0.946428f, R().LookdownFog().color.Value().z) << "the two fogs differ here";
  EXPECT_FLOAT_EQ(35.714287f, R().FFTWave().patch_size.Value());

  struct Case {
    const char* key;
    float gravity, patch_size, roll_zone;
  };
  // The roll zone is in radians: 0.122173 is 7 degrees, and only the redTB theme widens it, to
  // about 19 degrees. A is 0 in all five themes.
  const Case kCases[] = {{"effects_maintosh", 12.113389f, 93.75f, 0.122173f},
                         {"effects_limegreen_0513_02", 13.715168f, 107.14286f, 0.122173f},
                         {"effects_yellow_0512_01", 8.108922f, 98.21429f, 0.122173f},
                         {"effects_redTB_0513_01", 9.710714f, 98.21429f, 0.333482f},
                         {"effects_black", 9.710714f, 98.21429f, 0.122173f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    R().MainPsets().ApplyPreset(String(c.key));
    EXPECT_FLOAT_EQ(c.gravity, R().FFTWave().gravity.Value());
    EXPECT_FLOAT_EQ(c.patch_size, R().FFTWave().patch_size.Value());
    EXPECT_FLOAT_EQ(c.roll_zone, R().RendererLive().roll_max_zone.Value());
    EXPECT_EQ(0.0f, R().FFTWave().A.Value());
  }
  R().MainPsets().ApplyPreset(String("iboot"));
  const float iboot_zenith = R().SkyLive().zenith_color.Value().y;
  const float iboot_step = R().FFTWave().time_step.Value();
  EXPECT_FLOAT_EQ(0.767857f, iboot_zenith);
  R().MainPsets().ApplyPreset(String("default"));
  EXPECT_EQ(iboot_zenith, R().SkyLive().zenith_color.Value().y) << "a missing key is iboot";
  EXPECT_EQ(iboot_step, R().FFTWave().time_step.Value());
}

TEST_F(WaveRendererTest, TheFirstFrameDampsTheDistortionOfAJumpingRotation) {
  start_.Start();
  // uv_rotate jumped from 0 to 221.8 degrees: far past the curve's cut-off,
  // so the damping fell by the chase factor.
  WaveInstance* first = R().FirstInstance();
  EXPECT_FLOAT_EQ(0.9f, first->distortion_damping);
  // The instance stores the product of the live scale and the damping, 0.120587 x 0.9 = 0.108528,
  // while the undamped scale remains available for later frames.
  EXPECT_FLOAT_EQ(0.120587f * 0.9f, first->Values().distortion_scale.Value());
  EXPECT_FLOAT_EQ(221.78572f, first->last_uv_rotate);
}

TEST_F(WaveRendererTest, DampingSettlesAtOneAndFallsByTheChaseOnAQuarterTurn) {
  start_.Start();
  WaveInstance* first = R().FirstInstance();
  // FrameStep is called directly because it does not wait for a new frame counter value as Update
  // does. With the rotation at rest the damping climbs back to 1, and the instance's scale returns
  // to the full 0.120587, so the damping does not compound.
  for (int i = 0; i < 400; ++i) R().FrameStep();
  EXPECT_NEAR(1.0f, first->distortion_damping, 1e-5);
  EXPECT_NEAR(0.120587f, first->Values().distortion_scale.Value(), 1e-6);

  // The jump is measured from last_uv_rotate, so setting it to 0 makes the next value of 90
  // degrees an exact quarter turn. Starting from damping 1 with a target of 0, one step then gives
  // 1 x 0.9.
  first->last_uv_rotate = 0.0f;
  first->distortion_damping = 1.0f;
  R().InstanceLive().uv_rotate.SetClamped(90.0f);
  R().FrameStep();  // x = -1.5708 x 69.64286 = -109.4: below -100, so e = 0
  EXPECT_FLOAT_EQ(0.9f, first->distortion_damping);
  EXPECT_FLOAT_EQ(0.120587f * 0.9f, first->Values().distortion_scale.Value());
}

TEST_F(WaveRendererTest, NothingIsDrawnBeforeTheFirstUpdate) {
  // Attach alone leaves out CreateRenderStates and with it the first update, so Draw has nothing
  // prepared and must return without a GPU call.
  start_.Attach();
  gpu_.ClearCalls();
  R().Draw();
  EXPECT_TRUE(gpu_.Calls().empty());
}

TEST_F(WaveRendererTest, ADrawRunsTheTexelPassesTheSurfaceAndTheDome) {
  start_.Start();
  gpu_.ClearCalls();
  R().Draw();
  // Quads: position, normals, lighting and the lit blend; then the clear in
  // the fog colour, the surface strip and the dome strip.
  EXPECT_EQ(7u, Draws(GridMesh::kTriangleStrip));
  const auto draws = gpu_.CallsNamed("tovRvxDraw");
  ASSERT_EQ(7u, draws.size());
  // Draws 0 to 3 are the texel passes and draw 4 is the clear, so the surface is draw 5 and the
  // dome draw 6. Both counts fit 63 strips with four extra indices at each of the 62 joins: 63 x
  // 128 + 248 = 8312 and 63 x 64 + 248 = 4280.
  EXPECT_EQ(8312u, draws[5].args[3]) << "the 64 x 64 surface";
  EXPECT_EQ(4280u, draws[6].args[3]) << "the 32 x 64 dome";
  EXPECT_EQ(0u, Draws(GridMesh::kLineList));
  EXPECT_EQ(0u, R().OffscreenReady()) << "render scale 1: no offscreen target";
  EXPECT_FALSE(R().OffscreenTexture());
}

TEST_F(WaveRendererTest, TheLitBlendSwapsOnlyAboveItsThreshold) {
  start_.Start();
  struct Case {
    float weight;
    bool swapped;
  };
  for (const Case& c : {Case{0.5f, true}, Case{0.001f, false}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.weight);
    R().SetLitBlendWeight(c.weight);
    // The texture is read again for each case because a swap lasts: after the first case the
    // former spare is the lit texture. A changed pointer after Draw shows that the blend ran and
    // exchanged the two.
    const QglTexture* lit = R().FirstInstance()->LitTexture().Get();
    R().Draw();
    EXPECT_EQ(c.swapped, lit != R().FirstInstance()->LitTexture().Get());
  }
}

TEST_F(WaveRendererTest, TheDebugFlagDrawsTheSurfaceAsLines) {
  start_.Start();
  R().SetDebugDraw(1);
  gpu_.ClearCalls();
  R().Draw();
  EXPECT_EQ(1u, Draws(GridMesh::kLineList));
  for (const auto& call : gpu_.CallsNamed("tovRvxDraw")) {
    if (call.args[0] == GridMesh::kLineList) {
      // A 64 x 64 grid has 64 x 63 edges along its rows and as many along its columns, with no
      // diagonals. At two indices an edge that makes 16128.
      EXPECT_EQ(2u * (64 * 63 + 64 * 63), call.args[3]);
    }
  }
}

TEST_F(WaveRendererTest, TheDebugPassDrawsNothing) {
  start_.Start();
  RenderState* debug = R().WaveDebugState();
  // The pass is made active by hand, so that an empty result comes from its own call and not from
  // the pass being skipped.
  debug->state = EffectSceneLists::kActive;
  gpu_.ClearCalls();
  debug->Replay(1);
  EXPECT_TRUE(gpu_.CallsNamed("tovRvxDraw").empty());
  EXPECT_EQ(1, debug->entries.Count()) << "its one call is kept";
}

TEST_F(WaveRendererTest, OffscreenTargetsComeInStepsAndNeverBelowOne) {
  struct Case {
    int32_t width, height;
    float scale;
    int32_t want_width, want_height;
  };
  // The viewport size is multiplied by the scale first, then rounded down to a multiple of 32,
  // with 32 as the least. For example 1000 x 0.25 = 250 becomes 224, and 40 x 0.25 = 10 is raised
  // to 32. Rounding before scaling would give 248 for the first, not a multiple of 32.
  const Case kCases[] = {{100, 60, 1.0f, 96, 32},
                         {130, 130, 0.5f, 64, 64},
                         {20, 10, 1.0f, 32, 32},
                         {960, 544, 0.5f, 480, 256},
                         {1000, 40, 0.25f, 224, 32}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
    // Each case needs a fresh renderer, because a renderer keeps the first target it makes and
    // would carry one case's size into the next.
    start_.Start();
    const int32_t rect[4] = {0, 0, c.width, c.height};
    context_->SetViewport(rect);
    R().SetRenderScale(c.scale);
    R().EnsureOffscreenTarget();
    ASSERT_TRUE(R().OffscreenTexture());
    EXPECT_EQ(c.want_width, R().OffscreenTexture()->GetWidth());
    EXPECT_EQ(c.want_height, R().OffscreenTexture()->GetHeight());
    const QglTexture* made = R().OffscreenTexture().Get();
    // Four times the viewport would call for a larger target, so an unchanged pointer shows that
    // the size is settled by the first call. The viewport must therefore be right before that
    // call.
    const int32_t bigger[4] = {0, 0, 4 * c.width, 4 * c.height};
    context_->SetViewport(bigger);
    R().EnsureOffscreenTarget();
    EXPECT_EQ(made, R().OffscreenTexture().Get()) << "made once, never resized";
    start_.Stop();
  }
}

TEST_F(WaveRendererTest, ARenderScaleDrawsOffscreenAndCopiesBack) {
  start_.Start();
  const int32_t rect[4] = {0, 0, 960, 544};
  context_->SetViewport(rect);
  R().SetRenderScale(0.5f);
  // Draw makes the offscreen target itself once the scale is below 1; no earlier call to
  // EnsureOffscreenTarget is needed.
  R().Draw();
  EXPECT_EQ(1u, R().OffscreenReady());
}

TEST_F(WaveRendererTest, TheDestructorMarksBothPassesDead) {
  start_.Start();
  RenderState* wave = R().WaveState();
  RenderState* debug = R().WaveDebugState();
  // The world and the fixture each hold a reference, and the destructor runs only when both are
  // gone. The raw pass pointers are taken beforehand and are still readable afterwards, as the
  // passes outlive the renderer and are only marked dead.
  start_.world->GetWaveRenderer() = nullptr;
  start_.renderer = nullptr;
  EXPECT_EQ(EffectSceneLists::kDead, wave->mode);
  EXPECT_EQ(EffectSceneLists::kDead, debug->mode);
}

TEST_F(WaveRendererTest, TheRestOrientationGoesIntoTheTransformNode) {
  start_.Start();
  const Matrix4& rest = start_.world->TransformNode()->GetMatrix();
  const float p = 0.698131f;  // -pitch_rest
  // pitch_rest is -40 degrees, so the diagonal holds cos 40 = 0.766 and the element at (2, 1) is
  // -0.643. The node receives the inverse of the rest rotation, which is why the sign matters
  // here.
  EXPECT_NEAR(std::cos(p), rest.At(1, 1), 1e-6);
  EXPECT_NEAR(std::cos(p), rest.At(2, 2), 1e-6);
  EXPECT_NEAR(-std::sin(p), rest.At(2, 1), 1e-6) << "the rigid inverse turns back";
  R().RendererLive().pitch_rest.SetClamped(0.0f);
  // ResetCameraRest builds the node's matrix again from the live pitch_rest; a pitch of 0 must
  // give exactly the identity.
  R().ResetCameraRest();
  EXPECT_EQ(Matrix4::Identity(), start_.world->TransformNode()->GetMatrix());
}

TEST_F(WaveRendererTest, TheFogIsTheSunlitSetUntilTheCameraLooksDown) {
  start_.Start();
  EXPECT_EQ(0.0f, R().LookDown());
  const Vector4 fog = R().FogColor();
  EXPECT_FLOAT_EQ(0.473214f, fog.y);
  EXPECT_FLOAT_EQ(0.946428f, fog.z);
  EXPECT_EQ(0.0f, fog.w);
  const WaveFog blended = R().BlendedFog();
  EXPECT_FLOAT_EQ(1.686795f, blended.d_scale);
  EXPECT_FLOAT_EQ(10.0f, blended.density.w);
}

TEST_F(WaveRendererTest, TheStartThemeNeverLooksDown) {
  start_.Start();
  // pitch_min (-0.701248) lies below pitch_rest (-0.698131): the rest pitch
  // is clamped to it and there is no range left to look down through.
  Matrix4 base = Matrix4::Identity();
  base.SetColumn(3, Vector4(0, 0, 2, 1));
  // The tilt is smoothed and so carries state from call to call. Repeating it shows that the
  // look-down value stays at 0 and does not creep up.
  for (int i = 0; i < 5; ++i) {
    const Matrix4 m = R().TiltCamera(base);
    EXPECT_EQ(0.0f, R().LookDown());
    EXPECT_NEAR(1.0f, Dot(m.Column(0), m.Column(0)), 1e-5) << "a rotation";
  }
  EXPECT_EQ(0.0f, R().FirstInstance()->cross_section_blend);
}

TEST_F(WaveRendererTest, ATiltBeyondTheRestLooksDownAndBlendsTheCrossSection) {
  start_.Start();
  // Raising pitch_min to 0 puts it above pitch_rest at -0.698131, which opens the range that the
  // start theme lacks. Without this the look-down value would stay 0 whatever the tilt.
  R().RendererLive().pitch_min.SetClamped(0.0f);
  EffectTransformNode* node = start_.world->TransformNode().Get();
  MotionState motion{};
  motion.vectorA[1] = 1.0f;  // a1 = atan2(1, 0.2): pitched far below the rest
  motion.vectorA[2] = 0.2f;
  node->Update(&motion);
  // One call moves the smoothed pitch only part of the way, so 200 calls let it settle before the
  // result is read. The second half needs as many to travel back from the clamped pitch.
  for (int i = 0; i < 200; ++i) (void)R().TiltCamera(Matrix4::Identity());
  EXPECT_EQ(0.0f, R().LookDown()) << "a pitch below the rest is clamped to it";
  motion.vectorA[1] = -0.3f;  // pitched up past the rest
  motion.vectorA[2] = 1.0f;
  node->Update(&motion);
  for (int i = 0; i < 200; ++i) (void)R().TiltCamera(Matrix4::Identity());
  EXPECT_GT(R().LookDown(), 0.0f);
  // The instance receives the very same number, so tilting the camera also moves the sea's profile
  // from cross_section towards cross_section_flat.
  EXPECT_EQ(R().LookDown(), R().FirstInstance()->cross_section_blend);
}

TEST_F(WaveRendererTest, APinnedKeyRecordsThePitchInItsPreset) {
  start_.Start();
  R().RendererLive().pitch_min.SetClamped(0.0f);
  const String key("effects_black");
  // The preset's own stored values are fetched, not the live ones, because a pinned key makes
  // TiltCamera write the current pitch into that preset. The cast relies on the renderer group
  // holding WaveRendererValues.
  auto* preset = static_cast<WaveRendererValues*>(R().RendererGroup().GetValues(key, false));
  ASSERT_NE(nullptr, preset);
  EXPECT_FLOAT_EQ(-0.701248f, preset->pitch_debug.Value());
  R().MainPsets().SetPinnedKey(key);
  (void)R().TiltCamera(Matrix4::Identity());
  // A node at rest gives the target pitch 0, which the smoothing keeps.
  EXPECT_EQ(0.0f, preset->pitch_debug.Value());
  R().MainPsets().SetPinnedKey(String());
}

TEST(WaveRollLimitTest, TheKneeJoinsWithEqualValueAndSlope) {
  const float m = 0.180766f;
  const float z = 0.122173f;
  struct Case {
    const char* name;
    float roll, want;
  };
  // The limit is the roll itself up to m - z = 0.058593 and the maximum m from m + z = 0.302939
  // on, with the sign carried through. Over the knee the roll grows by 2z while the result grows
  // by z, which fits a slope falling from 1 to 0.
  const Case kCases[] = {{"inside", 0.05f, 0.05f},
                         {"at the knee's start", m - z, m - z},
                         {"at the knee's end", m + z, m},
                         {"beyond", 1.0f, m},
                         {"negative beyond", -1.0f, -m},
                         {"zero", 0.0f, 0.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(c.want, WaveRenderer::RollLimit(c.roll, m, z));
  }
  const float e = 1e-4f;
  // Both differences are taken from inside the knee, so they measure the curve and not the
  // straight parts beside it. A jump in value at either joint would show up as a huge slope, as it
  // is divided by 1e-4.
  const float slope_in = (WaveRenderer::RollLimit(m - z + e, m, z) - (m - z)) / e;
  EXPECT_NEAR(1.0f, slope_in, 1e-2) << "slope 1 where the knee starts";
  const float slope_out = (m - WaveRenderer::RollLimit(m + z - e, m, z)) / e;
  EXPECT_NEAR(0.0f, slope_out, 1e-2) << "slope 0 where it ends";
  float last = 0.0f;
  // The sweep to 0.5 passes through all three parts, since the knee ends near 0.303. More roll
  // must never give less tilt.
  for (float r = 0.0f; r < 0.5f; r += 0.001f) {
    const float limited = WaveRenderer::RollLimit(r, m, z);
    ASSERT_GE(limited, last);
    last = limited;
  }
}

TEST(WaveRollLimitTest, AZoneOfZeroClampsHardAtTheMaximum) {
  // With no zone the knee's start and end fall together, and a roll of exactly 0.180766 sits on
  // that point, where dividing by the zone would give NaN. Past it the result is cut: -0.3 becomes
  // -0.180766.
  for (float roll : {0.1f, 0.180766f, 0.2f, -0.3f}) {
    SCOPED_TRACE(roll);
    const float got = WaveRenderer::RollLimit(roll, 0.180766f, 0.0f);
    EXPECT_FALSE(std::isnan(got));
    EXPECT_FLOAT_EQ(std::copysign(std::min(std::fabs(roll), 0.180766f), roll), got);
  }
}

TEST_F(WaveRendererTest, TheWaveEffectDrivesTheRendererThroughItsFlag) {
  start_.Start();
  uint8_t flag = 1;
  // The effect keeps the flag's address, so clearing the variable further down takes effect
  // without setting it again. SetMode must still be called after a change to carry it into the
  // modes of the two passes.
  WaveEffect::SetEnableFlag(&flag);
  WaveEffect::SetMode();
  EXPECT_EQ(EffectSceneLists::kActive, R().WaveState()->mode);
  EXPECT_EQ(EffectSceneLists::kActive, R().WaveDebugState()->mode);
  start_.world->SceneLists()->BeginFrame();
  FrameCounter::Increment();
  WaveEffect::RenderSecond();
  WaveEffect::Update();
  // One update came from the set-up and one from the effect.
  EXPECT_EQ(2u, R().UpdateCount());
  gpu_.ClearCalls();
  WaveEffect::RenderFirst();
  EXPECT_FALSE(gpu_.CallsNamed("tovRvxDraw").empty()) << "m_rs_wave ran the draw";
  flag = 0;
  WaveEffect::SetMode();
  WaveEffect::Update();
  EXPECT_EQ(EffectSceneLists::kParked, R().WaveState()->mode);
  EXPECT_EQ(2u, R().UpdateCount()) << "a cleared flag stops the updates";
}

}  // namespace
}  // namespace qel
