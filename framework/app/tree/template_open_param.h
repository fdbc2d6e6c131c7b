// What opening a template hands to the widgets it builds.
#pragma once

#include "framework/app/page/page_params.h"
#include "framework/widget/widget_forward.h"

namespace qel::app {

struct TemplateOpenParam {
  const InitCallbackEntry* initCallbacks = nullptr;
  // The new widgets are placed before this one; null appends them.
  widget::WidgetBase* before = nullptr;
};

}  // namespace qel::app
