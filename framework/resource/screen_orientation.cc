#include "framework/resource/screen_orientation.h"

namespace qel {
namespace {

struct BuiltInTable {
  ScreenOrientation entries[kBuiltInOrientationCount] = {
      {1, kOrientationKindLandscape, ResourceId("landscape_padkey_footside"),
       ResourceId("landscape"), 0.0f, 960, 544, 960, 544, 960, 544, 960, 544},
      {2, kOrientationKindPortrait, ResourceId("portrait_padkey_leftside"), ResourceId("portrait"),
       1.5707964f, 960, 544, 960, 544, 960, 544, 544, 960},
      {0, kOrientationKindLandscape, ResourceId("landscape_padkey_headside"),
       ResourceId("landscape"), 3.1415927f, 960, 544, 960, 544, 960, 544, 960, 544},
      {3, kOrientationKindPortrait, ResourceId("portrait_padkey_rightside"), ResourceId("portrait"),
       -1.5707964f, 960, 544, 960, 544, 960, 544, 544, 960},
  };
};

// Built on first use, so a static initialiser elsewhere that asks early gets
// a complete table; its strings are freed when the process exits.
const BuiltInTable& Table() {
  static const BuiltInTable table;
  return table;
}

// Builds the table before the main function, as start-up expects.
[[maybe_unused]] const BuiltInTable& kBuiltBeforeMain = Table();

}  // namespace

const ScreenOrientation* BuiltInScreenOrientations() { return Table().entries; }

const ScreenOrientation* FindScreenOrientation(const ScreenOrientation* table, int32_t count,
                                               uint32_t code) {
  if (table == nullptr) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    if (table[i].code == code) return &table[i];
  }
  return nullptr;
}

}  // namespace qel
