// SoundEntry: one playable sound of a widget's sound table. The table is an
// array of these owned by a sound-table record; the widget plays entry n by
// its soundIndex when bit n of its sound mask is set.
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"

namespace qel::widget {

// The six words a resolved sound item gives, in the plugin's output order.
inline constexpr int32_t kSoundValueCount = 6;

struct SoundEntry {
  const char* name = nullptr;  // attribute name; not owned
  uint32_t soundIndex = 0;
  ResourceId sound;
  int32_t state = -1;
  // Negative plays at full volume.
  float volume = -1.0f;
  // All 0 until resolved; value 0 (the first) 0 means not resolved.
  uint32_t values[kSoundValueCount] = {};
};

}  // namespace qel::widget
