// The four fonts the graphical view hands the text system, in the order of
// the framework's font slots: Japanese (CFF), Latin (CFF), Hangul (CFF) and
// Chinese (TrueType), each a subset of a Debian font package made by
// make-system-fonts --slots at build time and linked in.
#pragma once

#include <cstdint>

namespace updater::gui {

extern const uint8_t kSlotFont0[];
extern const uint32_t kSlotFont0_size;
extern const uint8_t kSlotFont1[];
extern const uint32_t kSlotFont1_size;
extern const uint8_t kSlotFont2[];
extern const uint32_t kSlotFont2_size;
extern const uint8_t kSlotFont3[];
extern const uint32_t kSlotFont3_size;

}  // namespace updater::gui
