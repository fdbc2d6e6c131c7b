// The particle effect over the recording GPU device: a Qgl context whose
// programs answer every particle parameter (samplers at their units), the
// frame counter at 0, a wide camera and the shared particle resources made
// from a development folder (no iridescent file there).
#pragma once

#include <gtest/gtest.h>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/particles/particle_render_resources.h"
#include "framework/effects/particles/particle_system.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/time/frame_counter.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel::test {

class ParticleFakeFixture : public BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    for (const char* name :
         {"ModelviewProjection", "Modelview", "ParticleSize", "LightPack", "Transparency",
          "Focus", "FocusRangesRcp", "FocusCurves", "FrontFacingQuaternion", "FrontFacingMatrix",
          "NearControl", "LifeBoundsMin", "LifeBoundsMax", "Darkness", "GlobalAlign", "Glare",
          "WorldScaleHack", "Color"}) {
      gpu_.AddParameter(name, -1);
    }
    gpu_.AddParameter("IridescentTex", 4);
    gpu_.AddParameter("RotationsTex", 5);
    gpu_.AddParameter("RadiusTex", 3);
    gpu_.AddParameter("GlareTex", 4);
    FrameCounter::Reset();
    camera_ = SharedForTest<EffectCamera>(EffectCamera::kWide);
    resources_ = CreateParticleRenderResources(String("host0:fx"), 1024, allocator_);
    ASSERT_TRUE(resources_);
  }
  void TearDown() override {
    resources_ = nullptr;
    camera_ = nullptr;
    FrameCounter::Reset();
    BindingFakeFixture::TearDown();
  }

  SharedRef<ParticleSystem> System(uint32_t count) {
    return SharedForTest<ParticleSystem>(String("neutrinos"), count, resources_, camera_);
  }
  // Spawns one particle at `p` with velocity `v` and age rate `rate`
  // through the commands, all aimed at the last spawned particle.
  static void Spawn(ParticleSystem* system, const Vector4& p, const Vector4& v, float rate) {
    EXPECT_TRUE(system->AppendCommand({kParticleSpawn, -1, 0, 0, 0, 0}));
    EXPECT_TRUE(system->AppendCommand({kParticleSetPosition, -1, p.x, p.y, p.z, 0}));
    EXPECT_TRUE(system->AppendCommand({kParticleSetVelocity, -1, v.x, v.y, v.z, 0}));
    EXPECT_TRUE(system->AppendCommand({kParticleSetAgeRate, -1, rate, 0, 0, 0}));
  }
  // The vertices the update of this frame wrote.
  static std::vector<Vector4> Written(const ParticleSystem& system) {
    const int stream = static_cast<int>(FrameCounter::Get() & 1);
    const float* v = system.StreamVertices(stream);
    std::vector<Vector4> out;
    for (uint32_t i = 0; v != nullptr && i < system.Streams().streams[stream].count; ++i) {
      out.emplace_back(v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]);
    }
    return out;
  }

  SharedRef<EffectCamera> camera_;
  SharedRef<ParticleRenderResources> resources_;
};

}  // namespace qel::test
