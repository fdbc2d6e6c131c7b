// The two particle patterns and their container on the recording device:
// the generator, the emitter helpers, the presets, the emission clock on
// the virtual clock, the motion constants, the blend of the "up" groups,
// the pointer trail, and what a pattern does without resources.
#include "framework/effects/particles/particle_patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/effects/particles/particle_emit_math.h"
#include "framework/effects/particles/particle_presets.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_snapshot.h"
#include "framework/runtime/time/elapsed_clock.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "tests/framework/effects/particles/particle_fake_fixture.h"

namespace qel {
namespace {

// The seed is the generator's whole state and moves on through the pointer, so the four calls give
// four successive values. Results take both signs, which lets callers use them as a spread around
// a middle value.
TEST(ParticleEmitMathTest, GeneratorFromTheStartSeed) {
  uint32_t seed = ParticlePattern::kSeed;
  const float kWant[] = {0.89617157f, -0.04321289f, -0.27882600f, -0.22471094f};
  for (float want : kWant) EXPECT_FLOAT_EQ(want, NextParticleRandom(&seed));
}

// Only the part of v along the axis is scaled; the rest is kept. For (0, 0.6, 0.8) and the z axis
// at 0.5, the 0.8 becomes 0.4 and the 0.6 stays. The axis may have any length, and one of length
// zero has no direction to scale along, so v comes back unchanged.
TEST(ParticleEmitMathTest, ScaleAlongAxis) {
  struct Case {
    const char* name;
    Vector4 v, axis;
    float s;
    Vector4 want;
  };
  const Case kCases[] = {
      {"along z", Vector4(0, 0.6f, 0.8f, 0), Vector4(0, 0, 1, 0), 0.5f, Vector4(0, 0.6f, 0.4f, 0)},
      {"across a long axis", Vector4(1, 0, 0, 0), Vector4(0, 0, 2, 0), 0.5f, Vector4(1, 0, 0, 0)},
      {"the axis's w does not count", Vector4(0, 0, 1, 0), Vector4(0, 0, 1, 7), 2.0f,
       Vector4(0, 0, 2, 0)},
      {"a zero axis leaves v", Vector4(0.3f, 0.4f, 0.5f, 0), Vector4(0, 0, 0, 1), 0.5f,
       Vector4(0.3f, 0.4f, 0.5f, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Vector4 got = ScaleAlongAxis(c.v, c.axis, c.s);
    EXPECT_FLOAT_EQ(c.want.x, got.x);
    EXPECT_FLOAT_EQ(c.want.y, got.y);
    EXPECT_FLOAT_EQ(c.want.z, got.z);
  }
}

// Each pair is a value and the cumulative share up to it. A u of 0.75 lies halfway between the
// shares 0.5 and 1, so the result is halfway between the values 0 and 1. Below the first share the
// first value is returned, above the last one the last value, and an empty table gives 0.
TEST(ParticleEmitMathTest, InvertCumulativeTable) {
  const CumulativePair table[] = {{0, 0.5f}, {1, 1}};
  struct Case {
    float u, want;
  };
  const Case kCases[] = {{0.25f, 0}, {0.75f, 0.5f}, {1, 1}, {2, 1}};
  for (const Case& c : kCases) EXPECT_FLOAT_EQ(c.want, InvertCumulativeTable(table, 2, c.u)) << c.u;
  EXPECT_EQ(0.0f, InvertCumulativeTable(table, 0, 0.5f));
}

// Runs both patterns on a clock that the tests control, so that the number of births follows
// exactly from the last burst time a test sets.
class ParticlePatternsTest : public test::ParticleFakeFixture {
 protected:
  void SetUp() override {
    ParticleFakeFixture::SetUp();
    platform::SetVirtualClockForTesting(true);
    // The longest pause used is 100 seconds, or 100000000 microseconds. The time base is unsigned,
    // so taking that from a smaller "now" would wrap round.
    platform::Clock::Delay(100000000);  // room behind "now" for burst times
    lists_ = SharedForTest<EffectSceneLists>();
    camera_->SetAspect(960.0f / 544.0f);
    patterns_ = SharedForTest<ParticlePatterns>();
    // The camera and the lists have to be attached before `Init`, which puts each pattern's pass
    // into those lists.
    patterns_->Attach(camera_, lists_);
    patterns_->Init(String("vs0:data/internal/effects"), 1024, String("vs0:data/internal/effects"),
                    256);
    // The pointer record is shared by the whole process, so it is reset here and again in
    // `TearDown` to keep a press from reaching another test.
    InputSnapshot::ResetPointerRecord(InputSnapshot::GetPointerRecord());
  }
  void TearDown() override {
    // The patterns go first, because their destruction marks passes that the lists still hold.
    patterns_ = nullptr;
    lists_ = nullptr;
    InputSnapshot::ResetPointerRecord(InputSnapshot::GetPointerRecord());
    platform::SetVirtualClockForTesting(false);
    ParticleFakeFixture::TearDown();
  }
  ParticlesPattern1& P1() { return patterns_->Pattern1(); }
  ParticlesPattern2& P2() { return patterns_->Pattern2(); }
  // The pattern's clock, `intervals` wait times of its "Emit" values ago.
  static void SetBurstAgo(ParticlePattern* p, double seconds) {
    // The time base counts microseconds, so 0.25 seconds puts the last burst 250000 before now.
    p->SetLastBurstTime(GetSystemTimeBase() - static_cast<uint64_t>(seconds * 1e6));
  }
  // The viewport is written with every press because the trail maps the pointer through it, and a
  // reset record cannot be relied on for a size.
  static void Press(int32_t x, int32_t y, bool down) {
    PointerRecord* r = InputSnapshot::GetPointerRecord();
    r->buttons[0].down = down ? 1 : 0;
    r->pointer0.currentX = x;
    r->pointer0.currentY = y;
    r->viewportWidth = 960;
    r->viewportHeight = 544;
  }

  SharedRef<EffectSceneLists> lists_;
  SharedRef<ParticlePatterns> patterns_;
};

TEST_F(ParticlePatternsTest, InitBuildsBothPatternsOnSharedResources) {
  EXPECT_EQ(1024u, patterns_->Resources()->maxParticles);
  ASSERT_NE(nullptr, P1().System());
  ASSERT_NE(nullptr, P2().System());
  EXPECT_EQ(1024u, P1().System()->Capacity());
  EXPECT_EQ(256u, P2().System()->Capacity());
  EXPECT_STREQ("neutrinos", P1().System()->Name().CStr());
  // The same address proves that the second pattern draws with the first one's resources and did
  // not make its own.
  EXPECT_EQ(patterns_->Resources().Get(), P2().System()->Resources().Get());
  EXPECT_TRUE(P1().Enabled());
  EXPECT_FALSE(P2().Enabled());
  struct Case {
    RenderState* state;
    const char* name;
  };
  const Case kCases[] = {{P1().State(), "m_rs_particles_pattern1"},
                         {P2().State(), "m_rs_particles_pattern2"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, c.state);
    EXPECT_STREQ(c.name, c.state->name.CStr());
    EXPECT_EQ(650u, c.state->order);
    EXPECT_EQ(EffectSceneLists::kParked, c.state->mode);
    EXPECT_EQ(1, c.state->entries.Count()) << "one queued draw";
  }
  EXPECT_STREQ("ParticlesPattern1", P1().GetPsets().Name().CStr());
  // `rfind` with position 0 can match only at the start, so a result of 0 means that the path
  // begins with this folder.
  EXPECT_EQ(0u, std::string(P2().Sets().emit.group.FullPath().CStr())
                    .rfind("vs0:data/internal/effects/particles/pattern2/psets/", 0));
}

TEST_F(ParticlePatternsTest, RunsOnTheDefaultPresetsAndKeepsTheIbootOnes) {
  EXPECT_FLOAT_EQ(0.108798f, P1().Plain().emit.values.wait_time.Value());
  EXPECT_FLOAT_EQ(2.0f, P2().Sets().emit.values.wait_time.Value());
  EXPECT_FLOAT_EQ(0.005307f, P1().Up().emit.values.wait_time.Value());
  EXPECT_FLOAT_EQ(0.106f, P2().Tinkerbell().values.fade.Value());
  for (const char* key : {kParticlePresetDefault, kParticlePresetIboot}) {
    SCOPED_TRACE(key);
    const auto* fade = static_cast<TinkerbellValues*>(
        P2().Tinkerbell().group.GetValues(String(key), false));
    EXPECT_FLOAT_EQ(0.106f, fade->fade.Value());
    const auto* up =
        static_cast<EmitValues*>(P1().Up().emit.group.GetValues(String(key), false));
    EXPECT_FLOAT_EQ(0.005307f, up->wait_time.Value()) << "the same under both keys";
  }
  // The working set ends on the "iboot" column, and a key the group lacks
  // applies the working set.
  EXPECT_FLOAT_EQ(0.232492f, P1().Plain().emit.group.GetDefaultValues()->wait_time.Value());
  // The wait time moves from the 0.108798 read above to the working set's 0.232492, so an unknown
  // key does change the values.
  P1().Plain().emit.group.ApplyKey(PsetsCopy::Current, String("no such key"));
  EXPECT_FLOAT_EQ(0.232492f, P1().Plain().emit.values.wait_time.Value());
  EXPECT_FLOAT_EQ(1.0f, P2().Sets().focus.group.GetValues(String("iboot"), false)->global_align.Value());
}

TEST_F(ParticlePatternsTest, TheEmissionClockCountsWholeIntervalsUpToTwenty) {
  ParticleSystem& system = *P1().System();
  struct Case {
    const char* name;
    double ago;
    uint32_t births;
  };
  // The count is the elapsed time over the interval with the fraction dropped: 0.25 / 0.1 gives 2.
  // An elapsed time of just one interval is not enough yet, and 100 / 0.1 = 1000 is cut to 20.
  const Case kCases[] = {{"exactly one interval", 0.1, 0},
                         {"two and a half", 0.25, 2},
                         {"twenty", 2.0, 20},
                         {"a long pause", 100.0, 20}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    system.Params().emit.wait_time = 0.1f;
    system.Params().emit.wait_time_var = 0.0f;
    SetBurstAgo(&P1(), c.ago);
    const uint64_t before = P1().LastBurstTime();
    EXPECT_EQ(c.births, P1().BurstCount());
    // The clock must stay put when nothing is born; otherwise frames shorter than an interval
    // would keep restarting it and no particle would ever come.
    EXPECT_EQ(c.births == 0, P1().LastBurstTime() == before) << "a burst restarts the clock";
  }
  // Every interval lies in wait_time x [1 - var, 1 + var).
  system.Params().emit.wait_time = 0.108798f;
  system.Params().emit.wait_time_var = 0.15f;
  for (int i = 0; i < 50; ++i) {
    SetBurstAgo(&P1(), 10.0);
    (void)P1().BurstCount();
    // Rebuilds the interval from the pattern's current random number. With a variation of 0.15 the
    // limits are 0.108798 * 0.85 = 0.0924783 and 0.108798 * 1.15 = 0.1251177.
    const float interval = 0.108798f * (1.0f + P1().BurstRandom() * 0.15f);
    EXPECT_GE(interval, 0.0924783f);
    EXPECT_LT(interval, 0.1251177f);
  }
}

TEST_F(ParticlePatternsTest, AFirstFrameAfterALongPauseBearsTwentyAndKeepsTheFloors) {
  SetBurstAgo(&P1(), 60.0);
  // This is the order the steps need: the blend fills the system's parameters, and the burst count
  // and the emission then read them.
  P1().BlendParams();
  P1().UpdateMotion();
  P1().EmitBurst(P1().BurstCount());
  ParticleSystem& system = *P1().System();
  // Even the longest interval, about 0.125 seconds, fits into 60 seconds far more than 20 times,
  // so the limit applies: 20 births of 4 commands each.
  ASSERT_EQ(80u, system.CommandCount());
  const EmitParams& emit = system.Params().emit;
  // Each group of four has to open with the spawn, because the three commands after it are aimed
  // at the last spawned particle.
  for (uint32_t i = 0; i < 80; i += 4) {
    const ParticleCommand* c = system.Commands() + i;
    EXPECT_EQ(kParticleSpawn, c[0].op);
    EXPECT_EQ(kParticleSetPosition, c[1].op);
    EXPECT_EQ(kParticleSetVelocity, c[2].op);
    EXPECT_EQ(kParticleSetAgeRate, c[3].op);
    EXPECT_GE(c[3].a, 0.001f);
    const float speed = std::sqrt(c[2].a * c[2].a + c[2].b * c[2].b + c[2].c * c[2].c);
    // The small allowance covers the rounding of the square root and the products.
    EXPECT_GE(speed, emit.vel_min * 0.999f);
  }
  system.Update(0.0f);
  // The update uses the queue up, so the same births cannot be applied again in the next frame.
  EXPECT_EQ(0u, system.CommandCount());
}

TEST_F(ParticlePatternsTest, WindAndShakeDriveTheSystemsMotion) {
  ParticleSystem& system = *P1().System();
  MovParams& mov = system.Params().mov;
  mov.wind_dir = Vector4(0, 0, 0.464284f, 0);
  mov.wind_scale = 0.014702f + 10.0f * 0.435805f;
  mov.delta_time = 0.003333f;
  P1().UpdateMotion();
  // The direction is brought to length 1 before it is scaled: its 0.464284 drops out and z is the
  // scale alone, 0.014702 + 4.35805.
  EXPECT_NEAR(4.3727517f, system.Motion().wind.z, 1e-6f);
  EXPECT_EQ(0.0f, system.Motion().wind.x);
  EXPECT_EQ(Vector4(0.003333f, 0.003333f, 0.003333f, 1.0f), system.Motion().timeStep);
  EXPECT_EQ(Vector4(0, mov.gravity, 0, 0), system.Motion().gravity);
  EXPECT_EQ(mov.brownian_scale, system.Motion().brownianScale) << "no shake: the plain scale";
  // A direction this short counts as no wind, since dividing by its length would turn noise into a
  // full-strength gust.
  mov.wind_dir = Vector4(0.00005f, 0, 0, 0);
  P1().UpdateMotion();
  EXPECT_EQ(Vector4(0, 0, 0, 0), system.Motion().wind);

  // Each update adds the new velocity to the position: 0 + 1 = 1, then 1 + 0.596 = 1.596. The
  // shake is that position held to at most 1, and it weighs the extra brownian scale.
  P1().AddShakeImpulse(1.0f);
  P1().UpdateMotion();
  EXPECT_FLOAT_EQ(1.0f, P1().ShakeVelocity());
  EXPECT_FLOAT_EQ(1.0f, P1().ShakePosition());
  EXPECT_FLOAT_EQ(1.0f, P1().Shake());
  EXPECT_FLOAT_EQ(mov.brownian_scale + mov.brownian_scale_shake, system.Motion().brownianScale);
  P1().UpdateMotion();
  EXPECT_FLOAT_EQ(0.596f, P1().ShakeVelocity());
  EXPECT_FLOAT_EQ(1.596f, P1().ShakePosition());
  EXPECT_FLOAT_EQ(1.0f, P1().Shake()) << "clamped";
}

TEST_F(ParticlePatternsTest, TheFirstPatternBlendsItsUpGroupsByUpBlend) {
  struct Case {
    float up_blend;
    float wait_time;
  };
  // The result is plain + (up - plain) * blend. At 0.125 the wait time falls by 0.103491 * 0.125
  // to about 0.09586.
  const Case kCases[] = {{0.0f, 0.108798f},
                         {1.0f, 0.005307f},
                         {0.125f, 0.108798f + (0.005307f - 0.108798f) * 0.125f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.up_blend);
    // The blend weight is only stored here; `BlendParams` has to run afterwards to bring it into
    // the system's parameters.
    P1().SetLookDown(0.5f, c.up_blend);
    P1().BlendParams();
    EXPECT_NEAR(c.wait_time, P1().System()->Params().emit.wait_time, 1e-6f);
  }
  EXPECT_FLOAT_EQ(0.108798f, P1().Plain().emit.values.wait_time.Value()) << "its own sets stay";
}

TEST_F(ParticlePatternsTest, TheTrailFollowsThePointerAndFadesAfterRelease) {
  // `Init` leaves the second pattern disabled, and a disabled one does nothing in `Update`.
  P2().SetEnabled(true);
  // Never down: zero weights, no birth, the clock untouched.
  SetBurstAgo(&P2(), 60.0);
  const uint64_t before = P2().LastBurstTime();
  P2().Update(0.016f);
  // After 60 seconds a burst would be long due, so the unchanged clock shows that the zero weights
  // held it back.
  EXPECT_EQ(before, P2().LastBurstTime());
  EXPECT_EQ(1u, P2().TrailNewest()) << "a copy of the newest point was appended";

  struct Case {
    const char* name;
    int32_t x, y;
    float sx, sy;  // the sign of the hit's x and y
  };
  // Pointer y grows downwards and the hit's y upwards, so the top left pixel gives a negative x
  // and a positive y. The centre, 960 / 2 and 544 / 2, hits the origin.
  const Case kCases[] = {{"the centre", 480, 272, 0, 0}, {"the top left", 0, 0, -1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Press(c.x, c.y, true);
    P2().AddPointerTrailPoint();
    const Vector4 p = P2().NewestTrailPoint();
    // A point added while the pointer is down starts with the full weight of 1, which the later
    // fade works from.
    EXPECT_EQ(1.0f, p.w);
    EXPECT_NEAR(0.0f, p.z, 1e-5f);
    if (c.sx == 0) {
      EXPECT_NEAR(0.0f, p.x, 1e-5f);
      EXPECT_NEAR(0.0f, p.y, 1e-5f);
    } else {
      EXPECT_LT(p.x, -0.5f);
      EXPECT_GT(p.y, 0.3f);
      // The corner of the view at the origin's depth: half of 960 units.
      EXPECT_NEAR(-480.0f / 500.0f, p.x, 0.01f);
    }
  }
  // Released: copies of the newest, every weight fading by 1 - fade.
  Press(0, 0, false);
  SetBurstAgo(&P2(), 60.0);
  P2().Update(0.016f);
  // The copy of the newest point went in before the fade, which takes both.
  EXPECT_FLOAT_EQ(0.894f, P2().Trail()[(P2().TrailNewest() + 63) % 64].w);
  EXPECT_FLOAT_EQ(0.894f, P2().NewestTrailPoint().w);
  EXPECT_EQ(P2().Trail()[(P2().TrailNewest() + 63) % 64].x, P2().NewestTrailPoint().x);
  EXPECT_GT(P2().System()->CommandCount() + P2().System()->FreeCount(), 0u);
  EXPECT_NE(P2().LastBurstTime(), 0u);

  // A viewport without extent adds nothing; a disabled pattern neither
  // fades nor appends.
  const uint32_t newest = P2().TrailNewest();
  // The pointer is divided by the viewport's size, so a width of 0 has to be turned away before a
  // point is stored.
  InputSnapshot::GetPointerRecord()->viewportWidth = 0;
  P2().AddPointerTrailPoint();
  EXPECT_EQ(newest, P2().TrailNewest());
  P2().SetEnabled(false);
  const float w = P2().NewestTrailPoint().w;
  P2().Update(0.016f);
  EXPECT_EQ(newest, P2().TrailNewest());
  EXPECT_EQ(w, P2().NewestTrailPoint().w);
}

TEST_F(ParticlePatternsTest, APatternThatGoesMarksItsPassDead) {
  // The states are fetched beforehand because the patterns are the way to reach them. They outlive
  // the patterns, but only until `BeginFrame`, so their modes have to be read before that call.
  RenderState* first = P1().State();
  RenderState* second = P2().State();
  patterns_ = nullptr;
  EXPECT_EQ(EffectSceneLists::kDead, first->mode);
  EXPECT_EQ(EffectSceneLists::kDead, second->mode);
  lists_->BeginFrame();  // frees both passes with their queued draws
  EXPECT_TRUE(lists_->Dead().first == nullptr);
}

// Without a device there are no resources and so no systems, and every step has to cope with a
// null system. The passes are registered all the same.
TEST(ParticlePatternsAloneTest, WithoutAGpuContextThePatternsEmitAndDrawNothing) {
  const SharedRef<EffectSceneLists> lists = SharedForTest<EffectSceneLists>();
  const SharedRef<EffectCamera> camera = SharedForTest<EffectCamera>(EffectCamera::kWide);
  // Declared last and so destroyed first, while the lists that hold its passes are still alive.
  ParticlePatterns patterns;
  patterns.Attach(camera, lists);
  patterns.Init(String("vs0:fx"), 1024, String("vs0:fx"), 256);
  EXPECT_FALSE(patterns.Resources());
  EXPECT_EQ(nullptr, patterns.Pattern1().System());
  // A last burst at time 0 makes the pause as long as it can be, which leaves the missing system
  // as the reason for not emitting.
  patterns.Pattern1().SetLastBurstTime(0);
  patterns.Update(1.0f);
  patterns.Pattern1().Draw();
  ASSERT_NE(nullptr, patterns.FirstState()) << "the passes are there for the entry points";
  EXPECT_EQ(1, patterns.FirstState()->entries.Count());
}

}  // namespace
}  // namespace qel
