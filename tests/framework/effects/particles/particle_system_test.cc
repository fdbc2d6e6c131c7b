// The particle simulation: free slots, commands, the worked step, aging,
// the life box, retirement and the streams of the two frame parities.
#include "framework/effects/particles/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/effects/particles/particle_emit_math.h"
#include "tests/framework/effects/particles/particle_fake_fixture.h"

namespace qel {
namespace {

using ParticleSystemTest = test::ParticleFakeFixture;

// Slots are handed out from the highest index down, so in these tests the first particle of a
// system of n slots sits in slot n - 1. The fourth component of a position doubles as the life,
// and the value kFreeLife there marks a free slot.
TEST_F(ParticleSystemTest, StartsWithEverySlotFreeAndSpawnsFromTheTop) {
  const SharedRef<ParticleSystem> system = System(8);
  EXPECT_EQ(8u, system->FreeCount());
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(ParticleSystem::kFreeLife, system->Particles()[i].position.w);
  // -1 stands for no update so far, since frame 0 is a real frame.
  EXPECT_EQ(-1, system->LastUpdateFrame());
  system->SpawnOne();
  EXPECT_EQ(7, system->LastSpawned());
  system->SpawnOne();
  EXPECT_EQ(6, system->LastSpawned());
  EXPECT_EQ(0.0f, system->Particles()[6].position.w) << "a spawned slot is zeroed";
  // Two slots are gone already, so six more spawns use up all eight.
  for (int i = 0; i < 6; ++i) system->SpawnOne();
  EXPECT_EQ(0u, system->FreeCount());
  system->SpawnOne();
  EXPECT_EQ(-1, system->LastSpawned()) << "no free slot left";
}

TEST_F(ParticleSystemTest, WorkedStepMovesOnceAndDrawsWithTheAgeRateAsLife) {
  const SharedRef<ParticleSystem> system = System(16);
  // z = 2.5 lies on the face of the default box [-2.5, 2.5]: still inside.
  Spawn(system.Get(), Vector4(1, 2, 2.5f, 0), Vector4(0, 0.1f, 0, 0), 0.01f);
  // The update first carries out the queued commands, then steps the particles, so the new
  // particle already moves in this step.
  system->Update(0.0f);
  EXPECT_EQ(0u, system->CommandCount());
  EXPECT_EQ(Vector4(-2.5f, -2.5f, -2.5f, 0), system->BoxMin());
  EXPECT_EQ(Vector4(2.5f, 2.5f, 2.5f, 0), system->BoxMax());
  const float dt = 1.0f / 60;
  // Gravity and friction change the velocity first: 0.1 + (-0.000005 - 0.001) / 60 = 0.09998325.
  // The position then advances with this new velocity, not the old one, to about 2.001666.
  // Swapping the two steps would change the expected y.
  const float vy = 0.1f + (-0.000005f - 0.1f * 0.01f) * dt;
  const std::vector<Vector4> drawn = Written(*system);
  ASSERT_EQ(1u, drawn.size());
  EXPECT_FLOAT_EQ(1.0f, drawn[0].x);
  EXPECT_FLOAT_EQ(2.0f + vy * dt, drawn[0].y);
  EXPECT_FLOAT_EQ(2.5f, drawn[0].z);
  EXPECT_FLOAT_EQ(0.01f, drawn[0].w);
  EXPECT_FLOAT_EQ(vy, system->Particles()[15].velocity.y);
  EXPECT_FLOAT_EQ(0.01f, system->Particles()[15].velocity.w) << "the age rate is kept";
}

// Each case lists the lives that are drawn; one more step must then retire the particle. With rate
// 0.25 the fourth step brings life to 1.0, which already counts as dead. With a rate of zero or
// below, life never gets there and only the box ends the particle.
TEST_F(ParticleSystemTest, AgesUntilLifeReachesOneOrTheParticleLeavesTheBox) {
  struct Case {
    const char* name;
    float rate;
    Vector4 velocity;
    std::vector<float> lives;  // drawn per step; retired after
  };
  const Case kCases[] = {
      {"quarter steps", 0.25f, Vector4(), {0.25f, 0.5f, 0.75f}},
      {"no aging, leaves along x", 0.0f, Vector4(60, 0, 0, 0), {0, 0}},
      {"negative aging, leaves along x", -0.5f, Vector4(60, 0, 0, 0), {-0.5f, -1.0f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The frame number picks the stream that an update writes, so each case starts again from
    // frame 0.
    FrameCounter::Reset();
    const SharedRef<ParticleSystem> system = System(4);
    // Without friction and gravity the velocity stays at exactly 60 along x.
    system->Motion().friction = Vector4();
    system->Motion().gravity = Vector4();
    // The first three components scale the movement and the fourth scales the aging: 60 / 60 moves
    // one unit a step, while life grows by the full rate.
    system->Motion().timeStep = Vector4(1.0f / 60, 1.0f / 60, 1.0f / 60, 1);
    // One unit a step from x = 0: inside for two steps, out at x = 3.
    Spawn(system.Get(), Vector4(0, 0, 0, 0), c.velocity, c.rate);
    for (float life : c.lives) {
      system->Update(0.0f);
      const std::vector<Vector4> drawn = Written(*system);
      ASSERT_EQ(1u, drawn.size());
      EXPECT_FLOAT_EQ(life, drawn[0].w);
      FrameCounter::Increment();
    }
    // The step past the list: life would be 1.0 in the first case, and x is 3 against a limit of
    // 2.5 in the others.
    system->Update(0.0f);
    EXPECT_TRUE(Written(*system).empty());
    EXPECT_EQ(4u, system->FreeCount()) << "the slot went back";
  }
}

// Both faces belong to the box. Every comparison with NaN is false, so the check has to ask
// whether a particle is inside; asking whether it is outside would keep a NaN position alive.
TEST_F(ParticleSystemTest, RetiresWhatIsNotFinitelyInsideTheBox) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vector4 position;
    bool live;
  };
  const Case kCases[] = {
      {"on the lower face", Vector4(-2.5f, -2.5f, -2.5f, 0), true},
      {"on the upper face", Vector4(2.5f, 2.5f, 2.5f, 0), true},
      {"just outside", Vector4(0, 0, std::nextafter(2.5f, 3.0f), 0), false},
      {"NaN x", Vector4(nan, 0, 0, 0), false},
      {"NaN z", Vector4(0, 0, nan, 0), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SharedRef<ParticleSystem> system = System(4);
    // With no gravity and no velocity the particle stays where it was put; otherwise the one on
    // the lower face would be pulled out of the box.
    system->Motion().gravity = Vector4();
    Spawn(system.Get(), c.position, Vector4(), 0.01f);
    system->Update(0.0f);
    EXPECT_EQ(c.live ? 1u : 0u, Written(*system).size());
    EXPECT_EQ(c.live ? 3u : 4u, system->FreeCount());
    // Slot 3 is the top one of four. A survivor has aged by one step, a retired one carries the
    // free mark again.
    EXPECT_EQ(c.live ? 0.01f : ParticleSystem::kFreeLife, system->Particles()[3].position.w);
  }
}

TEST_F(ParticleSystemTest, CommandsResolveTheLastSpawnAndAFullListDrops) {
  const SharedRef<ParticleSystem> system = System(2);
  // Velocity then an added velocity; an unknown op only resolves its index.
  ParticleCommand unknown{9, -1, 5, 5, 5, 0};
  // An index of -1 means the slot of the latest spawn, so commands can be queued for a particle
  // whose slot is not known yet.
  EXPECT_TRUE(system->AppendCommand({kParticleSpawn, -1, 0, 0, 0, 0}));
  EXPECT_TRUE(system->AppendCommand(unknown));
  // The list holds as many commands as there are slots. One too many is refused with false, and
  // those already queued stay.
  EXPECT_FALSE(system->AppendCommand({kParticleSetVelocity, -1, 1, 0, 0, 0}))
      << "two slots, two commands";
  system->Update(0.0f);
  EXPECT_EQ(0u, system->CommandCount());
  // Operation 9 is unknown, so none of its fives reach the particle.
  EXPECT_EQ(0.0f, system->Particles()[1].velocity.x);

  EXPECT_TRUE(system->AppendCommand({kParticleSetVelocity, 1, 1, 2, 3, 0}));
  // Commands run in the order they were queued: setting (1, 2, 3) and then adding (1, 1, 1) gives
  // (2, 3, 4).
  EXPECT_TRUE(system->AppendCommand({kParticleAddVelocity, 1, 1, 1, 1, 0}));
  // Zero forces and a zero movement step, so that the velocity read back is exactly what the
  // commands left.
  system->Motion() = ParticleMotion{Vector4(), Vector4(), Vector4(), 0.0f, Vector4(0, 0, 0, 1)};
  system->Update(0.0f);
  EXPECT_EQ(Vector4(2, 3, 4, 0), system->Particles()[1].velocity);

  // A spawn with no slot left: the commands aimed at it are skipped.
  system->SpawnOne();
  EXPECT_TRUE(system->AppendCommand({kParticleSpawn, -1, 0, 0, 0, 0}));
  EXPECT_TRUE(system->AppendCommand({kParticleSetAgeRate, -1, 0.5f, 0, 0, 0}));
  system->Update(0.0f);
  // The failed spawn resets the latest spawn to -1, so the age rate that follows has no target.
  // Were the old index kept, slot 0 would wrongly receive the 0.5.
  EXPECT_EQ(-1, system->LastSpawned());
  EXPECT_EQ(0.0f, system->Particles()[0].velocity.w);
}

TEST_F(ParticleSystemTest, EveryStepDrawsTheSameRandomVectorsFromTheFixedSeeds) {
  const SharedRef<ParticleSystem> system = System(8);
  for (int i = 0; i < 2; ++i) Spawn(system.Get(), Vector4(), Vector4(), 0.001f);
  ParticleMotion& m = system->Motion();
  // No forces, a random strength of 1 and a step of 1: the velocity gained in one update is the
  // random vector itself.
  m = ParticleMotion{Vector4(), Vector4(), Vector4(), 1.0f, Vector4(1, 1, 1, 1)};
  system->Update(0.0f);
  // One seed per axis, each advanced on its own. The free slots 0 to 5 use up no random numbers,
  // so slot 6 takes the first draw of each.
  uint32_t s[3] = {ParticleSystem::kSeed1, ParticleSystem::kSeed2, ParticleSystem::kSeed3};
  // Slot 6 comes first in slot order, then slot 7.
  for (int slot = 6; slot < 8; ++slot) {
    SCOPED_TRACE(slot);
    const Vector4 r(NextParticleRandom(&s[0]), NextParticleRandom(&s[1]),
                    NextParticleRandom(&s[2]), 0.0f);
    EXPECT_EQ(r, Vector4(system->Particles()[slot].velocity.x, system->Particles()[slot].velocity.y,
                         system->Particles()[slot].velocity.z, 0));
  }
  const Vector4 first = system->Particles()[6].velocity;
  // The seeds start over with each update, so the second step adds the same vector and the
  // velocity doubles.
  system->Update(0.0f);
  EXPECT_FLOAT_EQ(2 * first.x, system->Particles()[6].velocity.x) << "the same vector again";
  EXPECT_FLOAT_EQ(2 * first.y, system->Particles()[6].velocity.y);
}

// The two streams swap roles each frame: frame 0 writes stream 0 while stream 1 is drawn, frame 1
// the reverse. A draw therefore shows the previous frame's particles and never reads the stream
// being written.
TEST_F(ParticleSystemTest, UpdateWritesTheFrameParityAndTheDrawReadsTheOther) {
  const SharedRef<ParticleSystem> system = System(4);
  Spawn(system.Get(), Vector4(), Vector4(), 0.01f);
  system->Update(0.0f);
  EXPECT_EQ(1u, system->Streams().streams[0].count);
  EXPECT_EQ(0u, system->Streams().streams[1].count);
  EXPECT_EQ(1, ParticleSystem::DrawnStream());
  FrameCounter::Increment();
  EXPECT_EQ(0, ParticleSystem::DrawnStream()) << "the next frame draws what was written";
  system->Update(0.0f);
  EXPECT_EQ(1u, system->Streams().streams[1].count);
  EXPECT_EQ(1, system->LastUpdateFrame());
  // Both buffers hold the resources' capacity.
  for (const auto& stream : system->Streams().streams) {
    ASSERT_TRUE(stream.buffer);
    // Room for the 1024 particles of the shared resources at 16 bytes each, although this system
    // has only 4 slots.
    EXPECT_EQ(1024u * 16, stream.buffer->Size());
    EXPECT_EQ(resources_->particleLayout.Get(), stream.format.Get());
  }
}

// Resources and camera are both null. Commands and slots still work, so one spawn leaves 3 of 4
// free, but there is no stream to write to.
TEST(ParticleSystemAloneTest, WithoutResourcesItSimulatesButWritesNothing) {
  FrameCounter::Reset();
  ParticleSystem system(String("neutrinos"), 4, nullptr, nullptr);
  EXPECT_TRUE(system.AppendCommand({kParticleSpawn, -1, 0, 0, 0, 0}));
  system.Update(0.0f);
  EXPECT_EQ(3u, system.FreeCount());
  EXPECT_EQ(nullptr, system.StreamVertices(0));
  system.Draw();  // no camera, no resources: nothing, and no crash
}

}  // namespace
}  // namespace qel
