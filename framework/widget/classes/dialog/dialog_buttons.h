// What a dialog does with its button map: finding a registered button
// among its descendants and setting its text, and stopping the touches
// that bubble up to it. Kept apart from the dialog widget so that any
// container can serve as the buttons' root.
#pragma once

#include <cstdint>

#include "framework/widget/classes/dialog/dialog_button_map.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

// The descendant of `root` found depth-first by the id's registered
// resource id; null when the id has no entry, or its entry is the empty
// name's.
WidgetBase* FindDialogButton(WidgetBase* root, const DialogButtonMap& map, int32_t button_id);

// -1 when no button is found; else the button's default-text setter (a
// button's label) with the text, and its answer.
[[nodiscard]] int32_t SetDialogButtonString(WidgetBase* root, const DialogButtonMap& map,
                                            int32_t button_id, const char16_t* text);

// A touch that bubbled up to the dialog goes no further: consumed, 0.
int32_t StopBubbledTouch(WidgetEvent* event);

}  // namespace qel::widget
