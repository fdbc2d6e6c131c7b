// What the updater's two page classes share: the open parameters a page is
// built with, and putting a plugin string into a text widget of the page
// when it is filled.
#pragma once

#include <cstdint>

#include "updater/gui/screen/screen.h"

namespace updater::gui {

// Open parameters whose draw priority is the plugin's default.
ScreenOpenParam PluginPageParam(qel::app::Plugin* plugin);

// Sets the text of the page's child `widget_id` to the plugin's string
// `string_id`, when the child is a text widget; any other kind is left as
// it is.
void SetPageText(const Screen& screen, uint32_t widget_id, uint32_t string_id);

}  // namespace updater::gui
