// Where graphics start-up and shut-down reach libraries above graphics: the
// effect world with its two cameras, and text rendering. Those libraries
// fill the seams from the one registration place; a step whose seam is
// empty is skipped with one debug line. (The context's default textures
// have a seam of their own, default_texture_makers.h.)
#pragma once

#include <cstdint>

#include "framework/runtime/maths/matrix4.h"

namespace qel {

struct TextStartParams;

// What the frustum of an effect camera is made from.
struct EffectCameraLens {
  float near_distance = 0.0f;
  float far_distance = 0.0f;
  float field_of_view = 0.0f;     // radians
  int32_t mode = 0;               // 1: the field of view is vertical
  uint8_t custom_projection = 0;  // set: the camera keeps its own projection
};

// The effect world's part (the effects library).
struct EffectWorldSeam {
  // Builds the effect world and its scene lists: 0, or a negative code when
  // they could not be made.
  int32_t (*create_world)() = nullptr;
  // The world's camera 0 (the main camera) or 1 (the frame camera); null
  // when there is none.
  void* (*get_camera)(int32_t index) = nullptr;
  // Recomputes the camera's projection with a scale.
  void (*update_projection)(void* camera, float scale) = nullptr;
  // The camera's lens.
  EffectCameraLens (*get_lens)(void* camera) = nullptr;
  // Stores a new perspective frustum: the matrix, the four planes (left,
  // right, bottom, top) and the aspect; the camera clears its two flag bytes.
  void (*set_frustum)(void* camera, const Matrix4& frustum, const float planes[4],
                      float aspect) = nullptr;
  // Tears the effect world down.
  void (*destroy_world)() = nullptr;
};

// The text system's part (the draw-object library): start-up and shut-down.
struct TextSeam {
  int32_t (*start)(const TextStartParams& params) = nullptr;
  void (*term)() = nullptr;
};

// Installs a seam (a default-constructed one empties it again).
void SetEffectWorldSeam(const EffectWorldSeam& seam);
void SetTextSeam(const TextSeam& seam);
const EffectWorldSeam& GetEffectWorldSeam();
const TextSeam& GetTextSeam();

}  // namespace qel
