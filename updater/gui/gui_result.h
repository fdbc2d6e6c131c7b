// Result codes of the updater's screen library (facility 0x8010): the wizard
// and the dialogs that run on its screens.
#pragma once

#include <cstdint>

#define UPDATER_GUI_RESULTS(X)                                                   \
  /* The wizard is not started, the screen is not registered, or the screen's */ \
  /* page is not open. */                                                        \
  X(kGuiNotReady, 0x80104101)                                                    \
  /* The screen is registered already, is the current screen, or the wizard */   \
  /* still shows screens. */                                                     \
  X(kGuiAlreadyThere, 0x80104103)                                                \
  /* A transition between two screens is running. */                             \
  X(kGuiBusy, 0x80104105)                                                        \
  /* The framework's codes, as the dialog service answers them: no memory */    \
  /* for a dialog or its plane, and a dialog widget of another class. */        \
  X(kGuiNoMemory, 0x80AF0022)                                                    \
  X(kGuiWrongWidget, 0x80AF0025)

namespace updater::gui {

#define UPDATER_GUI_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
UPDATER_GUI_RESULTS(UPDATER_GUI_RESULT_CONSTANT)
#undef UPDATER_GUI_RESULT_CONSTANT

// The constant's name ("kGuiBusy"), or null for a code the list does not
// hold.
const char* GuiResultName(int32_t code);

}  // namespace updater::gui
