// ParticlesPattern2: particles born along a trail of the last 64 pointer
// positions on the plane z = 0, more where the trail is fresher. Every
// frame each point's weight shrinks by (1 - fade) ("Tinkerbell" "fade");
// births pick a place on the trail in proportion to the weights and leave
// along the smooth (Catmull-Rom) path through the points, newest first.
// Disabled after initialisation; the particle entry points switch it.
#pragma once

#include <cstdint>

#include "framework/effects/params/psets/groups/tinkerbell_group.h"
#include "framework/effects/particles/particle_emit_math.h"
#include "framework/effects/particles/particles_pattern1.h"

namespace qel {

class ParticlesPattern2 final : public ParticlePattern {
 public:
  static constexpr char kStateName[] = "m_rs_particles_pattern2";
  static constexpr uint32_t kTrailSize = 64;
  static constexpr float kMinTrailWeight = 0.001f;
  static constexpr float kTrailStep = 0.01f;

  ParticlesPattern2();
  ~ParticlesPattern2() = default;

  void BuildPsets(const String& folder, const SharedRef<ParticleResources>& resources,
                  uint32_t count);
  void Update(float dt);
  void Draw() { DrawSystem(); }

  // The trail's fading and cumulative table, then a burst of `count`
  // births when the trail has weight and the emission clock allows.
  void EmitAlongTrail();
  // One point from the pointer: the hit of its pick ray with z = 0 over the
  // camera scale, weight 1, while it is down and the ray meets the plane in
  // front of the camera; else a copy of the newest point. A frame whose
  // viewport has no width or height adds nothing.
  void AddPointerTrailPoint();
  // Appends one point to the ring.
  void AppendTrailPoint(const Vector4& point);

  const Vector4& NewestTrailPoint() const { return trail_[trail_newest_]; }
  const Vector4* Trail() const { return trail_; }
  uint32_t TrailNewest() const { return trail_newest_; }
  uint32_t TrailNext() const { return trail_next_; }
  const Vector4* TrailOrdered() const { return trail_ordered_; }
  const CumulativePair* TrailTable() const { return trail_table_; }
  bool AutoTrail() const { return auto_trail_; }
  void SetAutoTrail(bool on) { auto_trail_ = on; }
  Psets& GetPsets() { return psets_; }
  ParticleGroupSets& Sets() { return sets_; }
  TinkerbellPair& Tinkerbell() { return tinkerbell_; }

 private:
  // The ring index of the i-th point counting from the newest.
  uint32_t OrderedIndex(uint32_t i) const;

  Psets psets_;
  ParticleGroupSets sets_;
  TinkerbellPair tinkerbell_;
  Vector4 trail_[kTrailSize] = {};
  uint32_t trail_newest_ = 0;
  uint32_t trail_next_ = 1;
  Vector4 trail_ordered_[kTrailSize] = {};
  CumulativePair trail_table_[kTrailSize] = {};
  bool auto_trail_ = true;
};

}  // namespace qel
