#include "framework/widget/web/map/map_canvas_factory.h"

namespace qel::widget {

// Makes no canvas: the result is null whatever the arguments.
MapPageHost* CreateMapCanvas(Mapview*, MapCore*) { return nullptr; }

}  // namespace qel::widget
