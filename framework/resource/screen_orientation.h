// The screen orientations: which edge of the unit the button pad is on, the
// base orientation, the layout's rotation, and the display, screen and layout
// sizes that follow.
//
// An application may pass its own table in the framework's start-up
// parameters; without one the framework uses the built-in table of four
// orientations with code 1 selected. The built-in table is built before the
// main function runs (its names and their ids; the numbers are constant) and
// lives until the process exits. Consumers select the first entry whose code
// equals the selected code.
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"

namespace qel {

inline constexpr uint32_t kOrientationKindLandscape = 9;
inline constexpr uint32_t kOrientationKindPortrait = 10;

struct ScreenOrientation {
  uint32_t code;
  uint32_t kind;  // kOrientationKindLandscape or kOrientationKindPortrait
  ResourceId name;
  ResourceId baseName;  // "landscape" or "portrait"
  float rotation;       // radians
  uint32_t displayWidth, displayHeight;
  uint32_t screenWidth, screenHeight;
  uint32_t layoutWidth, layoutHeight;
  // The layout size, swapped in the portrait entries.
  uint32_t orientedWidth, orientedHeight;
};

inline constexpr int32_t kBuiltInOrientationCount = 4;
inline constexpr uint32_t kDefaultOrientationCode = 1;

// The built-in table: "landscape_padkey_footside" (1), "portrait_padkey_leftside"
// (2), "landscape_padkey_headside" (0), "portrait_padkey_rightside" (3), in
// that order, all 960 x 544.
const ScreenOrientation* BuiltInScreenOrientations();

// The first entry of `table` whose code is `code`, or null.
const ScreenOrientation* FindScreenOrientation(const ScreenOrientation* table, int32_t count,
                                               uint32_t code);

}  // namespace qel
