// Static values of the widget classes, destroyed at program exit:
// SurfaceHolder keeps a shared texture (the app icon's) and releases it;
// MapCoordinate is the map view's value for "no position", (-200, -200),
// set back to it when destroyed.
#pragma once

namespace qel {
class Surface;
}  // namespace qel

namespace qel::widget {

struct SurfaceHolder {
  SurfaceHolder() = default;
  SurfaceHolder(const SurfaceHolder&) = delete;
  SurfaceHolder& operator=(const SurfaceHolder&) = delete;
  // Releases the surface when one is held.
  ~SurfaceHolder();
  // Drops the held surface's reference and forgets it.
  void Reset();

  Surface* surface = nullptr;  // one reference held
};

inline constexpr double kMapNoPosition = -200.0;

struct MapCoordinate {
  ~MapCoordinate() {
    a = kMapNoPosition;
    b = kMapNoPosition;
  }
  double a = kMapNoPosition;
  double b = kMapNoPosition;
};

}  // namespace qel::widget
