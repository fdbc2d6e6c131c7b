// Whether an edited widget is a text box whose flag (its edit auto
// transition byte) is set: such a box asks the scroll views not to scroll
// it into view when the keyboard's area changes. The text boxes live in a
// library above this one, which installs the query at start-up; without
// it no widget counts as a flagged text box. Main-loop thread only.
#pragma once

#include "framework/widget/widget_forward.h"

namespace qel::widget {

using TextBoxFlagQuery = bool (*)(WidgetBase* widget);

// Null removes the query.
void InstallTextBoxFlagQuery(TextBoxFlagQuery query);
bool IsFlaggedTextBox(WidgetBase* widget);

}  // namespace qel::widget
