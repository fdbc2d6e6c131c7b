// The web library's widget classes, "webview" then "mapview": the library
// lives above the widget classes' library, so it installs the function that
// registers them, and RegisterWidgetClasses calls it at their place in the
// start-up order (after the progress bars). The framework's start-up calls
// InstallWebWidgetHooks once, before the widget classes are registered.
#pragma once

namespace qel::widget {

void RegisterWebWidgetClasses();
void InstallWebWidgetHooks();

}  // namespace qel::widget
