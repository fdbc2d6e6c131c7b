// How a plugin page comes in and goes: fades, the four screen-edge
// transitions, the busy time during which the page takes no input, and the
// deletion of a closed page once that time is over.
#pragma once

#include <cstdint>

#include "framework/app/page/page_params.h"
#include "framework/widget/widget_forward.h"

namespace qel::app {

// The widget transition of an open or close option's kind: 1 to 4 select
// 13 to 16, anything else none (0).
uint32_t PageTransitionKind(int32_t kind);

// Starts the page's entrance and locks its input for the busy time (the
// largest of the fade, the extra timer and the transition). Nothing without
// a fade or a transition. The extra timer is consumed. Answers the busy
// time in milliseconds.
float StartPageOpenTransition(widget::WidgetBase* page, PageOpenParam* param);

// Closes a page widget: destroyed at once without a fade or a transition
// (unless it is already marked for deletion); otherwise its exit runs, its
// input is locked and it is deleted when the busy time is over. Answers
// the busy time in milliseconds.
float ClosePageWidget(widget::WidgetBase* page, PageCloseParam* param);

// True once the widget is destroyed or waits for a deletion.
bool IsMarkedForDeletion(const widget::WidgetBase* widget);

}  // namespace qel::app
