/*
 * Passes a function pointer to the widget class library, so registering the mapview description
 * waits until that library calls it.
 */
#include "framework/widget/web/map/map_widget_classes.h"

#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/web/map/mapview.h"

namespace qel::widget {

void RegisterWebWidgetClasses() { RegisterWidgetClass(Mapview::Description()); }

void InstallMapWidgetHooks() { SetWebClassRegistrar(&RegisterWebWidgetClasses); }

}  // namespace qel::widget
