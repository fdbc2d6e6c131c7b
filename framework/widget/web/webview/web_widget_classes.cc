/*
 * Only a function pointer is handed over by the install step; the two descriptions are registered
 * later, when that pointer is called.
 */
#include "framework/widget/web/webview/web_widget_classes.h"

#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/web/map/mapview.h"
#include "framework/widget/web/webview/webview.h"

namespace qel::widget {

void RegisterWebWidgetClasses() {
  RegisterWidgetClass(Webview::Description());
  RegisterWidgetClass(Mapview::Description());
}

void InstallWebWidgetHooks() { SetWebClassRegistrar(&RegisterWebWidgetClasses); }

}  // namespace qel::widget
