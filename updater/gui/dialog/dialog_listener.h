// DialogListener: what a caller of the dialog service hears. OnResult gets
// the dialog's id and a button's result value, or 0 once the dialog has
// closed; a dialog timer calls it with the id alone (value 0) at each tick.
#pragma once

#include <cstdint>

namespace updater::gui {

class DialogListener {
 public:
  virtual ~DialogListener() = default;
  virtual void OnResult(int32_t dialog_id, int32_t value) = 0;
};

}  // namespace updater::gui
