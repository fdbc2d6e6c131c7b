// MapListener: what a map view tells the one who listens to it. The map
// core reports the page's progress, zoom level and centre; the map's
// document widget reports touches. A map view has no listener unless a
// caller sets one.
#pragma once

#include <cstdint>

namespace qel::widget {

class MapCommand;
class Mapview;

class MapListener {
 public:
  virtual ~MapListener() = default;
  virtual void OnMapPageLoading(Mapview*) {}                                   // 2
  virtual void OnMapPageReady(Mapview*) {}                                     // 3
  virtual void OnMapTouchPress(Mapview*, int32_t /*x*/, int32_t /*y*/, int32_t) {}    // 4
  virtual void OnMapTouchRelease(Mapview*, int32_t /*x*/, int32_t /*y*/, int32_t) {}  // 5
  virtual void OnMapZoomLevel(Mapview*, int32_t /*level*/) {}                  // 11
  virtual void OnMapCentre(Mapview*, MapCommand*) {}                          // 12
  virtual void OnMapPinchEnd(Mapview*, int32_t /*x*/, int32_t /*y*/) {}        // 14
  virtual void OnMapTap(Mapview*) {}                                           // 15
};

}  // namespace qel::widget
