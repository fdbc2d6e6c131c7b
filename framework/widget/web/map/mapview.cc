/*
 * Builds a map view around a core it owns: both constructors run Build, which settles the size,
 * makes the core, with the page host if one is given, and records the view in the shared context.
 * A failed core is only logged, and the view then lives on with a null map_core_. Destroy and the
 * destructor both delete the core before the base class takes its turn.
 */
#include "framework/widget/web/map/mapview.h"

#include "framework/widget/web/map/map_core.h"
#include "framework/widget/web/map/map_view_records.h"
#include "framework/widget/web/map/map_result.h"

namespace qel::widget {

namespace {

const WidgetClassDescription kMapviewClass{kMapviewTypeName,
                                           nullptr,
                                           &CreateWidgetOf<Mapview>,
                                           {&CreateRecordOf<MapViewBaseResource>, nullptr,
                                            &CreateRecordOf<StyleMapView>, nullptr, nullptr}};

}  // namespace

const WidgetClassDescription& Mapview::Description() { return kMapviewClass; }

MapContext& GetMapContext() {
  static MapContext context;
  return context;
}

Mapview::Mapview(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  Build(nullptr);
}

Mapview::Mapview(WidgetBase* parent, int32_t creation_flags, MapPageHost* page)
    : WidgetClass(parent, creation_flags) {
  Build(page);
}

void Mapview::Build(MapPageHost* page) {
  // Replaces the low four bits with 1 and keeps the high four: 0x35 becomes 0x31.
  set_touch_watch_state(static_cast<uint8_t>((touch_watch_state() & 0xF0) | 1));
  const Vector4& size = GetSize(0);
  // Only a size of 0 by 0 gets the default; 0 by 300 stays as it is.
  if (size.x == 0.0f && size.y == 0.0f) {
    (void)SetSize(Vector4(kMapDefaultWidth, kMapDefaultHeight, size.z, size.w));
  }
  map_listener_ = nullptr;
  GlobalPtr<MapCore> core =
      page != nullptr ? MakeGlobal<MapCore>(this, page) : MakeGlobal<MapCore>(this);
  map_core_ = core ? core.Detach() : nullptr;
  if (map_core_ == nullptr) MapLog("cannot make the map core", kMapMissingObject);
  MapContext& context = GetMapContext();
  context.last_view = this;
  ++context.views_made;
}

Mapview::~Mapview() {
  // The core destroys the canvas (once: a child already destroyed with the
  // view stays so) before the children go.
  delete map_core_;
  map_core_ = nullptr;
  MapContext& context = GetMapContext();
  // A later view may have taken this place, and its entry must stay; only an entry for this view
  // is cleared.
  if (context.last_view == this) context.last_view = nullptr;
  latitude_ = kMapNoCoordinate;
  longitude_ = kMapNoCoordinate;
}

void Mapview::Destroy() {
  // The core goes first, while its canvas is still there to be destroyed.
  delete map_core_;
  // Null makes the destructor's own delete do nothing after this.
  map_core_ = nullptr;
  WidgetBase::Destroy();
}

int32_t Mapview::ShowDirectionSteps(const MapSteps* steps) {
  if (map_core_ == nullptr) return kMapOk;
  return map_core_->SendDirectionSteps(steps);
}

}  // namespace qel::widget
