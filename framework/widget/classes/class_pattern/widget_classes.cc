#include "framework/widget/classes/class_pattern/widget_classes.h"

#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/environment/environment_hooks.h"

namespace qel::widget {

void RegisterWidgetClasses() {
}

void InstallWidgetClassHooks() {
  WidgetClassHooks hooks = EnvironmentHooks::WidgetClasses();
  EnvironmentHooks::InstallWidgetClasses(hooks);
}

}  // namespace qel::widget
