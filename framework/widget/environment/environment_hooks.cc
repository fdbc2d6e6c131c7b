/*
 * Holds the effect steps by pointer, so the installer must keep them alive, and the class hooks by
 * copy; with no steps or null installed, Get hands out one shared do-nothing object.
 */
#include "framework/widget/environment/environment_hooks.h"

namespace qel::widget {
namespace {

EffectFrameSteps* g_effect_steps = nullptr;
WidgetClassHooks g_widget_classes;

}  // namespace

EffectFrameSteps& EffectFrameSteps::Get() {
  static EffectFrameSteps none;
  return g_effect_steps != nullptr ? *g_effect_steps : none;
}

void EffectFrameSteps::Install(EffectFrameSteps* steps) { g_effect_steps = steps; }

const WidgetClassHooks& EnvironmentHooks::WidgetClasses() { return g_widget_classes; }

void EnvironmentHooks::InstallWidgetClasses(const WidgetClassHooks& hooks) {
  g_widget_classes = hooks;
}

}  // namespace qel::widget
