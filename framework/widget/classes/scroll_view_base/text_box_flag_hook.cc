/*
 * Holds one query pointer shared by all callers and tests it, then the widget, before calling it.
 */
#include "framework/widget/classes/scroll_view_base/text_box_flag_hook.h"

namespace qel::widget {
namespace {

TextBoxFlagQuery g_query = nullptr;

}  // namespace

void InstallTextBoxFlagQuery(TextBoxFlagQuery query) { g_query = query; }

bool IsFlaggedTextBox(WidgetBase* widget) {
  return g_query != nullptr && widget != nullptr && g_query(widget);
}

}  // namespace qel::widget
