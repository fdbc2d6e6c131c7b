// The common resource: the container that carries the common dialogs'
// templates, their textures and style records, and the percentage text. It
// is compiled from resources/common.xml at build time and linked in; the
// graphical view hands it to the framework as its first container.
#pragma once

#include <cstdint>

namespace updater::gui {

extern const uint8_t kCommonResource[];
extern const uint32_t kCommonResource_size;

}  // namespace updater::gui
