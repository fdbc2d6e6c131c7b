// Mapview ("mapview"): the map a page can place. It draws nothing itself;
// its map core puts a map canvas inside it, loads the map page there and
// reports what the page tells to the view: the last position the page gave
// and, through the map listener, the page's progress, zoom and touches.
//
// The view owns its core and deletes it when it goes; the canvas, a child
// of the view, goes with the other children.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/web/map/map_command.h"

namespace qel::widget {

class MapCore;
class MapListener;

inline constexpr char kMapviewTypeName[] = "mapview";
inline constexpr float kMapDefaultWidth = 960.0f;
inline constexpr float kMapDefaultHeight = 540.0f;

class Mapview : public WidgetClass<Mapview, WidgetBase> {
 public:
  Mapview(WidgetBase* parent, int32_t creation_flags);
  ~Mapview() override;

  static const char* StaticTypeName() { return kMapviewTypeName; }
  static const WidgetClassDescription& Description();

  // Deletes the core (which destroys the canvas), then as WidgetBase.
  void Destroy() override;  // 26

  // Has the page show a route's steps; 0 (nothing is sent without a core).
  [[nodiscard]] virtual int32_t ShowDirectionSteps(const MapSteps* steps);  // 76

  // The page's event hooks: they do nothing (MapviewTraceA answers 0).
  int32_t MapviewTraceA(int32_t /*x*/, int32_t /*y*/, int32_t /*index*/) { return 0; }
  void MapviewTraceB() {}
  void MapviewTraceC(int32_t /*x*/, int32_t /*y*/, int32_t /*a*/, int32_t /*b*/) {}
  void MapviewTraceD() {}
  void MapviewTraceE() {}
  void MapviewTraceF() {}
  void MapviewTraceG() {}

  double latitude() const { return latitude_; }
  double longitude() const { return longitude_; }
  void SetPosition(double latitude, double longitude) {
    latitude_ = latitude;
    longitude_ = longitude;
  }
  MapListener* map_listener() const { return map_listener_; }
  // Null (the default) stops the notices.
  void SetMapListener(MapListener* listener) { map_listener_ = listener; }
  MapCore* map_core() const { return map_core_; }

 protected:
  // For tests: a view whose core runs over a page host the caller keeps.
  Mapview(WidgetBase* parent, int32_t creation_flags, class MapPageHost* page);

 private:
  void Build(class MapPageHost* page);

  double latitude_ = kMapNoCoordinate;
  double longitude_ = kMapNoCoordinate;
  MapListener* map_listener_ = nullptr;  // borrowed
  MapCore* map_core_ = nullptr;  // owned
};

// The process-wide map context: made on first use with four coordinates
// of "none"; every map view registers in it. Nothing reads it.
struct MapContext {
  double coordinates[4] = {kMapNoCoordinate, kMapNoCoordinate, kMapNoCoordinate,
                           kMapNoCoordinate};
  Mapview* last_view = nullptr;
  uint32_t views_made = 0;
};
MapContext& GetMapContext();

}  // namespace qel::widget
