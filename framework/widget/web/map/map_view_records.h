// The map view's records: "map_view_base", the widget attribute record
// under the map's own type name, and "style_map_view", the widget style.
// Neither has keys of its own.
#pragma once

#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kMapViewBaseTypeName[] = "map_view_base";
inline constexpr char kStyleMapViewTypeName[] = "style_map_view";

class MapViewBaseResource : public WidgetBaseResource {
 public:
  const char* GetTypeName() const override { return kMapViewBaseTypeName; }
};

class StyleMapView : public StyleWidget {
 public:
  const char* GetTypeName() const override { return kStyleMapViewTypeName; }
};

}  // namespace qel::widget
