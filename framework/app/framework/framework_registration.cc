#include "framework/app/framework/framework_registration.h"

#include "framework/drawobj/text/text_system.h"
#include "framework/effects/scene/register_effects.h"
#include "framework/effects/world/register_effect_world.h"
#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/environment/effect_entry_steps.h"
#include "framework/widget/records/class_tables.h"
#include "framework/widget/web/ime/text_input_services.h"
#include "framework/widget/web/supplier/scroll_view_supplier.h"
#include "framework/widget/web/text/text_widget_classes.h"
#include "framework/widget/web/webview/web_widget_classes.h"

namespace qel::app {

void RegisterFrameworkSeams() {
  RegisterTextSeam();
  RegisterEffects();
  RegisterEffectWorld();
  widget::EffectEntrySteps::Install();
  widget::ScrollViewSupplier::InstallFactory();
  widget::InstallTextWidgetHooks();
  widget::InstallWebWidgetHooks();
  widget::InstallTextInputServices();
}

int32_t RegisterFrameworkClasses() {
  widget::RegisterWidgetClasses();
  widget::RegisterDrawObjClasses();
  widget::InstallWidgetClassHooks();
  return widget::TakeClassRegistrationFailure();
}

}  // namespace qel::app
