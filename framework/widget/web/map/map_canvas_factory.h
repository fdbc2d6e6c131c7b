// Makes the map canvas of a map core: a web view that is a child of the
// map view, given the core and sized like the view. Null when it cannot.
#pragma once

namespace qel::widget {

class MapCore;
class MapPageHost;
class Mapview;

MapPageHost* CreateMapCanvas(Mapview* owner, MapCore* core);

}  // namespace qel::widget
