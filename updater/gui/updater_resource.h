// The updater plugin's resource: the container of the graphical mode's
// pages, their styles and textures, and the updater's texts. It is compiled
// from resources/updater.xml at build time and linked in; the graphical
// view loads the plugin "updater_plugin" over it.
#pragma once

#include <cstdint>

namespace updater::gui {

extern const uint8_t kUpdaterResource[];
extern const uint32_t kUpdaterResource_size;

}  // namespace updater::gui
