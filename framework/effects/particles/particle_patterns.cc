/*
 * Passes one set of calls on to two particle patterns, which draw with a single shared block of
 * GPU resources, and keeps its own references to the camera and the scene lists.
 */
#include "framework/effects/particles/particle_patterns.h"

#include <algorithm>

#include "framework/effects/camera/effect_camera.h"
#include "framework/graphics/arl/rvx/qgl_context.h"

namespace qel {

void ParticlePatterns::Attach(const SharedRef<EffectCamera>& camera,
                              const SharedRef<EffectSceneLists>& lists) {
  pattern1_.SetSceneRefs(camera, lists);
  pattern2_.SetSceneRefs(camera, lists);
  if (camera_.Get() != camera.Get()) camera_ = camera;
  if (scene_lists_.Get() != lists.Get()) scene_lists_ = lists;
}

void ParticlePatterns::Init(const String& folder1, uint32_t count1, const String& folder2,
                            uint32_t count2) {
  SharedRef<QglBufferAllocator> memory;
  if (QglContext* context = QglContext::Get()) context->GetDefaultAllocator(&memory);
  // Each pattern's stream buffers are sized by this one capacity, so it has to cover the larger
  // count: 1024 and 256 give 1024. Without a GPU context `memory` stays empty, and so do the
  // resources.
  resources_ = CreateParticleRenderResources(folder1, std::max(count1, count2), memory);
  pattern1_.BuildPsets(folder1, resources_, count1);
  pattern2_.BuildPsets(folder2, resources_, count2);
  pattern1_.SetEnabled(true);
  pattern2_.SetEnabled(false);
}

float ParticlePatterns::CameraScale() { return camera_ ? camera_->Scale() : 1.0f; }

void ParticlePatterns::Update(float seconds) {
  pattern1_.Update(seconds);
  pattern2_.Update(seconds);
}

}  // namespace qel
