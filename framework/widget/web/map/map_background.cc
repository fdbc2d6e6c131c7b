/*
 * Loads the map's background surface on demand by trying two paths in order, and keeps it, so a
 * later Load returns at once; after a failure the next Load tries both again.
 */
#include "framework/widget/web/map/map_background.h"

#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/map/map_result.h"

namespace qel::widget {

int32_t LoadMapBackground(RefPtr<Surface>* out) {
  for (const char* path : {kMapBackgroundPath, kMapBackgroundHostPath}) {
    Surface* surface = nullptr;
    if (LoadSurfaceFromFile(path, &surface) == 0 && surface != nullptr) {
      *out = RefPtr<Surface>::Adopt(surface);
      return kMapOk;
    }
  }
  MapLog("cannot load the map background", kMapNoBackground);
  return kMapNoBackground;
}

int32_t MapBackground::Load() {
  if (surface_) return kMapOk;
  return LoadMapBackground(&surface_);
}

}  // namespace qel::widget
