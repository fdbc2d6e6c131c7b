/*
 * Looks a result code up in a switch generated from the UPDATER_GUI_RESULTS list, so an entry
 * added there needs no edit here.
 */
#include "updater/gui/gui_result.h"

namespace updater::gui {

const char* GuiResultName(int32_t code) {
  switch (static_cast<uint32_t>(code)) {
#define UPDATER_GUI_RESULT_NAME(name, value) \
  case value:                                \
    return #name;
    UPDATER_GUI_RESULTS(UPDATER_GUI_RESULT_NAME)
#undef UPDATER_GUI_RESULT_NAME
  }
  return nullptr;
}

}  // namespace updater::gui
