// The earth renderer on the recording GPU device: its set-up figures, the
// placement and the touch drag with inertia, and what one draw sends.
#include "framework/effects/earth/earth_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/effects/earth/sphere_contact.h"
#include "framework/effects/panel/panel_packs.h"
#include "framework/effects/params/constants/effect_paths.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "tests/framework/effects/earth/earth_start.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"
#include "tests/support/temp_unit.h"
#include "tools/make_unit/effect_textures.h"

namespace qel {
namespace {

using test::EarthStart;
using test::SetTouch;

// All but the two StretchRange names are read back with LastUniformSent in the draw tests. Those
// two come from static functions that EarthStretchTest calls directly.
constexpr const char* kUniforms[] = {
    "MVP", "Model", "Radius", "WorldScaleHack", "lit_params.MaterialPack",
    "lit_params.PointLightPack2", "lit_params.PointLightPack1", "lit_params.Eye",
    "EdgeIrisControl", "StretchRangeScale", "StretchRangeOffset", "Transparency"};

// Gives each test a started renderer on the recording device, with no finger down. The helpers
// redo the path from world point to pixel and from pixel to globe by themselves, so a drag can be
// aimed at the globe and its result compared with figures that do not come from the renderer's own
// touch code.
class EarthRendererTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    for (const char* name : kUniforms) gpu_.AddParameter(name, -1);
    gpu_.AddParameter("SpecularMap", 3);
    gpu_.AddParameter("EdgeIris", 4);
    gpu_.AddParameter("EnvMapDetail", 5);
    // Touch and key state is reached through static calls and outlives a test, so it is cleared
    // both here and in TearDown; a finger left down would otherwise carry over into the next test.
    test::ClearTouch();
    InputSnapshot::Init();
    start_.Start();
  }
  void TearDown() override {
    test::ClearTouch();
    InputSnapshot::Init();
    start_.Stop();
    BindingFakeFixture::TearDown();
  }

  // The globe visible and interactive with the "default" motion values.
  void MakeInteractive() {
    // The "default" preset has alpha 0, and a hidden globe does not turn. The Update at the end
    // writes the model matrix that Centre() and Project() read, so any change to the translation
    // or rotation has to come before this call.
    renderer_->Earth().SetFloat("alpha", 1.0f);
    renderer_->SetInteractive(true);
    renderer_->Update(0.0f);
  }
  // The pixel a world point lands on.
  void Project(const Vector4& p, int32_t* x, int32_t* y) const {
    // After the division by w, x and y run from -1 to 1, and y is flipped because pixels count
    // downwards; (0, 0) lands at half the width and half the height. Rounding to whole pixels
    // moves the point slightly, so tests take the touched point from Contact() and not from p.
    const Vector4 clip = start_.camera->ViewProjection().Transform(p);
    *x = static_cast<int32_t>(std::lround((clip.x / clip.w + 1.0f) / 2.0f * EarthStart::kWidth));
    *y = static_cast<int32_t>(std::lround((1.0f - clip.y / clip.w) / 2.0f * EarthStart::kHeight));
  }
  // The globe's centre in the camera's world units.
  Vector4 Centre() const {
    // The model matrix holds the translation unscaled, while the camera works in scaled units: at
    // a scale of 500, an x of 0.724838 becomes about 362.4.
    const float s = start_.camera->Scale();
    const Vector4 t = renderer_->Model().Column(3);
    return Vector4(t.x * s, t.y * s, t.z * s, 1);
  }
  // Where the ray through pixel (x, y) meets the globe, by the test's own
  // arithmetic.
  SphereContact Contact(int32_t x, int32_t y) const {
    PickRay ray;
    // The reverse of the mapping in Project(): pixel 0 gives x = -1 and y = 1, the top left
    // corner.
    start_.camera->ScreenRay(&ray, 2.0f * x / EarthStart::kWidth - 1.0f,
                             1.0f - 2.0f * y / EarthStart::kHeight);
    // The radius is unscaled like the translation and needs the same factor, or the ray would be
    // tested against a far too small sphere.
    return IntersectRaySphere(Centre(), renderer_->Earth().radius.Value() * start_.camera->Scale(),
                              ray.origin, ray.direction);
  }
  // The direction from the centre to a contact in the globe's own frame.
  Vector4 Local(const Vector4& p) const {
    const Vector4 c = Centre();
    // Model() does not contain the turn made by dragging, so this frame stays put while the globe
    // spins, and directions taken at different steps of a drag can be compared. With w 0 the
    // translation drops out.
    const Matrix4 inverse = Matrix4::Inverse(renderer_->Model());
    Vector4 v = inverse.Transform(Vector4(p.x - c.x, p.y - c.y, p.z - c.z, 0));
    const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Unit length matters because callers pass the dot product of two such vectors to acos.
    return Vector4(v.x / n, v.y / n, v.z / n, 0);
  }
  // Holds for turns about y alone, where the quaternion is (0, sin(a/2), 0, cos(a/2)). Since atan2
  // depends on the ratio, a quaternion that has been scaled down gives the same angle.
  static float YAngle(const Quaternion& q) { return 2.0f * std::atan2(q.y, q.w); }

  EarthStart start_;
  // An alias and not a second owner: it follows whatever Start() puts into start_, and setting it
  // to null drops the fixture's own reference.
  SharedRef<EarthRenderer>& renderer_ = start_.renderer;
};

TEST_F(EarthRendererTest, SetupFillsTheGridRowByRow) {
  const GridMesh& mesh = renderer_->Mesh();
  ASSERT_FALSE(mesh.IsEmpty());
  EXPECT_EQ(64u, mesh.columns);
  EXPECT_EQ(64u, mesh.rows);
  const auto* v = static_cast<const float*>(mesh.VertexData());
  ASSERT_NE(nullptr, v);
  struct Case {
    int32_t index;
    float u, v;
  };
  // Vertex index is row * 64 + column, with two floats to a vertex. Index 65 is row 1, column 1,
  // so both coordinates are 1/63; the divisor is 63 so that the last column and row land exactly
  // on 1.
  const Case kCases[] = {{0, 0, 0}, {63, 1, 0}, {64, 0, 1.0f / 63}, {4095, 1, 1}, {65, 1.0f / 63, 1.0f / 63}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_NEAR(c.u, v[2 * c.index], 1e-6);
    EXPECT_NEAR(c.v, v[2 * c.index + 1], 1e-6);
  }
  EXPECT_NE(nullptr, renderer_->ProgramSet()->vp.program_record);
  EXPECT_NE(nullptr, renderer_->ProgramSet()->fp.program_record);
}

TEST_F(EarthRendererTest, SetupMakesOneParkedPassWithTheDrawQueuedOnce) {
  RenderState* state = renderer_->EarthState();
  ASSERT_NE(nullptr, state);
  EXPECT_STREQ("m_rs_earth", state->name.CStr());
  EXPECT_EQ(201u, state->order);
  EXPECT_EQ(kRenderStateKeepCalls, state->flags);
  EXPECT_EQ(16384u, state->buffer_size);
  EXPECT_EQ(EffectSceneLists::kParked, state->mode);
  EXPECT_EQ(1, state->entries.Count());
  // The schedule must list the very object the renderer holds, since changes made through
  // EarthState() have to reach the pass that is replayed.
  EXPECT_EQ(state, start_.lists->AllStates()->first);
}

TEST_F(EarthRendererTest, DestructionMarksThePassDead) {
  // Fetched before the renderer goes, because it can't be asked afterwards. The pass outlives the
  // renderer until BeginFrame(), so the pointer must not be read after that call.
  RenderState* state = renderer_->EarthState();
  ASSERT_NE(nullptr, state);
  renderer_ = nullptr;
  EXPECT_EQ(EffectSceneLists::kDead, state->mode);
  // The schedule frees it at its next frame start and never replays it.
  start_.lists->BeginFrame();
  EXPECT_EQ(nullptr, start_.lists->AllStates()->first);
}

TEST_F(EarthRendererTest, TexturePathsFollowTheVs0Substring) {
  const std::string dev = EffectDevFolderEarth().CStr();
  struct Case {
    const char* root;
    std::string spec, rainbow;
  };
  // A root that contains "vs0" anywhere is used as the base, even without the colon, as
  // "host0:x/vs0/y" shows. Other roots give way to the development folder, including "ab", which
  // is shorter than the text searched for.
  const Case kCases[] = {
      {"vs0:data/internal/effects", "vs0:data/internal/effects/earth/textures/earth_spec_01.dds",
       "vs0:data/internal/effects/earth/textures/rainbow.dds"},
      {"host0:../resource2", dev + "/earth_spec_01.dds", dev + "/rainbow.dds"},
      {"ab", dev + "/earth_spec_01.dds", dev + "/rainbow.dds"},
      {"", dev + "/earth_spec_01.dds", dev + "/rainbow.dds"},
      {"host0:x/vs0/y", "host0:x/vs0/y/earth/textures/earth_spec_01.dds",
       "host0:x/vs0/y/earth/textures/rainbow.dds"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.root);
    String spec, rainbow;
    EarthRenderer::TexturePaths(String(c.root), &spec, &rainbow);
    EXPECT_EQ(c.spec, spec.CStr());
    EXPECT_EQ(c.rainbow, rainbow.CStr());
  }
}

TEST_F(EarthRendererTest, TexturesLoadFromTheUnitOrStayEmpty) {
  // Without files both textures exist and hold no texels.
  ASSERT_TRUE(renderer_->SpecTexture());
  ASSERT_TRUE(renderer_->RainbowTexture());
  // A missing file shows as a width of 0 and not as a null texture, so a null check alone does not
  // tell whether there is an image.
  EXPECT_EQ(0, renderer_->SpecTexture()->GetWidth());
  EXPECT_EQ(0, renderer_->RainbowTexture()->GetWidth());

  // The images a made unit holds load from the resource root.
  qrt_test::TempUnit unit;
  std::string error;
  ASSERT_TRUE(tools::WriteEffectTextures(unit.root(), &error)) << error;
  // Textures are read during set-up, so a second renderer is started once the files exist;
  // renderer_ was set up before them and would stay empty.
  EarthStart other;
  other.Start();
  EXPECT_EQ(128, other.renderer->SpecTexture()->GetWidth());
  EXPECT_EQ(64, other.renderer->SpecTexture()->GetHeight());
  EXPECT_EQ(64, other.renderer->RainbowTexture()->GetWidth());
  EXPECT_EQ(4, other.renderer->RainbowTexture()->GetHeight());
  other.Stop();
}

TEST_F(EarthRendererTest, DefaultIsAppliedAndEveryGroupHoldsBothKeys) {
  EarthValues& e = renderer_->Earth();
  EXPECT_EQ(0.0f, e.alpha.Value());
  EXPECT_EQ(0.364085f, e.radius.Value());
  // The stored figure is 0.579999 and not the rounder 0.58. The two are different floats, and the
  // next line makes sure that nobody tidies the value up.
  EXPECT_EQ(0.579999f, e.diffuse_ground.Value());
  EXPECT_NE(0.58f, e.diffuse_ground.Value());
  EXPECT_EQ(Vector4(0.724838f, 0.449357f, -1.026731f, 0), e.translation.Value());
  EXPECT_EQ(3.98738f, renderer_->Material().specular_coeff.Value());
  EXPECT_EQ(0.0f, renderer_->Material().second_reflection.Value());
  EXPECT_EQ(11.962143f, renderer_->Light().distance.Value());
  // ApplyPreset on the whole set is expected to switch the three groups together, so each group
  // needs an entry under both keys.
  for (PsetsGroup* group : std::initializer_list<PsetsGroup*>{
           &renderer_->GetEarthGroup(), &renderer_->GetMaterialGroup(),
           &renderer_->GetLightGroup()}) {
    SCOPED_TRACE(group->Name().CStr());
    EXPECT_EQ(2, group->Presets().Count());
    EXPECT_NE(nullptr, group->Presets().Find("default"));
    EXPECT_NE(nullptr, group->Presets().Find("iboot"));
  }

  // "iboot" changes all three live sets at once.
  renderer_->GetPsets().ApplyPreset(String("iboot"));
  EXPECT_EQ(0.946428f, e.alpha.Value());
  EXPECT_EQ(0.398738f, e.radius.Value());
  EXPECT_EQ(1.428571f, e.inertia_thresh.Value());
  EXPECT_EQ(0.501454f, renderer_->Material().specular_coeff.Value());
  EXPECT_EQ(8.0f, renderer_->Material().refraction_coeff.Value());
  EXPECT_EQ(14.885398f, renderer_->Light().distance.Value());
  EXPECT_EQ(Vector2(0.504898f, 1.178097f), renderer_->Light().theta_phi.Value());

  // The working sets hold what was written last: a key never added loads
  // the "iboot" values.
  renderer_->GetPsets().ApplyPreset(String("default"));
  // "default" was loaded just before, with alpha 0. An alpha of 0.946428 afterwards therefore
  // shows that an unknown key does overwrite the live values and does not leave them as they were.
  renderer_->GetPsets().ApplyPreset(String("never_added"));
  EXPECT_EQ(0.946428f, e.alpha.Value());
  EXPECT_EQ(0.553571f, e.diffuse_sea.Value());
}

TEST_F(EarthRendererTest, UpdatePlacesTheGlobeByRotationAndTranslation) {
  renderer_->GetPsets().ApplyPreset(String("iboot"));
  renderer_->Update(0.016f);
  const Matrix4& m = renderer_->Model();
  // The translation appears as it stands in the preset, without the camera's scale, and with w 1.
  EXPECT_EQ(Vector4(0.487608f, 0.107226f, -0.45f, 1), m.Column(3));
  // The unit rotation turns +y onto the quaternion's image of it.
  const float x = 0.092517f, y = 0.098645f, z = -0.02249f, w = 0.990557f;
  // The squares add up to about 0.999999, so scaling to unit length hardly changes the figures,
  // but it keeps the expected matrix a pure rotation within the 1e-6 tolerance.
  const float n = std::sqrt(x * x + y * y + z * z + w * w);
  Matrix4 want;
  Matrix4::FromQuaternion(want, Quaternion(x / n, y / n, z / n, w / n));
  // The three rotation columns only; the fourth was compared exactly above.
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(want.At(r, c), m.At(r, c), 1e-6) << r << "," << c;
  }
  EXPECT_EQ(Quaternion(), renderer_->Orientation()) << "not interactive: no spin";
}

TEST_F(EarthRendererTest, HiddenOrNotInteractiveGlobeNeverTurns) {
  int32_t x = 0, y = 0;
  renderer_->Update(0.0f);
  // Needs the Update before it, which places the globe.
  Project(Centre(), &x, &y);
  struct Case {
    const char* name;
    float alpha;
    bool interactive;
  };
  // Each case lacks just one of the two conditions for turning, so neither is enough without the
  // other.
  const Case kCases[] = {{"alpha 0", 0.0f, true}, {"not interactive", 1.0f, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    renderer_->Earth().SetFloat("alpha", c.alpha);
    renderer_->SetInteractive(c.interactive);
    // The two flags tell the frames of a touch apart: true, true is the press, true, false a
    // finger held down, and false, false, used further on, the release.
    SetTouch(x, y, true, true);
    renderer_->Update(0.0f);
    SetTouch(x + 100, y, true, false);
    renderer_->Update(0.0f);
    EXPECT_FALSE(renderer_->Dragging());
    EXPECT_EQ(Quaternion(), renderer_->Orientation());
  }
}

TEST_F(EarthRendererTest, SidewaysDragTurnsAboutTheLocalYAxisThenSpinsDown) {
  MakeInteractive();
  // Without the inertia push during the drag, the orientation is exactly
  // the turn from the press.
  renderer_->Earth().SetFloat("inertial_w_mul", 0.0f);
  int32_t cx = 0, cy = 0;
  Project(Centre(), &cx, &cy);
  SetTouch(cx, cy, true, true);
  renderer_->Update(1.0f / 60);
  ASSERT_TRUE(renderer_->Dragging());
  // The grabbed point is the reference for the whole drag: each later step is compared with it and
  // not with the step before.
  const Vector4 a = Local(Contact(cx, cy).point);
  EXPECT_EQ(Quaternion(), renderer_->Orientation()) << "the press frame turns nothing";

  for (int32_t step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    const int32_t x = cx + 12 * step;
    SetTouch(x, cy, true, false);
    renderer_->Update(1.0f / 60);
    const SphereContact contact = Contact(x, cy);
    ASSERT_EQ(1, contact.hit);
    const Vector4 b = Local(contact.point);
    const float theta = std::acos(a.x * b.x + a.y * b.y + a.z * b.z);
    // The y part of the cross product of a and b, not normalised. For two points on the equator
    // 0.1 radians apart it is sin 0.1 = 0.0998, so the expected turn is 0.1 * 0.0998 = 0.00998.
    // The x and z parts are dropped, which keeps the globe upright.
    const float axis_y = a.z * b.x - a.x * b.z;
    const Quaternion q = renderer_->Orientation();
    EXPECT_NEAR(0.0f, q.x, 1e-6);
    EXPECT_NEAR(0.0f, q.z, 1e-6);
    EXPECT_GT(axis_y, 0.0f) << "a drag to the right turns about +y";
    EXPECT_NEAR(theta * std::fabs(axis_y), YAngle(q), 2e-4);
  }
  // The last frame turned by more than one degree, so it was captured
  // (and damped once in the same step).
  const Quaternion delta = renderer_->FrameDelta();
  EXPECT_GT(2.0f * std::acos(delta.w), 0.017453292f);
  // Damping scales y and w alike, so the angle that YAngle() would read from the inertia stays the
  // same and it is the length that shrinks.
  EXPECT_FLOAT_EQ(delta.y * 0.97f, renderer_->Inertia().y);
  EXPECT_FLOAT_EQ(delta.w * 0.97f, renderer_->Inertia().w);

  // Released: the globe goes on turning about y while the inertia keeps
  // 0.97 of each component per frame, however long the frame on the
  // virtual clock.
  renderer_->Earth().SetFloat("inertial_w_mul", 0.8f);
  SetTouch(cx + 48, cy, false, false);
  platform::SetVirtualClockForTesting(true);
  // Called once before the loop so that the first measured frame starts here and does not include
  // the time before the virtual clock was switched on.
  context_->FrameTimeDelta();
  float previous_angle = YAngle(renderer_->Orientation());
  Quaternion inertia = renderer_->Inertia();
  // Large enough that the first frame passes the comparison with its predecessor.
  float previous_step = 1e9f;
  for (int32_t frame = 0; frame < 20; ++frame) {
    SCOPED_TRACE(frame);
    // Frames alternate between about 1/60 s and 1/10 s in microseconds. Damping that depended on
    // time would give two different factors here and fail the checks below.
    platform::Clock::Delay(frame % 2 == 0 ? 16667 : 100000);
    context_->FrameTimeDelta();
    renderer_->Update(context_->GetFrameDelta());
    EXPECT_FALSE(renderer_->Dragging());
    const Quaternion now = renderer_->Inertia();
    EXPECT_FLOAT_EQ(inertia.y * 0.97f, now.y);
    EXPECT_FLOAT_EQ(inertia.w * 0.97f, now.w);
    inertia = now;
    const float angle = YAngle(renderer_->Orientation());
    const float turned = angle - previous_angle;
    EXPECT_GT(turned, 0.0f);
    // The small allowance covers rounding when two steps are almost equal.
    EXPECT_LT(turned, previous_step + 1e-6f);
    previous_step = turned;
    previous_angle = angle;
    EXPECT_NEAR(0.0f, renderer_->Orientation().x, 1e-6);
  }
  // The clock setting is global. The loop above uses EXPECT and no ASSERT, because a failed ASSERT
  // would return before this line and leave later tests on the virtual clock.
  platform::SetVirtualClockForTesting(false);
}

TEST_F(EarthRendererTest, SlowFinalMovesDoNotSetTheGlobeSpinning) {
  MakeInteractive();
  int32_t cx = 0, cy = 0;
  Project(Centre(), &cx, &cy);
  SetTouch(cx, cy, true, true);
  renderer_->Update(0.0f);
  // One pixel a frame is far below a degree.
  for (int32_t step = 1; step <= 5; ++step) {
    SetTouch(cx + step, cy, true, false);
    renderer_->Update(0.0f);
  }
  // Nothing captured: the identity of the press, damped, turns nothing.
  EXPECT_EQ(0.0f, renderer_->Inertia().y);
  EXPECT_LT(renderer_->Inertia().w, 1.0f);
  SetTouch(cx + 5, cy, false, false);
  const Quaternion released = renderer_->Orientation();
  for (int32_t frame = 0; frame < 5; ++frame) renderer_->Update(0.0f);
  const Quaternion after = renderer_->Orientation();
  EXPECT_NEAR(released.y, after.y, 1e-6);
  EXPECT_NEAR(released.w, after.w, 1e-6);
}

TEST_F(EarthRendererTest, PressesOffTheGlobeAndDragsLeavingIt) {
  MakeInteractive();
  int32_t cx = 0, cy = 0;
  Project(Centre(), &cx, &cy);
  // In camera units, like DragPoint() and Centre(), so that the distance between them can be
  // compared with it.
  const float radius = renderer_->Earth().radius.Value() * start_.camera->Scale();

  // A press in the far corner misses the globe: no drag.
  SetTouch(2, 2, true, true);
  renderer_->Update(0.0f);
  EXPECT_FALSE(renderer_->Dragging());
  EXPECT_EQ(0, Contact(2, 2).hit);

  // A drag that started on the globe goes on along its outline.
  SetTouch(cx, cy, true, true);
  renderer_->Update(0.0f);
  ASSERT_TRUE(renderer_->Dragging());
  SetTouch(2, cy, true, false);
  renderer_->Update(0.0f);
  EXPECT_TRUE(renderer_->Dragging());
  // The finger is no longer over the globe, but the drag point must still lie on its surface, one
  // radius from the centre.
  const Vector4 d = renderer_->DragPoint() - Centre();
  EXPECT_NEAR(radius, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), radius * 1e-4f);
  // The absolute value is needed because a drag to the left turns the other way from the drag to
  // the right tested above.
  EXPECT_GT(std::fabs(YAngle(renderer_->Orientation())), 0.1f);

  // Lifting the finger ends it.
  SetTouch(2, cy, false, false);
  renderer_->Update(0.0f);
  EXPECT_FALSE(renderer_->Dragging());
}

TEST_F(EarthRendererTest, VerticalDragOverTheCentreTurnsNothing) {
  // Moves the globe onto the view axis with no rotation, so the grabbed point and the later ones
  // have a local x of 0. The y part of their cross product is then 0 too, and that part alone
  // turns the globe.
  renderer_->Earth().SetVec3("translation", 0, 0, 0);
  renderer_->Earth().SetVec4("rotation", 0, 0, 0, 1);
  MakeInteractive();
  int32_t cx = 0, cy = 0;
  Project(Centre(), &cx, &cy);
  EXPECT_EQ(EarthStart::kWidth / 2, cx);
  EXPECT_EQ(EarthStart::kHeight / 2, cy);
  SetTouch(cx, cy, true, true);
  renderer_->Update(0.0f);
  for (int32_t step = 1; step <= 3; ++step) {
    SetTouch(cx, cy - 30 * step, true, false);
    renderer_->Update(0.0f);
    EXPECT_NEAR(0.0f, renderer_->Orientation().y, 1e-6);
    EXPECT_NEAR(1.0f, renderer_->Orientation().w, 1e-6);
  }
}

TEST_F(EarthRendererTest, StopKeyAndEmptyTouchBlockSkipTheStep) {
  MakeInteractive();
  int32_t cx = 0, cy = 0;
  Project(Centre(), &cx, &cy);
  // The stop key: no drag starts, and the step ends before the inertia.
  InputSnapshot::GetKeyTable()->keys[EarthRenderer::kStopKey].down = 1;
  SetTouch(cx, cy, true, true);
  renderer_->Update(0.0f);
  EXPECT_FALSE(renderer_->Dragging());
  // Released again so that the presses below fail because of the touch block and not because of
  // the key.
  InputSnapshot::GetKeyTable()->keys[EarthRenderer::kStopKey].down = 0;

  // A touch block without a width or height places no finger: no press.
  for (const auto& [w, h] : {std::pair{0, EarthStart::kHeight}, std::pair{EarthStart::kWidth, 0}}) {
    SetTouch(cx, cy, true, true, w, h);
    renderer_->Update(0.0f);
    EXPECT_FALSE(renderer_->Dragging());
    EXPECT_EQ(Quaternion(), renderer_->Orientation());
  }
}

TEST_F(EarthRendererTest, DrawBelowTheVisibleAlphaTouchesNoGpuState) {
  struct Case {
    float alpha;
    bool draws;
  };
  const float nearest = 0.0039215689f;  // the float nearest 1/255, just above it
  // The limit itself is included: the float nearest 1/255 draws, while the next float below it
  // does not.
  const Case kCases[] = {{0.0f, false},
                         {std::nextafter(nearest, 0.0f), false},
                         {nearest, true},
                         {0.946428f, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.alpha);
    renderer_->Earth().SetFloat("alpha", c.alpha);
    // Both states are switched off and the recorded calls cleared first, so whatever is found
    // afterwards was done by this one Draw().
    context_->Disable(0);
    context_->Disable(3);
    gpu_.ClearCalls();
    renderer_->Draw();
    if (!c.draws) {
      EXPECT_TRUE(gpu_.Calls().empty());
      EXPECT_FALSE(context_->IsEnabled(0));
      EXPECT_FALSE(context_->IsEnabled(3));
      continue;
    }
    EXPECT_EQ(1u, Count("tovRvxDraw"));
    EXPECT_EQ(renderer_->Mesh().indexCount, gpu_.CallsNamed("tovRvxDraw")[0].args[3])
        << "the whole grid as one strip";
    EXPECT_TRUE(context_->IsEnabled(0)) << "blending";
    EXPECT_TRUE(context_->IsEnabled(3)) << "depth test";
    EXPECT_EQ(0xC00000u, context_->GetDepthFunc(0));
    EXPECT_EQ(0xC00000u, context_->GetDepthFunc(1));
    EXPECT_EQ(0u, Count("tovRvxEndScene")) << "the scene stays open";
    EXPECT_EQ(std::vector<float>{c.alpha}, gpu_.LastUniformSent("Transparency"));
  }
}

TEST_F(EarthRendererTest, DrawSendsTheCameraPlacementAndPacks) {
  renderer_->GetPsets().ApplyPreset(String("iboot"));
  renderer_->Update(0.0f);
  // Built from the half angle 0.25, so this is a turn of 0.5 radians about y.
  const Quaternion spin(0, std::sin(0.25f), 0, std::cos(0.25f));
  renderer_->SetOrientation(spin);
  renderer_->Draw();
  const auto floats = [](const Matrix4& m) { return std::vector<float>(m.m, m.m + 16); };
  const auto lanes = [](const Vector4& v) { return std::vector<float>{v.x, v.y, v.z, v.w}; };
  const EffectCamera& camera = *start_.camera;
  EXPECT_EQ(floats(camera.ViewProjection()), gpu_.LastUniformSent("MVP"));
  // The placement and the spin are joined only for sending; Model() itself stays without the spin,
  // which Local() relies on.
  EXPECT_EQ(floats(Matrix4::Multiply(renderer_->Model(), Quaternion::ToMatrix(spin))),
            gpu_.LastUniformSent("Model"));
  EXPECT_EQ(std::vector<float>{500.0f}, gpu_.LastUniformSent("WorldScaleHack"));
  // The shader gets the plain radius and the scale of 500 as separate values; in camera units the
  // globe's radius is about 199.4.
  EXPECT_EQ(std::vector<float>{0.398738f}, gpu_.LastUniformSent("Radius")) << "not scaled";
  EXPECT_EQ(lanes(camera.EyePosition()), gpu_.LastUniformSent("lit_params.Eye"));
  // Two lanes can be traced to the preset: 0.501454 is specular_coeff and 8 is refraction_coeff.
  // The comparison is exact, so a swapped lane or a rounded figure fails.
  EXPECT_EQ(floats(Matrix4::FromColumns(Vector4(1, 1, 1, 1), Vector4(1, 0.501454f, 11.428569f, 0),
                                        Vector4(0, 0.03098f, 1.667853f, 0), Vector4(8, 0, 0.5f, 0))),
            gpu_.LastUniformSent("lit_params.MaterialPack"));
  EXPECT_EQ(floats(Matrix4::FromColumns(Vector4(0.205357f, 0.2f, 0.205357f, 1), Vector4(0, 0, 0, 0),
                                        Vector4(0.276785f, 0.330357f, 0.616071f, 1),
                                        Vector4(1, 1, 1, 1))),
            gpu_.LastUniformSent("lit_params.PointLightPack2"));
  // The expected value comes from PackLight() itself, so this shows that its result is sent, not
  // that its layout is right.
  EXPECT_EQ(floats(renderer_->Light().PackLight()), gpu_.LastUniformSent("lit_params.PointLightPack1"));
  EXPECT_EQ(lanes(Vector4(0, 0.016252f, 0.54353f, 0.416962f)), gpu_.LastUniformSent("EdgeIrisControl"));
  // The textures without texels bind nothing; nothing else is sent for
  // them.
  EXPECT_EQ(0u, Count("tovRvxSetTextureB"));
}

// Each lane is a straight line, offset + scale * x, through ground at 0.39 and sea at 0.58. For
// the "iboot" diffuse lane the scale is (0.553571 - 0.901785) / 0.19 = -1.8327 and the offset
// 0.901785 + 1.8327 * 0.39 = 1.6165.
TEST(EarthStretchTest, LanesMeetGroundAt039AndSeaAt058) {
  EarthValues e(true);
  const Vector4 scale = EarthRenderer::StretchRangeScale(e);
  const Vector4 offset = EarthRenderer::StretchRangeOffset(e);
  for (int i = 0; i < 4; ++i) {
    // A scale of -1 with an offset of 0.97 gives 0.97 - 0.39 = 0.58 on the ground and 0.97 - 0.58
    // = 0.39 at sea.
    EXPECT_NEAR(-1.0f, scale[i], 1e-5) << i;
    EXPECT_NEAR(0.97f, offset[i], 1e-5) << i;
  }
  // The "iboot" lanes, in the order diffuse, specular, alpha, ambiant.
  e.SetFloat("diffuse_ground", 0.901785f);
  e.SetFloat("diffuse_sea", 0.553571f);
  e.SetFloat("specular_ground", 0.169642f);
  e.SetFloat("specular_sea", 0.857142f);
  e.SetFloat("alpha_ground", 0.526783f);
  e.SetFloat("alpha_sea", 0.107141f);
  e.SetFloat("ambiant_ground", 0.678571f);
  e.SetFloat("ambiant_sea", 0.535714f);
  const float ground[] = {0.901785f, 0.169642f, 0.526783f, 0.678571f};
  const float sea[] = {0.553571f, 0.857142f, 0.107141f, 0.535714f};
  const Vector4 s = EarthRenderer::StretchRangeScale(e);
  const Vector4 o = EarthRenderer::StretchRangeOffset(e);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(ground[i], o[i] + s[i] * 0.39f, 1e-5);
    EXPECT_NEAR(sea[i], o[i] + s[i] * 0.58f, 1e-5);
  }
}

TEST_F(EarthRendererTest, WithoutAProgramSetTheSetUpFailsAndNothingIsDrawn) {
  // A list of its own, since the fixture's list already holds the pass of the working renderer and
  // could not show that none was added.
  const SharedRef<EffectSceneLists> lists = SharedForTest<EffectSceneLists>();
  const SharedRef<EarthRenderer> broken = SharedForTest<EarthRenderer>(nullptr);
  broken->SetSources(start_.camera, nullptr, lists, nullptr);
  broken->Setup(EffectResourceRoot());
  EXPECT_EQ(nullptr, broken->EarthState());
  EXPECT_EQ(nullptr, lists->AllStates()->first);
  EXPECT_TRUE(broken->Mesh().IsEmpty());
  EXPECT_FALSE(broken->SpecTexture());
  // Makes the globe visible, so that Draw() is not cut short by the alpha limit and the missing
  // set-up is what keeps it from drawing.
  broken->Earth().SetFloat("alpha", 1.0f);
  gpu_.ClearCalls();
  broken->Draw();
  broken->Update(0.0f);
  EXPECT_TRUE(gpu_.Calls().empty());
}

}  // namespace
}  // namespace qel
