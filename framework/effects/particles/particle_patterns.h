// ParticlePatterns: the particle effect of the animated background, the
// two patterns and the GPU resources they share. The effect world makes it
// on a request with creation allowed, hands it its frame camera and scene
// lists (Attach) and initialises it (Init: 1024 particles for the first
// pattern, 256 for the second, from the effect root folder). The particle
// entry points steer it through ParticlesEntry every frame.
//
// Destruction: the second pattern, the first, then the resources, the
// scene lists and the camera.
#pragma once

#include <cstdint>

#include "framework/effects/entry/effect_entry_world.h"
#include "framework/effects/particles/particle_render_resources.h"
#include "framework/effects/particles/particles_pattern1.h"
#include "framework/effects/particles/particles_pattern2.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class ParticlePatterns final : public ParticlesEntry, public GlobalHeapObject {
 public:
  static constexpr uint32_t kFirstCount = 1024;
  static constexpr uint32_t kSecondCount = 256;

  ParticlePatterns() = default;
  ~ParticlePatterns() override = default;
  ParticlePatterns(const ParticlePatterns&) = delete;
  ParticlePatterns& operator=(const ParticlePatterns&) = delete;

  // Gives both to the first pattern, then the second, and keeps them.
  void Attach(const SharedRef<EffectCamera>& camera, const SharedRef<EffectSceneLists>& lists);
  // The shared resources (capacity max(count1, count2)) and both patterns'
  // systems, presets and passes; the first pattern enabled, the second not.
  void Init(const String& folder1, uint32_t count1, const String& folder2, uint32_t count2);

  ParticlesPattern1& Pattern1() { return pattern1_; }
  ParticlesPattern2& Pattern2() { return pattern2_; }
  const SharedRef<ParticleRenderResources>& Resources() const { return resources_; }

  // ParticlesEntry.
  Vector4 NewestEmitter() override { return pattern2_.NewestTrailPoint(); }
  void SetSecondHold(uint8_t hold) override { pattern2_.SetAutoTrail(hold != 0); }
  void AppendEmitter(const Vector4& position) override { pattern2_.AppendTrailPoint(position); }
  void SetFirstActive(uint8_t active) override { pattern1_.SetEnabled(active != 0); }
  void SetSecondActive(uint8_t active) override { pattern2_.SetEnabled(active != 0); }
  float CameraScale() override;
  // The first pattern's step, then the second's.
  void Update(float seconds) override;
  RenderState* FirstState() override { return pattern1_.State(); }
  RenderState* SecondState() override { return pattern2_.State(); }

 private:
  SharedRef<EffectCamera> camera_;
  SharedRef<EffectSceneLists> scene_lists_;
  SharedRef<ParticleRenderResources> resources_;
  ParticlesPattern1 pattern1_;
  ParticlesPattern2 pattern2_;
};

}  // namespace qel
