/*
 * Checks the particle entry points and the emitter motion beneath them. Prepare sets the pass
 * modes and, with the second pattern on, takes the newest emitter, moves it one step through the
 * motion queue and appends the result to the history ring; Submit then draws the passes. The later
 * tests drive the queue and the ring directly, without a world. Motion is timed by the global
 * frame timer, which tests reset, while paths advance by a fixed step of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/effects/entry/particles_fx.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "tests/framework/effects/entry/fake_entry_world.h"

namespace qel {
namespace {

using Labels = std::vector<std::string>;

// The coordinates may differ by rounding, but w is a marker of 0 or 1 for an absent or present
// emitter and must match exactly.
void ExpectAt(const Vector4& expected, const Vector4& p) {
  EXPECT_NEAR(expected.x, p.x, 1e-4f);
  EXPECT_NEAR(expected.y, p.y, 1e-4f);
  EXPECT_NEAR(expected.z, p.z, 1e-4f);
  EXPECT_EQ(expected.w, p.w);
}

class ParticlesFxTest : public test::FakeWorldFixture {
 protected:
  void SetUp() override {
    ParticlesFx::ResetForTesting();
    FrameTimer::ResetForTesting();
    test::FakeWorldFixture::SetUp();
  }
  void TearDown() override {
    test::FakeWorldFixture::TearDown();
    ParticlesFx::ResetForTesting();
    FrameTimer::ResetForTesting();
  }
  // Puts a fresh fake into the world and frees the one before it, so a pointer from an earlier
  // call must not be used again.
  test::FakeParticles* Particles() {
    world_->particles = std::make_unique<test::FakeParticles>(&log_);
    return world_->particles.get();
  }
};

TEST_F(ParticlesFxTest, NothingHappensWhileSwitchedOff) {
  test::FakeParticles* particles = Particles();
  ParticlesFx::Prepare();
  ParticlesFx::Update();
  // Still the 9 the fake starts with: Prepare did not call the setter at all.
  EXPECT_EQ(9, particles->first_active);
  EXPECT_TRUE(particles->updates.empty());
  EXPECT_EQ(2u, particles->FirstState()->mode);
  ParticlesFx::SetEnabled(1);
  world_->particles = nullptr;
  ParticlesFx::Prepare();  // no particles object: nothing either
  ParticlesFx::Submit();
}

TEST_F(ParticlesFxTest, PrepareSetsTheModesAndSubmitDrawsBothPatterns) {
  test::FakeParticles* particles = Particles();
  ParticlesFx::SetEnabled(1);
  ParticlesFx::Prepare();
  EXPECT_EQ(0, particles->second_hold);
  EXPECT_EQ(1, particles->first_active);
  EXPECT_EQ(0, particles->second_active);
  EXPECT_EQ(1u, particles->FirstState()->mode);
  EXPECT_EQ(2u, particles->SecondState()->mode);
  EXPECT_EQ(0u, particles->history.write) << "nothing appended without the second pattern";
  // Now Prepare switches on the second pass as well. Both have order 650, and the log shows the
  // first pattern drawn before the second.
  ParticlesFx::SetSecondPattern(1);
  ParticlesFx::Prepare();
  Lists().BeginFrame();
  ParticlesFx::Submit();
  EXPECT_EQ((Labels{"m_rs_particles_pattern1", "m_rs_particles_pattern2"}), log_.Take());
  ParticlesFx::Update();
  ASSERT_EQ(1u, particles->updates.size());
}

TEST_F(ParticlesFxTest, TheEmitterIsScaledOnlyWhenPresent) {
  struct Case {
    const char* name;
    Vector4 newest;
    Vector4 appended;
  };
  // With the queue empty the motion step clears w, so a hold command keeps
  // the emitter present.
  const Case kCases[] = {
      {"present: divided by the camera scale", {3, 5, 500, 1}, {1.5f, 2.5f, 250.0f, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::FakeParticles* particles = Particles();
    // Seeds the slot that history.newest points at. The first append also writes slot 0, so the
    // result below replaces this seed: with the fake's camera scale of 2, (3, 5, 500) becomes
    // (1.5, 2.5, 250).
    particles->ring[0] = c.newest;
    ParticlesFx::SetEnabled(1);
    ParticlesFx::SetSecondPattern(1);
    EmitterMotion hold;
    hold.kind = EmitterMotion::kHold;
    // The timer runs for 1000 ms, so the hold is still active when Prepare takes its one step.
    hold.timer = UniqueForTest<Timer>(0, kTimerModeOnce, 0, 1000.0f, nullptr);
    ParticlesFx::MotionQueue().Add(std::move(hold));
    ParticlesFx::Prepare();
    ExpectAt(c.appended, particles->ring[0]);
    EXPECT_EQ(0u, particles->history.newest);
    EXPECT_EQ(1u, particles->history.write);
  }
  // Absent (the idle step clears w): appended unscaled with w = 0.
  ParticlesFx::ResetForTesting();
  test::FakeParticles* particles = Particles();
  particles->ring[0] = Vector4(3, 5, 7, 1);
  ParticlesFx::SetEnabled(1);
  ParticlesFx::SetSecondPattern(1);
  ParticlesFx::Prepare();
  ExpectAt(Vector4(3, 5, 7, 0), particles->ring[0]);
}

TEST(EmitterMotionTest, AnEmptyQueueRunsItsIdleTimerDownOnTheFrameClock) {
  FrameTimer::ResetForTesting();
  // The step counts frames of 1/60 s, so 60 of them make one second.
  FrameTimer::SetFrameStepForTesting(60.0f);  // one second a step
  EmitterMotionQueue queue;
  Vector4 p(1, 2, 3, 1);
  // Counts the steps that still report 1. The limit of 100 in the loop keeps the test from hanging
  // if the timer never ends.
  int ones = 0;
  while (queue.Step(&p) == 1 && ones < 100) ++ones;
  EXPECT_EQ(5, ones) << "five one-second steps; the next sees the end";
  // The idle step clears w and leaves the position alone, so x is still 1.
  EXPECT_EQ(0.0f, p.w);
  EXPECT_EQ(1.0f, p.x);
  const float elapsed = queue.IdleTimer().elapsed();
  EXPECT_EQ(0, queue.Step(&p));
  EXPECT_EQ(elapsed, queue.IdleTimer().elapsed()) << "no longer advanced";
  FrameTimer::ResetForTesting();
}

TEST(EmitterMotionTest, ARectangleWalkSplitsEachHalfByItsEdges) {
  FrameTimer::ResetForTesting();
  FrameTimer::SetFrameStepForTesting(6.0f);  // 0.1 s a step: a tenth of the run
  EmitterMotionQueue queue;
  EmitterMotion walk;
  walk.kind = EmitterMotion::kRectangle;
  walk.centre = Vector4(10, 20, 5, 0);
  // The rectangle spans x 9 to 11 and y 19.5 to 20.5. Its height is 1 of the 3 units in half the
  // outline, so the upright edge takes the first third of each half of the run and the level edge
  // the rest.
  walk.extent = Vector4(2, 1, 0, 0);  // f = 1/3
  walk.timer = UniqueForTest<Timer>(0, kTimerModeOnce, 0, 1000.0f, nullptr);
  queue.Add(std::move(walk));
  std::vector<Vector4> seen;
  // A step gives the position before the timer moves on, so seen[i] belongs to u = i / 10 and the
  // first is the starting corner.
  for (int i = 0; i < 10; ++i) {
    Vector4 p;
    ASSERT_EQ(1, queue.Step(&p));
    seen.push_back(p);
  }
  // u = 0, 0.1, 0.2, 0.6, 0.9.
  ExpectAt(Vector4(9, 19.5f, 5, 1), seen[0]);
  // u 0.1 is 0.2 of the first half, and 0.2 / (1/3) = 0.6 of the way up the left edge.
  ExpectAt(Vector4(9, 19.5f + 0.6f, 5, 1), seen[1]);
  // 0.4 of the first half is past the third: (0.4 - 1/3) / (2/3) = 0.1 of the top edge, so x = 9 +
  // 0.2.
  ExpectAt(Vector4(9.2f, 20.5f, 5, 1), seen[2]);
  // The second half mirrors the first: 0.6 of the way down the right edge.
  ExpectAt(Vector4(11, 20.5f - 0.6f, 5, 1), seen[6]);
  // 0.8 of the second half is 0.7 of the way back along y 19.5, so x = 11 - 1.4.
  ExpectAt(Vector4(9.6f, 19.5f, 5, 1), seen[9]);
  FrameTimer::ResetForTesting();
}

TEST(EmitterMotionTest, DegenerateMotionsGiveAPositionNotANumber) {
  FrameTimer::ResetForTesting();
  // A key holds its position, how long it lasts and the time at which it starts. The second case
  // starts a key at 0.05 because the first step puts the path exactly there; blending over its
  // length of 0 would divide 0 by 0.
  auto path_of = [](std::vector<EmitterPathKey> keys, bool loop) {
    SharedRef<EmitterPath> path = SharedForTest<EmitterPath>();
    path->keys = std::move(keys);
    path->loop = loop;
    return path;
  };
  struct Case {
    const char* name;
    uint32_t kind;
    Vector4 extent;
    SharedRef<EmitterPath> path;
    Vector4 expected;
  };
  const Case kCases[] = {
      {"a path lasting 0 stands at its last key",
       EmitterMotion::kPath,
       {},
       path_of({{{1, 1, 1, 0}, 0, 0}, {{4, 5, 6, 0}, 0, 0}}, false),
       {104, 205, 306, 1}},
      {"a key lasting 0 stands at its position",
       EmitterMotion::kPath,
       {},
       path_of({{{7, 8, 9, 0}, 0, 0.05f}, {{0, 0, 0, 0}, 1, 0.05f}}, false),
       {107, 208, 309, 1}},
      {"a path without keys stands at the extent",
       EmitterMotion::kPath,
       {3, 4, 5, 0},
       SharedRef<EmitterPath>(),
       {103, 204, 305, 1}},
      {"a rectangle without size stands at the centre",
       EmitterMotion::kRectangle,
       {0, 0, 0, 0},
       SharedRef<EmitterPath>(),
       {100, 200, 300, 1}},
      {"a negative size too",
       EmitterMotion::kRectangle,
       {-2, 1, 0, 0},
       SharedRef<EmitterPath>(),
       {100, 200, 300, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EmitterMotionQueue queue;
    EmitterMotion m;
    m.kind = c.kind;
    // A centre far from the key values shows that path positions are offsets from it: key (4, 5,
    // 6) must come out as (104, 205, 306).
    m.centre = Vector4(100, 200, 300, 0);
    m.extent = c.extent;
    m.path = c.path;
    m.timer = UniqueForTest<Timer>(0, kTimerModeOnce, 0, 1000.0f, nullptr);
    queue.Add(std::move(m));
    Vector4 p;
    ASSERT_EQ(1, queue.Step(&p));
    ExpectAt(c.expected, p);
  }
}

TEST(EmitterMotionTest, APathWrapsAtItsEndWhateverTheFrameTime) {
  FrameTimer::ResetForTesting();
  FrameTimer::SetFrameStepForTesting(30.0f);  // the path ignores it
  SharedRef<EmitterPath> path = SharedForTest<EmitterPath>();
  // The first key lasts from 0 to 2 and the second from 2 to 3, so the loop is 3 long and takes 60
  // steps of 0.05.
  path->keys = {{{0, 0, 0, 0}, 2.0f, 0.0f}, {{2, 0, 0, 0}, 1.0f, 2.0f}};
  path->loop = true;
  EmitterMotionQueue queue;
  EmitterMotion m;
  m.kind = EmitterMotion::kPath;
  m.path = path;
  // Long enough for the 61 steps of half a second, about 30500 ms, so the command does not end
  // during the test.
  m.timer = UniqueForTest<Timer>(0, kTimerModeOnce, 0, 100000.0f, nullptr);
  queue.Add(std::move(m));
  Vector4 p;
  std::vector<float> xs;
  for (int i = 0; i < 61; ++i) {
    ASSERT_EQ(1, queue.Step(&p));
    xs.push_back(p.x);
  }
  EXPECT_NEAR(0.05f, xs[0], 1e-5f) << "t 0.05 on the first key: 0 towards 2 over 2";
  EXPECT_NEAR(2.0f - 2.0f * 0.5f, xs[49], 1e-3f) << "t 2.5: the last key loops back to the first";
  // Just before the wrap the last key has also come back to about 0, so rounding in the summed
  // time does not upset this check.
  EXPECT_NEAR(0.0f, xs[59], 1e-3f) << "t 3.0 wraps to 0";
  EXPECT_EQ(1u, path.UseCount() - 1) << "the command still holds its path";
  FrameTimer::ResetForTesting();
}

TEST(EmitterHistoryTest, ARingOfSizeZeroTakesNothing) {
  Vector4 ring[3];
  // Four appends go to slots 0, 1, 2 and 0 again, so the fourth replaces the first: newest is 0,
  // the next write is 1 and slot 0 holds 4.
  EmitterHistory history{ring, 3, 0, 0};
  for (int i = 1; i <= 4; ++i)
    AppendEmitterHistory(&history, Vector4(static_cast<float>(i), 0, 0, 1));
  EXPECT_EQ(0u, history.newest);
  EXPECT_EQ(1u, history.write);
  EXPECT_EQ(4.0f, ring[0].x);
  // The ring pointer is valid and the size is 0, so the append must stop on the size: slot 0 keeps
  // its 4 and write stays at 0.
  EmitterHistory none{ring, 0, 0, 0};
  AppendEmitterHistory(&none, Vector4(9, 9, 9, 9));
  EXPECT_EQ(4.0f, ring[0].x);
  EXPECT_EQ(0u, none.write);
}

}  // namespace
}  // namespace qel
