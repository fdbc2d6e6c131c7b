// The map's background image: the map view's own file below vs0:, else the
// same file below the host folder. MapBackground holds the loaded surface
// for the map's document widget.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/surface.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel::widget {

inline constexpr char kMapBackgroundPath[] =
    "vs0:app/KRLM00042/etc/contents/mapview/image/bg/map_background.png";
inline constexpr char kMapBackgroundHostPath[] =
    "host0:vs0/app/KRLM00042/etc/contents/mapview/image/bg/map_background.png";

// 0 and *out set when either file loads; kMapNoBackground (logged) when
// neither does, *out left alone.
[[nodiscard]] int32_t LoadMapBackground(RefPtr<Surface>* out);

class MapBackground : public GlobalHeapObject {
 public:
  // Loads the image unless it is there already; the load's result.
  [[nodiscard]] int32_t Load();
  const RefPtr<Surface>& surface() const { return surface_; }

 private:
  RefPtr<Surface> surface_;
};

}  // namespace qel::widget
