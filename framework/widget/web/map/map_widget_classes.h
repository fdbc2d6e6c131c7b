// How the map view joins the framework: "mapview" enters the class map at
// the web library's place in the start-up order (the widget classes'
// library calls back into RegisterWebWidgetClasses). The framework's
// start-up calls InstallMapWidgetHooks once, before the widget classes are
// registered.
#pragma once

namespace qel::widget {

void RegisterWebWidgetClasses();
void InstallMapWidgetHooks();

}  // namespace qel::widget
