/*
 * Keeps a ring of weighted trail points and births particles along it. Each enabled Update copies
 * the preset values into the system, appends a pointer point if the automatic trail is on, then
 * fades the weights and emits. The trail grows even without a system, but it fades only when there
 * is one.
 */
#include "framework/effects/particles/particles_pattern2.h"

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/params/objects/effect_vectors.h"
#include "framework/effects/particles/particle_presets.h"
#include "framework/runtime/input/input_snapshot.h"

namespace qel {

ParticlesPattern2::ParticlesPattern2()
    : psets_(String("ParticlesPattern2")), sets_(String("")), tinkerbell_(String("")) {
  for (PsetsGroup* group : sets_.Groups()) psets_.AddGroup(group);
  psets_.AddGroup(&tinkerbell_.group);
}

void ParticlesPattern2::BuildPsets(const String& folder,
                                   const SharedRef<ParticleResources>& resources, uint32_t count) {
  CreateSystem(resources, count);
  psets_.SetFolder(folder, String("particles/pattern2/psets"));
  // Only the five particle groups get their presets here; the tinkerbell group is registered in
  // the constructor but is not part of this loop.
  for (PsetsGroup* group : sets_.Groups()) {
    BuildParticleGroupPresets(group, ParticlePresetColumn::kSecondDefault,
                              ParticlePresetColumn::kSecondIboot);
  }
  ApplyDefaultPreset(&psets_);
  if (CreateState(kStateName) != nullptr) QueueDraw(&ParticlesPattern2::Draw, this);
}

void ParticlesPattern2::Update(float dt) {
  if (!enabled_) return;
  psets_.Update(dt);
  if (system_) {
    ParticleParams& out = system_->Params();
    ReadEmitParams(sets_.emit.values, &out.emit);
    ReadMovParams(sets_.mov.values, &out.mov);
    ReadLitParams(sets_.lit.values, &out.lit);
    ReadFocusParams(sets_.focus.values, &out.focus);
    ReadGlareParams(sets_.glare.values, &out.glare);
  }
  UpdateMotion();
  if (auto_trail_) AddPointerTrailPoint();
  if (!system_) return;
  EmitAlongTrail();
  system_->Update(dt);
}

uint32_t ParticlesPattern2::OrderedIndex(uint32_t i) const {
  // Adding kTrailSize keeps the unsigned difference from dropping below zero: with the newest at
  // 5, i = 7 gives (5 + 64 - 7) % 64 = 62.
  return (trail_newest_ + kTrailSize - i) % kTrailSize;
}

void ParticlesPattern2::EmitAlongTrail() {
  for (uint32_t i = 0; i < kTrailSize; ++i) trail_ordered_[i] = trail_[OrderedIndex(i)];
  const float keep = 1.0f - tinkerbell_.values.fade.Value();
  float total = 0.0f;
  for (Vector4& point : trail_) {
    point.w *= keep;
    total += point.w;
  }
  // Leaves before the division by total below, so a faded-out trail births nothing and keeps its
  // previous table.
  if (total < kMinTrailWeight) return;
  float running = 0.0f;
  for (uint32_t i = 0; i < kTrailSize; ++i) {
    // Weights of 0.9 for the newest point and 0.3 for the next, the rest 0, give running sums of
    // 0.75, then 1.0 to the end.
    running += trail_[OrderedIndex(i)].w / total;
    trail_table_[i] = {static_cast<float>(i) / static_cast<float>(kTrailSize - 1), running};
  }

  const uint32_t count = BurstCount();
  const float delta_time = system_->Params().mov.delta_time;
  for (uint32_t i = 0; i < count; ++i) {
    const float r = NextRandom();
    const float t = InvertCumulativeTable(trail_table_, kTrailSize, (r + 1.0f) / 2.0f);
    Vector4 p = CatmullRomPoint(trail_ordered_, kTrailSize, t);
    // p2 lies slightly further towards the older end, so p - p2 points towards the newer points.
    const Vector4 p2 = CatmullRomPoint(trail_ordered_, kTrailSize, t + kTrailStep);
    const Vector4 back = p - p2;
    const Vector4 v(back.x / delta_time, back.y / delta_time, back.z / delta_time, 0.0f);
    p.w = 1.0f;
    if (!Bear(p, v)) return;
  }
}

void ParticlesPattern2::AddPointerTrailPoint() {
  const PointerRecord* sample = InputSnapshot::GetPointerSample();
  if (sample == nullptr || sample->viewportWidth <= 0 || sample->viewportHeight <= 0) return;
  // Starts as a copy of the newest point, faded weight included, so a frame without a hit adds no
  // fresh weight of 1.
  Vector4 point = trail_[trail_newest_];
  if (sample->buttons[0].down != 0 && camera_) {
    // Pixels become -1..1 with y pointing up: on an 800 by 600 viewport, (200, 150) gives x = -0.5
    // and y = 0.5.
    const float x = 2.0f * static_cast<float>(sample->pointer0.currentX) /
                        static_cast<float>(sample->viewportWidth) -
                    1.0f;
    const float y = 1.0f - 2.0f * static_cast<float>(sample->pointer0.currentY) /
                               static_cast<float>(sample->viewportHeight);
    PickRay ray;
    camera_->ScreenRay(&ray, x, y);
    if (ray.direction.z != 0.0f) {
      // Solves origin.z + s * direction.z = 0; origin.z = -10 and direction.z = 2 give s = 5,
      // while a negative s lies behind the origin.
      const float s = -ray.origin.z / ray.direction.z;
      if (s >= 0.0f) {
        const Vector4 hit = ray.origin + ray.direction * s;
        const float scale = camera_->Scale();
        point = Vector4(hit.x / scale, hit.y / scale, hit.z / scale, 1.0f);
      }
    }
  }
  AppendTrailPoint(point);
}

void ParticlesPattern2::AppendTrailPoint(const Vector4& point) {
  trail_newest_ = trail_next_;
  // After slot 63 the index wraps to 0, so a full ring overwrites its oldest point.
  trail_next_ = (trail_next_ + 1) % kTrailSize;
  trail_[trail_newest_] = point;
}

}  // namespace qel
