// DisplayModeEntry: one screen orientation of the display, as the framework
// hands the environment its table. The table is the resource layer's
// ScreenOrientation table; under the widget core's names its code is the
// mode `id`, its kind the `family` (9 landscape, 10 portrait), its base name
// the `layoutName`.
#pragma once

#include <cstdint>

#include "framework/resource/screen_orientation.h"

namespace qel::widget {

using DisplayModeEntry = ScreenOrientation;

inline int32_t ModeId(const DisplayModeEntry& entry) { return static_cast<int32_t>(entry.code); }
inline int32_t ModeFamily(const DisplayModeEntry& entry) {
  return static_cast<int32_t>(entry.kind);
}

}  // namespace qel::widget
